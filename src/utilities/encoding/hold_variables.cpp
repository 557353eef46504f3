// Variables that describe a control as the bits it holds and their values.
#include "utilities/encoding/hold_variables.h"

#include "utilities/encoding/variable_order.h"
#include "utilities/encoding/union_relation.h"
#include "utilities/model/basic_agent.h"
#include "utilities/model/domains.h"
#include "utilities/model/globals.h"

namespace {

// The bits of each state variable of the agents, as positions into v; a bit that no variable
// holds is a variable of its own.
std::vector<std::vector<size_t>> variable_bits(size_t bits) {
  std::vector<std::vector<size_t>> variables;
  std::vector<bool> covered(bits, false);
  if (agents != nullptr)
    for (basic_agent* agent : *agents)
      for (const std::vector<basictype*>* list : {agent->get_vec_obsvars(), agent->get_vec_vars()}) {
        if (list == nullptr) continue;
        for (basictype* variable : *list) {
          variables.emplace_back();
          for (int bit = variable->get_index_begin(); bit <= variable->get_index_end(); ++bit)
            if (static_cast<size_t>(bit) < bits && !covered[static_cast<size_t>(bit)]) {
              variables.back().push_back(static_cast<size_t>(bit));
              covered[static_cast<size_t>(bit)] = true;
            }
        }
      }
  for (size_t bit = 0; bit < bits; ++bit)
    if (!covered[bit]) variables.push_back({bit});
  return variables;
}

// Each state variable's bits (as positions into v) with the variables of those bits, below the
// deepest of which the bits' hold variables go: next to the values they hold (a family of
// controls is a union of cubes over both, which grows with every bit between them), past only
// the bits that share a variable group with them, which the engine keeps together.
struct hold_layout {
  std::vector<std::vector<size_t>> bits;
  std::vector<std::vector<int>> anchors;
};

hold_layout layout_of(const std::vector<BDD>& v) {
  hold_layout layout;
  layout.bits = variable_bits(v.size());
  for (const std::vector<size_t>& bits : layout.bits) {
    layout.anchors.emplace_back();
    for (size_t bit : bits) layout.anchors.back().push_back(static_cast<int>(v[bit].NodeReadIndex()));
  }
  return layout;
}

}  // namespace

std::vector<BDD> make_hold_variables(Cudd* manager, const std::vector<BDD>& v) {
  // Below every variable: until a search reads them they are no diagram's, and there they least
  // change what reordering does with the others (the searches put them by their bits first).
  std::vector<int> every(static_cast<size_t>(manager->ReadSize()));
  for (size_t index = 0; index < every.size(); ++index) every[index] = static_cast<int>(index);
  // No printed set reads them: the texts keep showing the variables made before them.
  manager->ShowVariablesBelow(manager->ReadShownVariables());
  const std::vector<std::vector<int>> added =
      new_variables_below(manager, {every}, {static_cast<int>(v.size())});
  std::vector<BDD> held;
  for (int index : added.front()) held.push_back(manager->bddVar(index));
  return held;
}

void place_hold_variables(Cudd* manager, const std::vector<BDD>& held, const std::vector<BDD>& v) {
  const hold_layout layout = layout_of(v);
  std::vector<std::vector<int>> placed;
  for (const std::vector<size_t>& bits : layout.bits) {
    placed.emplace_back();
    for (size_t bit : bits) placed.back().push_back(static_cast<int>(held[bit].NodeReadIndex()));
  }
  place_variables_below(manager, layout.anchors, placed);
  // They share no variable group with their bits, so a reordering would sift each one alone
  // through every level, and the families of controls over them grow with every bit it passes:
  // sifting builds each of those diagrams on its way, and its first pass over a few thousand
  // nodes of a 28-node network's families did not end in minutes, where the whole control
  // without it takes one.
  manager->AutodynDisable();
}

BDD hold_point(Cudd* manager, const std::vector<BDD>& held, const BDD& cube, const std::vector<BDD>& v) {
  std::vector<char> fixed(static_cast<size_t>(manager->ReadSize()), 0);
  for (unsigned index : cube.SupportIndices()) fixed[index] = 1;
  BDD point = manager->bddOne();
  for (size_t bit = v.size(); bit-- > 0;)
    point &= fixed[v[bit].NodeReadIndex()] != 0 ? held[bit] : ~held[bit];
  return point;
}

line_relation relation_with_held_bits(Cudd* manager, const line_relation& relation,
                                      const std::vector<BDD>& held, const std::vector<BDD>& v,
                                      const std::vector<BDD>& pv) {
  std::vector<int> bit_of(static_cast<size_t>(manager->ReadSize()), -1);
  for (size_t bit = 0; bit < v.size(); ++bit) bit_of[v[bit].NodeReadIndex()] = static_cast<int>(bit);
  // The bits of `changed` (current-state variables) frozen when held.
  auto frozen = [&](const std::vector<BDD>& changed) {
    BDD kept = manager->bddOne();
    for (const BDD& var : changed) {
      const int bit = bit_of[var.NodeReadIndex()];
      if (bit >= 0)
        kept &=
            ~held[static_cast<size_t>(bit)] | ~(v[static_cast<size_t>(bit)] ^ pv[static_cast<size_t>(bit)]);
    }
    return kept;
  };
  return relation_with_move_guard(relation, frozen(v), frozen, v, pv);
}
