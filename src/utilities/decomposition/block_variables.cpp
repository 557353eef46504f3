// Variable vectors of a set of network nodes.
#include "utilities/decomposition/block_variables.h"

#include "utilities/model/domains.h"
#include "utilities/model/globals.h"

void append_node_bits(const node_set& nodes, std::vector<BDD>* state_vars, std::vector<BDD>* next_state_vars,
                      std::vector<BDD>* current, std::vector<BDD>* next) {
  for (basictype* node : nodes) {
    for (int k = node->get_index_begin(); k <= node->get_index_end(); ++k) {
      current->push_back((*state_vars)[k]);
      next->push_back((*next_state_vars)[k]);
    }
  }
}

void construct_v_pv(node_set nodes, std::vector<BDD>* current, std::vector<BDD>* next,
                    std::vector<BDD>* state_vars, std::vector<BDD>* next_state_vars) {
  std::vector<bool> inside(states_count, false);
  for (basictype* node : nodes)
    for (int k = node->get_index_begin(); k <= node->get_index_end(); ++k) inside[k] = true;
  for (int k = 0; k < states_count; ++k) {
    if (inside[k]) continue;
    current->push_back((*state_vars)[k]);
    next->push_back((*next_state_vars)[k]);
  }
}
