// Variables that describe a control as the bits it holds and their values.
#include "utilities/encoding/hold_variables.h"

#include <map>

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

// The hold variables a manager has, by the index of the current-state variable each stands for,
// and which variable indices they are.
struct known_hold_variables {
  std::map<unsigned, BDD> by_state_index;
  std::vector<char> is_hold;
};

// Makes the hold variables of the bits of v that have none yet.
void add_hold_variables(Cudd* manager, const std::vector<BDD>& v, const std::vector<BDD>& pv,
                        known_hold_variables* known) {
  std::vector<std::vector<size_t>> missing;
  std::vector<std::vector<int>> anchors;
  std::vector<int> counts;
  for (const std::vector<size_t>& bits : variable_bits(v.size())) {
    missing.emplace_back();
    anchors.emplace_back();
    for (size_t bit : bits) {
      if (known->by_state_index.count(v[bit].NodeReadIndex()) != 0) continue;
      missing.back().push_back(bit);
      for (const BDD* var : {&v[bit], &pv[bit]})
        anchors.back().push_back(static_cast<int>(var->NodeReadIndex()));
    }
    counts.push_back(static_cast<int>(missing.back().size()));
  }
  // No printed set reads them: the texts keep showing the variables made before them.
  manager->ShowVariablesBelow(manager->ReadShownVariables());
  const std::vector<std::vector<int>> added = new_variables_below(manager, anchors, counts);
  known->is_hold.resize(static_cast<size_t>(manager->ReadSize()), 0);
  for (size_t k = 0; k < missing.size(); ++k)
    for (size_t i = 0; i < missing[k].size(); ++i) {
      known->by_state_index[v[missing[k][i]].NodeReadIndex()] = manager->bddVar(added[k][i]);
      known->is_hold[static_cast<size_t>(added[k][i])] = 1;
    }
}

}  // namespace

void place_hold_variables(Cudd* manager, const std::vector<BDD>& held, const std::vector<BDD>& v,
                          const std::vector<BDD>& pv) {
  std::vector<std::vector<int>> anchors, placed;
  for (const std::vector<size_t>& bits : variable_bits(v.size())) {
    anchors.emplace_back();
    placed.emplace_back();
    for (size_t bit : bits) {
      for (const BDD* var : {&v[bit], &pv[bit]})
        anchors.back().push_back(static_cast<int>(var->NodeReadIndex()));
      placed.back().push_back(static_cast<int>(held[bit].NodeReadIndex()));
    }
  }
  place_variables_below(manager, anchors, placed);
}

std::vector<BDD> hold_variables_of(Cudd* manager, const std::vector<BDD>& v, const std::vector<BDD>& pv) {
  known_hold_variables& known = manager->Attached<known_hold_variables>();
  for (const BDD& var : v)
    if (known.by_state_index.count(var.NodeReadIndex()) == 0) {
      add_hold_variables(manager, v, pv, &known);
      break;
    }
  std::vector<BDD> held;
  for (const BDD& var : v) held.push_back(known.by_state_index.at(var.NodeReadIndex()));
  return held;
}

bool is_hold_variable(Cudd* manager, unsigned index) {
  const known_hold_variables& known = manager->Attached<known_hold_variables>();
  return index < known.is_hold.size() && known.is_hold[index] != 0;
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
  place_hold_variables(manager, held, v, pv);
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
