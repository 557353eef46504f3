#pragma once
// Backward searches for a relation under which every state has at most one successor (a
// synchronous network): the states that reach a target in exactly 1, 2, 3, ... moves form
// disjoint layers, each the pre-image of the one before.
#include <vector>

#include "dd/dd.h"
#include "utilities/encoding/dynamics.h"

// The union of the layers before the target. A frontier whose conjunction with the relation
// took -timelimit seconds or more is split (by -keyvar, -keyvars, or at random into -block
// parts) and the parts are searched one after another. With option split 1 the excluded set is
// left out of the first layer.
BDD split_predecessors(const dynamics& d, const BDD& target, const BDD& excluded);
// The layers themselves, in order, ending with the empty set that stopped the search; empty
// for an empty target.
std::vector<BDD> predecessor_layers(const dynamics& d, const BDD& target);

// The same with the variables, the relation and the manager given one by one: each builds the
// dynamics and calls the above. The action vector and the restriction are not used.
BDD compute_predecessors_rec(BDD target, BDD excluded, std::vector<BDD>* vars, std::vector<BDD>* next_vars,
                             std::vector<BDD>* action_vars, std::vector<BDD>* relation, Cudd* manager,
                             BDD restriction);
std::vector<BDD> compute_predecessors_vec(BDD target, std::vector<BDD>* vars, std::vector<BDD>* next_vars,
                                          std::vector<BDD>* action_vars, std::vector<BDD>* relation,
                                          Cudd* manager, BDD restriction);
