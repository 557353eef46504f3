#pragma once
// Variable vectors of a set of network nodes.
#include <vector>

#include "dd/dd.h"
#include "utilities/model/node_set.h"

// Appends the current-state and next-state variables of every bit of the nodes, in
// the set's order and, per node, from its first bit to its last.
void append_node_bits(const node_set& nodes, std::vector<BDD>* state_vars, std::vector<BDD>* next_state_vars,
                      std::vector<BDD>* current, std::vector<BDD>* next);

// Appends the current-state and next-state variables of every state bit, in ascending
// order, that belongs to no node of the set: the variables to quantify to keep the nodes.
void construct_v_pv(node_set nodes, std::vector<BDD>* current, std::vector<BDD>* next,
                    std::vector<BDD>* state_vars, std::vector<BDD>* next_state_vars);
