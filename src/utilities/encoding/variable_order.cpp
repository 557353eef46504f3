// The decision-diagram variable of every state and action bit.
#include "utilities/encoding/variable_order.h"

#include <algorithm>
#include <iostream>
#include <limits>
#include <map>
#include <set>
#include <string>

#include "utilities/model/assignment.h"
#include "utilities/model/basic_agent.h"
#include "utilities/model/conditions.h"
#include "utilities/model/domains.h"
#include "utilities/model/evolution_line.h"
#include "utilities/model/globals.h"
#include "utilities/model/protocol_line.h"
#include "utilities/common/options.h"
#include "utilities/common/stop.h"
#include "utilities/model/terms.h"

namespace {

struct variable_vectors {
  std::vector<BDD>* current;
  std::vector<ADD>* current_add;
  std::vector<BDD>* next;
  std::vector<ADD>* next_add;
  std::vector<BDD>* actions;
  Cudd* manager;

  void add_state_bit(int current_index, int next_index) const {
    current->push_back(manager->bddVar(current_index));
    next->push_back(manager->bddVar(next_index));
    if (current_add) current_add->push_back(manager->addVar(current_index));
    if (next_add) next_add->push_back(manager->addVar(next_index));
  }
  void group(int first, int size, unsigned type) const {
    if (size > 0)
      Cudd_MakeTreeNode(manager->getManager(), static_cast<unsigned>(first), static_cast<unsigned>(size),
                        type);
  }
};

// The agent's observable variables, then its private ones, in declaration order.
std::vector<basictype*> declared_variables(const basic_agent& agent) {
  std::vector<basictype*> out;
  for (auto* list : {agent.get_vec_obsvars(), agent.get_vec_vars()})
    if (list) out.insert(out.end(), list->begin(), list->end());
  return out;
}

// Adds to `names` the variables that each comparison of the condition reads, one set per
// comparison, in the order of the condition's text.
void comparisons_of(bool_expression* condition, std::vector<std::set<std::string>>* names) {
  std::vector<bool_expression*> pending{condition};
  while (!pending.empty()) {
    bool_expression* node = pending.back();
    pending.pop_back();
    if (node == nullptr) continue;
    const unsigned char op = node->get_op();
    if (op == COND_LEAF) {
      names->emplace_back();
      static_cast<logic_expression*>(node->get_operand(0))->collect_vars(&names->back());
    }
    if (op == COND_AND || op == COND_OR)
      pending.push_back(static_cast<bool_expression*>(node->get_operand(1)));
    if (op == COND_AND || op == COND_OR || op == COND_NOT)
      pending.push_back(static_cast<bool_expression*>(node->get_operand(0)));
  }
}

// The variables read together by one comparison or one assignment (its target with what its
// value reads) of the agent's rules, one set each.
std::vector<std::set<std::string>> terms_read(const basic_agent& agent) {
  std::vector<std::set<std::string>> names;
  comparisons_of(agent.get_redstates(), &names);
  if (agent.get_protocol())
    for (protocol_line* line : *agent.get_protocol()) comparisons_of(line->get_condition(), &names);
  if (agent.get_evolution())
    for (evolution_line* line : *agent.get_evolution()) {
      comparisons_of(line->get_condition(), &names);
      for (assignment* a : *line->get_assignments()) {
        names.push_back({a->get_var()->get_variable_name()});
        a->collect_vars(&names.back());
      }
    }
  return names;
}

// The agent's variables in units whose bits stay together in the interleaved layout: bounded
// integers of more than one bit that a comparison or an assignment relates form one unit (with
// the integers related to these in turn), every other variable a unit of its own; units in the
// order of their first variable, members in declaration order. A relation between two numbers
// (equal, less, a sum) has a diagram of a few nodes per bit when their bits alternate, and of
// exponential size when one number's bits all precede the other's.
std::vector<std::vector<basictype*>> variable_units(const basic_agent& agent) {
  const std::vector<basictype*> vars = declared_variables(agent);
  std::map<std::string, size_t> wide;  // name -> position of a bounded integer of several bits
  for (size_t k = 0; k < vars.size(); ++k)
    if (vars[k]->get_type() == DOMAIN_RANGEDINT && vars[k]->BDD_length() > 1) wide[vars[k]->get_name()] = k;
  std::vector<size_t> unit(vars.size());
  for (size_t k = 0; k < vars.size(); ++k) unit[k] = k;
  const auto root = [&unit](size_t k) {
    while (unit[k] != k) k = unit[k];
    return k;
  };
  for (const std::set<std::string>& together : terms_read(agent)) {
    size_t first = vars.size();
    for (const std::string& name : together) {
      auto found = wide.find(name);
      if (found == wide.end()) continue;
      if (first == vars.size()) first = root(found->second);
      const size_t other = root(found->second);
      unit[std::max(first, other)] = std::min(first, other);
      first = std::min(first, other);
    }
  }
  std::vector<std::vector<basictype*>> units;
  std::map<size_t, size_t> unit_of_root;
  for (size_t k = 0; k < vars.size(); ++k) {
    auto [entry, fresh] = unit_of_root.try_emplace(root(k), units.size());
    if (fresh) units.emplace_back();
    units[entry->second].push_back(vars[k]);
  }
  return units;
}

// The place of each of the agent's state bits (by offset from its first bit) in the
// interleaved layout: the units one after the other; inside a unit the members' bits alternate,
// aligned at their least significant bits, from the most significant down.
std::vector<int> bit_places(const basic_agent& agent, const std::vector<std::vector<basictype*>>& units) {
  std::vector<int> place(static_cast<size_t>(agent.state_BDD_length()));
  int next = 0;
  for (const std::vector<basictype*>& members : units) {
    int widest = 0;
    for (basictype* var : members) widest = std::max(widest, var->BDD_length());
    for (int round = 0; round < widest; ++round)
      for (basictype* var : members) {
        const int bit = round - (widest - var->BDD_length());
        if (bit >= 0)
          place[static_cast<size_t>(var->get_index_begin() - agent.get_var_index_begin() + bit)] = next++;
      }
  }
  return place;
}

// Ordering 1: all current bits, then all next bits, then all action bits.
void current_then_next(const variable_vectors& vv) {
  const int S = states_count;
  for (int k = 0; k < S; ++k) vv.add_state_bit(k, S + k);
}

// The order computed from the evolution lines: each assigned variable's next-state variable
// goes after its last regulator (`totalorder` 1) or before its first one (2 and above).
std::vector<int> order_from_evolution() {
  std::vector<int> indices;
  for (basic_agent* agent : *agents) {
    if (agent->state_BDD_length() <= 0) continue;
    const std::vector<basictype*>& vars = *agent->get_vec_vars();
    const int n = static_cast<int>(vars.size());
    std::vector<std::string> names;
    std::vector<int> agent_indices;
    for (int j = 0; j < n; ++j) {
      names.push_back(vars[j]->get_name());
      agent_indices.push_back(j);
    }
    std::set<std::string> placed;
    auto next_index = [&](const std::string& name) {
      for (int j = 0; j < n; ++j)
        if (vars[j]->get_name() == name) return n + j;
      return n;
    };
    for (evolution_line* line : *agent->get_evolution()) {
      std::string x = line->get_assignments()->front()->get_var()->get_variable_name();
      if (placed.count(x)) continue;
      placed.insert(x);
      std::set<std::string> regulators;
      line->get_condition()->collect_vars(&regulators);
      size_t at = names.size();
      if (options["totalorder"] == 1) {
        int last = -1;
        for (int p = static_cast<int>(names.size()) - 1; p >= 0; --p)
          if (regulators.count(names[p])) {
            last = p;
            break;
          }
        at = static_cast<size_t>(last + 1);
        while (at < names.size() && names[at][0] == '*') ++at;
      } else {
        for (size_t p = 0; p < names.size(); ++p)
          if (regulators.count(names[p])) {
            at = p;
            break;
          }
      }
      names.insert(names.begin() + static_cast<long>(at), "*" + x);
      agent_indices.insert(agent_indices.begin() + static_cast<long>(at), next_index(x));
    }
    std::vector<std::string> rest;
    for (basictype* var : vars)
      if (!placed.count(var->get_name())) rest.push_back(var->get_name());
    std::sort(rest.begin(), rest.end());
    for (const std::string& name : rest) {
      names.push_back("*" + name);
      agent_indices.push_back(next_index(name));
    }
    std::cout << "\n";
    for (const std::string& name : names) std::cout << name << "  ";
    std::cout << "\n";
    for (int index : agent_indices) std::cout << index << "  ";
    std::cout << "\n";
    indices.insert(indices.end(), agent_indices.begin(), agent_indices.end());
  }
  return indices;
}

// Imposes an order given as the variable index of each level, when it is a permutation of
// every variable of the manager; any other list is ignored (a -manualorder list is checked
// and refused before).
void impose(Cudd* manager, std::vector<int> order) {
  if (!check_variable_order(order, manager->ReadSize()).empty()) return;
  manager->ShuffleHeap(order.data());
}

void groups_for_ordering_1(const variable_vectors& vv) {
  const int S = states_count;
  int bddgroup = options["bddgroup"];
  if (bddgroup != 2 && bddgroup != 3) return;
  for (basic_agent* agent : *agents)
    for (basictype* var : declared_variables(*agent)) {
      int size = var->get_index_end() - var->get_index_begin() + 1;
      vv.group(var->get_index_begin(), size, MTR_DEFAULT);
      vv.group(S + var->get_index_begin(), size, MTR_DEFAULT);
    }
  if (bddgroup == 3)
    for (basic_agent* agent : *agents)
      vv.group(2 * S + agent->get_action_index_begin(), agent->actions_BDD_length(), MTR_DEFAULT);
}

// Orderings 2, 3 and 4: one block of variables per agent.
void per_agent_blocks(const variable_vectors& vv) {
  const int ordering = options["ordering"], bddgroup = options["bddgroup"];
  int offset = 0;
  for (basic_agent* agent : *agents) {
    const int s = agent->state_BDD_length(), c = agent->actions_BDD_length();
    const std::vector<std::vector<basictype*>> units = variable_units(*agent);
    const std::vector<int> place = bit_places(*agent, units);
    auto current_of = [&](int j) {
      return ordering == 2 ? offset + 2 * place[static_cast<size_t>(j)] : offset + j;
    };
    auto next_of = [&](int j) {
      return ordering == 2 ? current_of(j) + 1 : ordering == 3 ? offset + s + c + j : offset + s + j;
    };
    const int action_start = ordering == 3 ? offset + s : offset + 2 * s;
    auto variable_groups = [&](bool current, bool next) {
      if (bddgroup != 2 && bddgroup != 3) return;
      for (const std::vector<basictype*>& members : units) {
        if (ordering == 2) {
          int first = std::numeric_limits<int>::max(), size = 0;
          for (basictype* var : members) {
            first = std::min(first, current_of(var->get_index_begin() - agent->get_var_index_begin()));
            size += var->BDD_length();
          }
          vv.group(first, 2 * size, MTR_DEFAULT);
          continue;
        }
        for (basictype* var : members) {
          int j = var->get_index_begin() - agent->get_var_index_begin();
          int size = var->get_index_end() - var->get_index_begin() + 1;
          if (current) vv.group(current_of(j), size, MTR_DEFAULT);
          if (next) vv.group(next_of(j), size, MTR_DEFAULT);
        }
      }
    };
    auto actions = [&] {
      for (int m = 0; m < c; ++m) vv.actions->push_back(vv.manager->bddVar(action_start + m));
      if (bddgroup == 3) vv.group(action_start, c, MTR_DEFAULT);
    };
    if (ordering == 3) {
      for (int j = 0; j < s; ++j) vv.add_state_bit(current_of(j), next_of(j));
      variable_groups(true, false);
      actions();
      variable_groups(false, true);
    } else {
      for (int j = 0; j < s; ++j) {
        vv.add_state_bit(current_of(j), next_of(j));
        if (ordering == 2 && bddgroup == 1) vv.group(current_of(j), 2, MTR_FIXED);
      }
      variable_groups(true, true);
      actions();
    }
    offset += 2 * s + c;
  }
}

// The members of a strongly connected component, each regulator as far as the cycles allow
// before what it regulates: the reverse finishing order of a depth-first search through the
// component from its first member by name, each node's targets taken in name order. A ring of
// copies comes out along the ring, whichever way it runs; names in order would scatter it.
std::vector<size_t> along_regulation(std::vector<size_t> members,
                                     const std::vector<std::set<size_t>>& targets) {
  std::sort(members.begin(), members.end());
  const std::set<size_t> inside(members.begin(), members.end());
  std::set<size_t> seen{members.front()};
  std::vector<size_t> finished;
  std::vector<std::pair<size_t, std::set<size_t>::const_iterator>> path{
      {members.front(), targets[members.front()].begin()}};
  while (!path.empty()) {
    auto& [v, next] = path.back();
    if (next == targets[v].end()) {
      finished.push_back(v);
      path.pop_back();
      continue;
    }
    const size_t w = *next++;
    if (inside.count(w) && seen.insert(w).second) path.emplace_back(w, targets[w].begin());
  }
  return {finished.rbegin(), finished.rend()};
}

// The agent's variables in the order the searches work best with: first those that nothing
// else regulates (inputs, which read at most themselves, and constants), then the strongly
// connected components of the regulatory graph, regulators before what they regulate, inside a
// component too as far as its cycles allow (`along_regulation`). Saturation applies the lines at the bottom of the order first, so
// the downstream nodes settle before an upstream change is taken up.
std::vector<basictype*> structural_sequence(const basic_agent& agent) {
  std::vector<basictype*> vars = declared_variables(agent);
  std::sort(vars.begin(), vars.end(),
            [](basictype* x, basictype* y) { return x->get_name() < y->get_name(); });
  const size_t n = vars.size();
  std::map<std::string, size_t> position;
  for (size_t k = 0; k < n; ++k) position[vars[k]->get_name()] = k;
  std::vector<std::set<size_t>> targets(n);  // regulator -> the nodes it regulates
  for (evolution_line* line :
       agent.get_evolution() ? *agent.get_evolution() : std::vector<evolution_line*>{}) {
    std::set<std::string> read;
    line->get_condition()->collect_vars(&read);
    for (assignment* a : *line->get_assignments()) {
      auto target = position.find(a->get_var()->get_variable_name());
      if (target == position.end()) continue;
      for (const std::string& name : read) {
        auto regulator = position.find(name);
        if (regulator == position.end() || regulator->second == target->second) continue;
        targets[regulator->second].insert(target->second);
      }
    }
  }
  std::vector<basictype*> sequence;
  // Tarjan's search, iteratively; it completes components sinks first.
  std::vector<int> number(n, -1), low(n, 0);
  std::vector<char> open(n, 0);
  std::vector<size_t> stack;
  std::vector<std::vector<size_t>> components;
  int counter = 0;
  for (size_t root = 0; root < n; ++root) {
    if (number[root] >= 0) continue;
    std::vector<std::pair<size_t, std::set<size_t>::const_iterator>> path;
    auto enter = [&](size_t v) {
      number[v] = low[v] = counter++;
      stack.push_back(v);
      open[v] = 1;
      path.emplace_back(v, targets[v].begin());
    };
    enter(root);
    while (!path.empty()) {
      auto& [v, next] = path.back();
      if (next != targets[v].end()) {
        size_t w = *next++;
        if (number[w] < 0)
          enter(w);
        else if (open[w])
          low[v] = std::min(low[v], number[w]);
        continue;
      }
      const size_t done = v;
      path.pop_back();
      if (!path.empty()) low[path.back().first] = std::min(low[path.back().first], low[done]);
      if (low[done] != number[done]) continue;
      components.emplace_back();
      for (size_t w = n; w != done;) {
        w = stack.back();
        stack.pop_back();
        open[w] = 0;
        components.back().push_back(w);
      }
    }
  }
  for (auto c = components.rbegin(); c != components.rend(); ++c)
    for (size_t k : along_regulation(*c, targets)) sequence.push_back(vars[k]);
  return sequence;
}

// Under the interleaved layout (ordering 2) each agent's levels are its variables' bits (each
// variable's current and next bits together) and then its action bits: the variables are
// placed in their structural sequence. Groups stay consecutive, so reordering keeps them.
std::vector<int> structural_order() {
  std::vector<int> order;
  int offset = 0;
  for (basic_agent* agent : *agents) {
    const int s = agent->state_BDD_length(), c = agent->actions_BDD_length();
    const std::vector<std::vector<basictype*>> units = variable_units(*agent);
    const std::vector<int> place = bit_places(*agent, units);
    std::map<basictype*, size_t> unit_of;
    for (size_t u = 0; u < units.size(); ++u)
      for (basictype* var : units[u]) unit_of[var] = u;
    std::set<size_t> placed;
    for (basictype* var : structural_sequence(*agent)) {
      const size_t u = unit_of.at(var);
      if (!placed.insert(u).second) continue;
      int first = s, last = -1;  // the unit's places, which are consecutive
      for (basictype* member : units[u])
        for (int j = member->get_index_begin(); j <= member->get_index_end(); ++j) {
          first = std::min(first, place[static_cast<size_t>(j - agent->get_var_index_begin())]);
          last = std::max(last, place[static_cast<size_t>(j - agent->get_var_index_begin())]);
        }
      for (int index = offset + 2 * first; index <= offset + 2 * last + 1; ++index) order.push_back(index);
    }
    for (int m = 0; m < c; ++m) order.push_back(offset + 2 * s + m);
    offset += 2 * s + c;
  }
  return order;
}

}  // namespace

std::vector<int> creation_order(bool structural) {
  if (options["manualorder"] == 1) {
    options["dyn"] = 2;
    options["bddgroup"] = 0;
    options["ordering"] = 1;
    options["totalorder"] = 0;
  }
  if (!structural || options["ordering"] != 2) return {};
  return structural_order();
}

namespace {

// The order in which the run declared its variables and the manager it belongs to (null once
// that manager is gone).
struct declared {
  Cudd* manager = nullptr;
  std::vector<int> order;
};
declared& declared_order() {
  static declared kept;
  return kept;
}

// Tied to the manager whose order was recorded: forgets that order when the manager goes.
struct declared_order_lifetime {
  declared_order_lifetime() = default;
  declared_order_lifetime(const declared_order_lifetime&) = delete;
  declared_order_lifetime& operator=(const declared_order_lifetime&) = delete;
  ~declared_order_lifetime() { declared_order() = declared{}; }
};

std::vector<int> current_order(Cudd* manager) {
  std::vector<int> order(static_cast<size_t>(manager->ReadSize()));
  for (size_t level = 0; level < order.size(); ++level)
    order[level] = manager->ReadInvPerm(static_cast<int>(level));
  return order;
}

// Takes `order` (entry l: the variable at level l) as the order the manager's variables were
// declared in.
void record_order(Cudd* manager, std::vector<int> order) {
  manager->Attached<declared_order_lifetime>();
  declared& kept = declared_order();
  kept.manager = manager;
  kept.order = std::move(order);
}

}  // namespace

void record_declared_order(Cudd* manager) { record_order(manager, current_order(manager)); }

std::string check_variable_order(const std::vector<int>& order, int count) {
  std::vector<bool> placed(static_cast<size_t>(count), false);
  for (int v : order) {
    if (v < 0 || v >= count)
      return "variable " + std::to_string(v) + " does not exist (the model has " + std::to_string(count) +
             " variables)";
    if (placed[static_cast<size_t>(v)]) return "variable " + std::to_string(v) + " is listed twice";
    placed[static_cast<size_t>(v)] = true;
  }
  for (int v = 0; v < count; ++v)
    if (!placed[static_cast<size_t>(v)]) return "variable " + std::to_string(v) + " is missing";
  return "";
}

namespace {

// Each anchor with every variable that shares a declared group with one of its own: variables
// placed below the deepest of them never split a group, which the engine keeps at consecutive
// levels (a current bit and its next-state twin, say, placed side by side).
std::vector<std::vector<int>> with_group_mates(Cudd* manager, std::vector<std::vector<int>> anchors) {
  for (std::vector<int>& anchor : anchors) {
    const std::vector<int> own = anchor;
    for (int index : own) {
      const std::vector<int> mates = manager->ReadGroupMates(index);
      anchor.insert(anchor.end(), mates.begin(), mates.end());
    }
  }
  return anchors;
}

void impose_order(Cudd* manager, std::vector<int> order) {
  if (order != current_order(manager)) manager->ShuffleHeap(order.data());
}

// `order` (the variable of each level) with the variables of `added[a]` placed just below the
// deepest variable of `anchors[a]`.
std::vector<int> with_variables_below(const std::vector<int>& order,
                                      const std::vector<std::vector<int>>& anchors,
                                      const std::vector<std::vector<int>>& added) {
  std::vector<size_t> level(
      order.empty() ? 0 : static_cast<size_t>(*std::max_element(order.begin(), order.end())) + 1);
  for (size_t l = 0; l < order.size(); ++l) level[static_cast<size_t>(order[l])] = l;
  std::vector<std::vector<int>> below(order.size());
  for (size_t a = 0; a < anchors.size(); ++a) {
    size_t deepest = 0;
    for (int index : anchors[a]) deepest = std::max(deepest, level[static_cast<size_t>(index)]);
    below[deepest].insert(below[deepest].end(), added[a].begin(), added[a].end());
  }
  std::vector<int> result;
  for (size_t l = 0; l < order.size(); ++l) {
    result.push_back(order[l]);
    result.insert(result.end(), below[l].begin(), below[l].end());
  }
  return result;
}

}  // namespace

std::vector<std::vector<int>> new_variables_below(Cudd* manager, const std::vector<std::vector<int>>& anchors,
                                                  const std::vector<int>& counts) {
  const size_t before = static_cast<size_t>(manager->ReadSize());
  std::vector<std::vector<int>> added;
  for (size_t a = 0; a < anchors.size(); ++a) {
    added.emplace_back();
    for (int k = 0; k < counts[a]; ++k) {
      added.back().push_back(manager->ReadSize());
      manager->bddVar(manager->ReadSize());
    }
  }
  place_variables_below(manager, anchors, added);
  declared& kept = declared_order();
  if (kept.manager == manager && kept.order.size() == before)
    kept.order = with_variables_below(kept.order, with_group_mates(manager, anchors), added);
  return added;
}

void place_variables_below(Cudd* manager, const std::vector<std::vector<int>>& anchors,
                           const std::vector<std::vector<int>>& placed) {
  std::vector<char> is_placed(static_cast<size_t>(manager->ReadSize()), 0);
  for (const std::vector<int>& indices : placed)
    for (int index : indices) is_placed[static_cast<size_t>(index)] = 1;
  std::vector<int> others;
  for (int index : current_order(manager))
    if (is_placed[static_cast<size_t>(index)] == 0) others.push_back(index);
  impose_order(manager, with_variables_below(others, with_group_mates(manager, anchors), placed));
}

moved_order declared_order_if_moved() {
  const declared& kept = declared_order();
  if (kept.manager == nullptr || static_cast<int>(kept.order.size()) != kept.manager->ReadSize() ||
      current_order(kept.manager) == kept.order)
    return {};
  return {kept.manager, kept.order};
}

void allocate_bdd_variables(std::vector<BDD>* state_vars, std::vector<ADD>* state_add_vars,
                            std::vector<BDD>* next_state_vars, std::vector<ADD>* next_state_add_vars,
                            std::vector<BDD>* action_vars, Cudd* manager) {
  variable_vectors vv{state_vars, state_add_vars, next_state_vars, next_state_add_vars, action_vars, manager};
  if (options["ordering"] != 1) {
    per_agent_blocks(vv);
    // Declared in the order of their indices, wherever the manager made them.
    std::vector<int> indices(static_cast<size_t>(manager->ReadSize()));
    for (size_t index = 0; index < indices.size(); ++index) indices[index] = static_cast<int>(index);
    record_order(manager, std::move(indices));
    return;
  }
  current_then_next(vv);
  if (options["manualorder"] == 1 && manualOrder != nullptr) {
    const std::string problem = check_variable_order(*manualOrder, manager->ReadSize());
    if (!problem.empty()) stop_with_message("Error in the order given with -manualorder: " + problem + ".");
    impose(manager, *manualOrder);
    delete manualOrder;
    manualOrder = nullptr;
  }
  if (options["steadystates"] == 1 && options["totalorder"] > 0) {
    delete manualOrder;
    manualOrder = new std::vector<int>(order_from_evolution());
    impose(manager, *manualOrder);
  }
  for (int m = 0; m < actions_count; ++m) action_vars->push_back(manager->bddVar(2 * states_count + m));
  groups_for_ordering_1(vv);
  record_declared_order(manager);
}
