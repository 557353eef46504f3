// The node dependency graph and its strongly connected components.
#include "utilities/decomposition/dependency_graph.h"

#include <iostream>
#include <queue>

#include "utilities/common/options.h"

namespace {

// One node on the search path: its number, its current low value and the position of
// the next regulated node to look at.
struct search_frame {
  std::string name;
  int index;
  int low;
  std::set<std::string>::const_iterator next_target;
  std::set<std::string>::const_iterator end;
};

void print_component(const std::set<std::string>& scc) {
  std::cout << "find a scc: ";
  for (const std::string& name : scc) std::cout << "  " << name;
  std::cout << std::endl;
}

// Enters `name` with number `index`: the first half of a visit, up to its targets.
search_frame enter(const std::string& name, int index, regulation_map* regulation, int dividend,
                   std::map<std::string, int>* low, bool trace) {
  if (trace && (index - 2) % dividend == 0)
    std::cout << "exploring " << index - 1 << " state: " << name << " ..." << std::endl;
  (*low)[name] = index;
  static const std::set<std::string> no_targets;
  auto found = regulation->find(name);
  const std::set<std::string>& targets =
      (found != regulation->end() && found->second) ? *found->second : no_targets;
  return search_frame{name, index, index, targets.begin(), targets.end()};
}

// Takes the value `g` seen through one target into the frame's low value.
void lower(search_frame* frame, int g, std::map<std::string, int>* low) {
  if (g > 1 && g < frame->low) {
    (*low)[frame->name] = g;
    frame->low = g;
  }
}

// The second half of a visit: closes a component when the node is its root, otherwise
// leaves the node on the stack. Returns the low value for the caller.
int leave(const search_frame& frame, std::set<std::string>* finished,
          std::vector<std::set<std::string>*>* sccs, std::vector<std::string>* stack,
          std::map<std::string, int>* low, bool trace) {
  if (frame.low != frame.index) {
    stack->push_back(frame.name);
    return frame.low;
  }
  low->erase(frame.name);
  finished->insert(frame.name);
  auto* scc = new std::set<std::string>{frame.name};
  while (!stack->empty() && low->at(stack->back()) >= frame.index) {
    const std::string member = stack->back();
    stack->pop_back();
    low->erase(member);
    finished->insert(member);
    scc->insert(member);
  }
  sccs->push_back(scc);
  if (trace) print_component(*scc);
  return 1;
}

}  // namespace

void print_regulation(const regulation_map& regulation) {
  for (const auto& entry : regulation) {
    std::cout << "  " << entry.first << ": ";
    for (const std::string& target : *entry.second) std::cout << target << "  ";
    std::cout << std::endl;
  }
}

std::vector<int> visit3(std::string name, int index, regulation_map* regulation,
                        std::set<std::string>* finished, std::vector<std::set<std::string>*>* sccs,
                        int dividend, std::vector<std::string>* stack, std::map<std::string, int>* low) {
  const bool trace = options["verbosity"] >= 2;
  std::vector<search_frame> path{enter(name, index, regulation, dividend, low, trace)};
  int next = index + 1;
  int returned_low = 1;
  while (true) {
    search_frame& frame = path.back();
    if (frame.next_target != frame.end) {
      const std::string& target = *frame.next_target++;
      auto open = low->find(target);
      if (open != low->end()) {
        lower(&frame, open->second, low);
      } else if (!finished->count(target)) {
        path.push_back(enter(target, next, regulation, dividend, low, trace));
        ++next;
      }
      continue;
    }
    returned_low = leave(frame, finished, sccs, stack, low, trace);
    path.pop_back();
    if (path.empty()) break;
    lower(&path.back(), returned_low, low);
  }
  return {next, returned_low};
}

void search_sccs(regulation_map* regulation, const std::string& first, const std::set<std::string>& nodes,
                 int dividend, std::vector<std::set<std::string>*>* sccs) {
  std::set<std::string> finished;
  std::string start = first;
  // The names before `next` are all placed: each restart goes on from where the last one looked.
  auto next = nodes.begin();
  while (true) {
    std::vector<std::string> stack;
    std::map<std::string, int> low;
    visit3(start, 2, regulation, &finished, sccs, dividend, &stack, &low);
    while (next != nodes.end() && finished.count(*next)) ++next;
    if (next == nodes.end()) return;
    start = *next;
  }
}

std::vector<std::map<int, std::set<std::string>>> component_children(
    const regulation_map& regulation, const std::vector<std::set<std::string>*>& sccs) {
  std::map<std::string, int> component_of;
  for (size_t i = 0; i < sccs.size(); ++i)
    for (const std::string& name : *sccs[i]) component_of[name] = static_cast<int>(i);
  std::vector<std::map<int, std::set<std::string>>> children(sccs.size());
  for (size_t i = 0; i < sccs.size(); ++i) {
    for (const std::string& regulator : *sccs[i]) {
      auto targets = regulation.find(regulator);
      if (targets == regulation.end() || !targets->second) continue;
      for (const std::string& target : *targets->second) {
        if (sccs[i]->count(target)) continue;
        children[i][component_of.at(target)].insert(regulator);
      }
    }
  }
  return children;
}

std::vector<int> topological_order(const std::vector<std::set<int>*>& parents) {
  const int n = static_cast<int>(parents.size());
  std::vector<std::vector<int>> children(n);
  std::vector<size_t> waiting(n);
  for (int c = 0; c < n; ++c) {
    waiting[c] = parents[c]->size();
    for (int p : *parents[c]) children[p].push_back(c);
  }
  // Among the components whose parents are all placed, the largest number goes first:
  // with parents numbered above their children this gives n-1, ..., 1, 0.
  std::priority_queue<int> ready;
  for (int c = 0; c < n; ++c)
    if (waiting[c] == 0) ready.push(c);
  std::vector<int> order;
  while (!ready.empty()) {
    const int c = ready.top();
    ready.pop();
    order.push_back(c);
    for (int child : children[c])
      if (--waiting[child] == 0) ready.push(child);
  }
  return order;
}

std::string check_component_order(const std::vector<int>& order, const std::vector<std::set<int>*>& parents) {
  const int n = static_cast<int>(parents.size());
  std::vector<bool> placed(n, false);
  for (int c : order) {
    if (c < 0 || c >= n)
      return "SCC " + std::to_string(c) + " does not exist (the network has " + std::to_string(n) + " SCCs)";
    if (placed[c]) return "SCC " + std::to_string(c) + " is listed twice";
    for (int p : *parents[c])
      if (!placed[p]) return "SCC " + std::to_string(c) + " comes before its parent " + std::to_string(p);
    placed[c] = true;
  }
  for (int c = 0; c < n; ++c)
    if (!placed[c]) return "SCC " + std::to_string(c) + " is missing";
  return "";
}
