#pragma once
// Variable vectors of a set of network nodes: the frame a block's sets live over.
#include <vector>

#include "dd/dd.h"
#include "utilities/model/node_set.h"

// The bits of a set of nodes as a frame: their current-state variables and next-state twins,
// paired entry by entry, and every other state bit with its twin, in ascending order: the
// variables a projection onto the nodes quantifies.
struct state_space {
  node_set nodes;
  std::vector<BDD> current, next;
  std::vector<BDD> outside, next_outside;

  // A set of states, or a relation, seen on the nodes only.
  BDD states_on(const BDD& set) const;
  BDD moves_on(const BDD& relation) const;
};

// The space of `nodes`, its bits in the set's order, each node's from its first bit to its
// last; or, when `current` is given, those bits in its order (`next` their twins).
state_space space_of(const node_set& nodes, const std::vector<BDD>& state_vars,
                     const std::vector<BDD>& next_state_vars, std::vector<BDD> current = {},
                     std::vector<BDD> next = {});

// `space` with the bits of the nodes of `more` outside it after its own, in the set's order.
state_space widened(state_space space, const node_set& more, const std::vector<BDD>& state_vars,
                    const std::vector<BDD>& next_state_vars);

// Appends the current-state and next-state variables of every bit of the nodes, in
// the set's order and, per node, from its first bit to its last.
void append_node_bits(const node_set& nodes, std::vector<BDD>* state_vars, std::vector<BDD>* next_state_vars,
                      std::vector<BDD>* current, std::vector<BDD>* next);

// Appends the current-state and next-state variables of every state bit, in ascending
// order, that belongs to no node of the set: the variables to quantify to keep the nodes.
void construct_v_pv(node_set nodes, std::vector<BDD>* current, std::vector<BDD>* next,
                    std::vector<BDD>* state_vars, std::vector<BDD>* next_state_vars);
