#pragma once
// Set operations of the synchronous attractor search over a current-state vector V and its
// next-state twin V' (entry k of one paired with entry k of the other). The transition
// relation is the conjunction of the entries of a relation vector; the image of a set is the
// set conjoined with every entry, V quantified, V' renamed to V. Variables outside V and V'
// are neither quantified nor renamed.
#include <vector>

#include "dd/dd.h"
#include "utilities/encoding/dynamics.h"

// The first set in the sequence of repeated images of `set` that its own image leaves
// unchanged: for a set closed under the relation, the largest subset equal to its own image
// (under a deterministic relation, the states on cycles). When the images of a set that is not
// closed repeat in a cycle of two or more sets, no such set exists: the run ends with a message.
BDD compute_steady_states(BDD set, std::vector<BDD>* vars, std::vector<BDD>* next_vars,
                          std::vector<BDD>* relation, Cudd* manager);

// The states of the set with a transition to themselves.
BDD compute_selfloops(BDD set, std::vector<BDD>* vars, std::vector<BDD>* next_vars,
                      std::vector<BDD>* relation, Cudd* manager);

// The states of the set with at least two successors inside the set, counted symbolically over
// the next-state ADD variables.
BDD compute_branching_states(BDD set, std::vector<BDD>* vars, std::vector<BDD>* next_vars,
                             std::vector<BDD>* relation, std::vector<ADD>* next_add_vars, Cudd* manager);

// The states of the set that no branching state of the set reaches (its simple loops), under the
// relation parts of `d` over its frame.
BDD genuine_sccs_syn(const dynamics& d, const BDD& set, std::vector<ADD>* next_add_vars);
// The same over the vectors given one by one.
BDD compute_genuine_sccs_syn(BDD set, std::vector<BDD>* vars, std::vector<BDD>* next_vars,
                             const std::vector<BDD>* action_vars, std::vector<BDD>* relation,
                             std::vector<ADD>* next_add_vars, Cudd* manager);
