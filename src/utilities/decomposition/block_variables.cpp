// Variable vectors of a set of network nodes.
#include "utilities/decomposition/block_variables.h"

#include "utilities/model/domains.h"
#include "utilities/model/globals.h"

namespace {

void add_bits(const node_set& nodes, const std::vector<BDD>& state_vars,
              const std::vector<BDD>& next_state_vars, std::vector<BDD>* current, std::vector<BDD>* next) {
  for (basictype* node : nodes) {
    for (int k = node->get_index_begin(); k <= node->get_index_end(); ++k) {
      current->push_back(state_vars[k]);
      next->push_back(next_state_vars[k]);
    }
  }
}

void add_bits_outside(const node_set& nodes, const std::vector<BDD>& state_vars,
                      const std::vector<BDD>& next_state_vars, std::vector<BDD>* current,
                      std::vector<BDD>* next) {
  std::vector<bool> inside(states_count, false);
  for (basictype* node : nodes)
    for (int k = node->get_index_begin(); k <= node->get_index_end(); ++k) inside[k] = true;
  for (int k = 0; k < states_count; ++k) {
    if (inside[k]) continue;
    current->push_back(state_vars[k]);
    next->push_back(next_state_vars[k]);
  }
}

}  // namespace

BDD state_space::states_on(const BDD& set) const { return set.ExistAbstractVars(outside); }

BDD state_space::moves_on(const BDD& relation) const {
  std::vector<BDD> both(outside);
  both.insert(both.end(), next_outside.begin(), next_outside.end());
  return relation.ExistAbstractVars(both);
}

state_space space_of(const node_set& nodes, const std::vector<BDD>& state_vars,
                     const std::vector<BDD>& next_state_vars, std::vector<BDD> current,
                     std::vector<BDD> next) {
  state_space space{nodes, std::move(current), std::move(next), {}, {}};
  if (space.current.empty()) add_bits(nodes, state_vars, next_state_vars, &space.current, &space.next);
  add_bits_outside(nodes, state_vars, next_state_vars, &space.outside, &space.next_outside);
  return space;
}

state_space widened(state_space space, const node_set& more, const std::vector<BDD>& state_vars,
                    const std::vector<BDD>& next_state_vars) {
  add_bits(without(more, space.nodes), state_vars, next_state_vars, &space.current, &space.next);
  space.nodes.insert(more.begin(), more.end());
  space.outside.clear();
  space.next_outside.clear();
  add_bits_outside(space.nodes, state_vars, next_state_vars, &space.outside, &space.next_outside);
  return space;
}

void append_node_bits(const node_set& nodes, std::vector<BDD>* state_vars, std::vector<BDD>* next_state_vars,
                      std::vector<BDD>* current, std::vector<BDD>* next) {
  add_bits(nodes, *state_vars, *next_state_vars, current, next);
}

void construct_v_pv(node_set nodes, std::vector<BDD>* current, std::vector<BDD>* next,
                    std::vector<BDD>* state_vars, std::vector<BDD>* next_state_vars) {
  add_bits_outside(nodes, *state_vars, *next_state_vars, current, next);
}
