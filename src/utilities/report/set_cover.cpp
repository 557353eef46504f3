// Covers of sets printed in the declared variable order.
#include "utilities/report/set_cover.h"

#include <algorithm>
#include <cstdio>
#include <functional>
#include <iostream>
#include <unordered_map>
#include <utility>
#include <vector>

#include "utilities/encoding/variable_order.h"

namespace {

// The diagram of a set as it would be in the declared order, read from the diagram in the
// current order: each subfunction met splits on the first variable of the declared order it
// depends on. Subfunctions are known by their identity, and the diagram holds each of them.
class declared_diagram {
 public:
  struct split {
    BDD set;
    int index;
    BDD low, high;
  };

  declared_diagram(const moved_order& moved) : manager(moved.manager), level(moved.declared.size()) {
    for (size_t l = 0; l < moved.declared.size(); ++l) level[static_cast<size_t>(moved.declared[l])] = l;
  }

  // The split of a set that is neither true nor false.
  const split& at(const BDD& set) {
    const auto found = splits.find(set.getNode());
    if (found != splits.end()) return found->second;
    const std::vector<unsigned int> support = set.SupportIndices();
    unsigned int top = support.front();
    for (unsigned int index : support)
      if (level[index] < level[top]) top = index;
    const BDD bit = manager->bddVar(static_cast<int>(top));
    split made{set, static_cast<int>(top), set.AndAbstract(!bit, bit), set.AndAbstract(bit, bit)};
    return splits.emplace(set.getNode(), std::move(made)).first->second;
  }

  // Every split below the set, and the node count a diagram with complemented edges has in
  // the declared order: one node per subfunction and its negation, and the constant.
  int node_count(const BDD& set) {
    if (set.IsZero() || set.IsOne()) return 1;
    visit(set);
    int count = 1;
    for (const auto& [node, made] : splits) {
      const BDD negation = !made.set;
      const DdNode* other = negation.getNode();
      if (!(other < node && splits.count(other))) ++count;
    }
    return count;
  }

 private:
  void visit(const BDD& set) {
    if (set.IsZero() || set.IsOne() || splits.count(set.getNode())) return;
    const split& made = at(set);
    visit(made.low);
    visit(made.high);
  }

  Cudd* manager;
  std::vector<size_t> level;
  std::unordered_map<const DdNode*, split> splits;
};

// The paths of the set below the values `line` shows for the variables split on so far, each
// line written at its path's end.
void write_paths(declared_diagram* diagram, const BDD& set, CoverLine* line) {
  if (set.IsZero()) return;
  if (set.IsOne()) {
    line->Write();
    return;
  }
  const declared_diagram::split& made = diagram->at(set);
  const auto index = static_cast<unsigned int>(made.index);
  line->Set(index, 0);
  write_paths(diagram, made.low, line);
  line->Set(index, 1);
  write_paths(diagram, made.high, line);
  line->Set(index, 2);
}

// The set's paths over the variables printed sets show, a line at a time. A cube has one path
// in every order: its literals, read without building the diagram of the declared order.
void print_paths(declared_diagram* diagram, const BDD& set) {
  CoverLine line;
  if (set.IsCube()) {
    const std::vector<int> cube = set.GetMinterm().front();
    for (size_t index = 0; index < cube.size(); ++index)
      line.Set(static_cast<unsigned int>(index), cube[index]);
    line.Write();
  } else {
    write_paths(diagram, set, &line);
  }
}

// The nodes of the set's diagram in the declared order (declared_diagram::node_count); a cube
// has one per literal in every order, and the constant.
int declared_node_count(declared_diagram* diagram, const BDD& set) {
  if (!set.IsCube()) return diagram->node_count(set);
  const std::vector<int> cube = set.GetMinterm().front();
  return 1 + static_cast<int>(cube.size()) - static_cast<int>(std::count(cube.begin(), cube.end(), 2));
}

}  // namespace

void print_cover(const BDD& set) {
  const moved_order moved = declared_order_if_moved();
  if (moved.manager == nullptr) {
    set.PrintMinterm();
    return;
  }
  const reordering_paused paused(moved.manager);
  declared_diagram diagram(moved);
  print_paths(&diagram, set);
}

void print_set_summary(const BDD& set, int width) {
  const moved_order moved = declared_order_if_moved();
  if (moved.manager == nullptr || set.getNode() == nullptr || set.IsZero()) {
    set.print(width, 2);
    return;
  }
  const reordering_paused paused(moved.manager);
  declared_diagram diagram(moved);
  char line[128];
  std::snprintf(line, sizeof line, ": %d nodes %d leaves %g minterms\n", declared_node_count(&diagram, set),
                1, set.CountMinterm(width));
  std::cout << line;
  print_paths(&diagram, set);
  std::cout << '\n' << std::flush;
}

namespace {

// `vars` sorted by their levels in the declared order, `level` giving the level of each index.
std::vector<BDD> by_declared_level(const std::vector<BDD>& vars,
                                   const std::function<size_t(unsigned)>& level) {
  std::vector<std::pair<size_t, BDD>> placed;
  for (const BDD& bit : vars) placed.emplace_back(level(bit.SupportIndices().front()), bit);
  std::sort(placed.begin(), placed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  std::vector<BDD> sorted;
  for (const auto& [unused, bit] : placed) sorted.push_back(bit);
  return sorted;
}

// `vars` in the declared order, the order `moved` records (or the manager's own when none).
std::vector<BDD> declared_sequence(Cudd* manager, const moved_order& moved, const std::vector<BDD>& vars) {
  if (moved.manager == nullptr)
    return by_declared_level(vars, [manager](unsigned index) {
      return static_cast<size_t>(manager->ReadPerm(static_cast<int>(index)));
    });
  std::vector<size_t> level(moved.declared.size());
  for (size_t l = 0; l < level.size(); ++l) level[static_cast<size_t>(moved.declared[l])] = l;
  return by_declared_level(vars, [&level](unsigned index) { return level[index]; });
}

// The set's first state over `sequence`, a variable at a time: each false where the set allows.
// Each literal chosen goes to `chosen`. A cube's literals give it at once.
void walk_first_state(const BDD& set, const std::vector<BDD>& sequence,
                      const std::function<void(const BDD& literal, bool value)>& chosen) {
  if (set.IsCube()) {
    const std::vector<int> cube = set.GetMinterm().front();
    for (const BDD& bit : sequence) {
      const bool value = cube[bit.NodeReadIndex()] == 1;
      chosen(value ? bit : !bit, value);
    }
    return;
  }
  BDD rest = set;
  for (const BDD& bit : sequence) {
    const bool value = (rest & !bit).IsZero();
    const BDD literal = value ? bit : !bit;
    rest &= literal;
    chosen(literal, value);
  }
}

}  // namespace

std::vector<BDD> in_declared_order(Cudd* manager, const std::vector<BDD>& vars) {
  return declared_sequence(manager, declared_order_if_moved(), vars);
}

BDD first_state(const BDD& set, const std::vector<BDD>& vars) {
  const moved_order moved = declared_order_if_moved();
  // A cube has one state first in every order: PickOneMinterm's.
  if (moved.manager == nullptr || set.IsZero() || set.IsCube()) return set.PickOneMinterm(vars);
  const reordering_paused paused(moved.manager);
  BDD state = moved.manager->bddOne();
  walk_first_state(set, declared_sequence(moved.manager, moved, vars),
                   [&state](const BDD& literal, bool) { state &= literal; });
  return state;
}

std::vector<bool> first_state_values(Cudd* manager, const BDD& set, const std::vector<BDD>& vars) {
  std::vector<bool> values;
  if (set.IsZero()) return values;
  const reordering_paused paused(manager);
  walk_first_state(set, declared_sequence(manager, declared_order_if_moved(), vars),
                   [&values](const BDD&, bool value) { values.push_back(value); });
  return values;
}
