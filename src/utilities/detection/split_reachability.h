#pragma once
// Backward searches for a relation under which every state has at most one successor (a
// synchronous network): the states that reach a target in exactly 1, 2, 3, ... moves form
// disjoint layers, each the pre-image of the one before.
#include <vector>

#include "dd/dd.h"

// The union of the layers before the target. A frontier whose conjunction with the relation
// took -timelimit seconds or more is split (by -keyvar, -keyvars, or at random into -block
// parts) and the parts are searched one after another. With option split 1 the excluded set is
// left out of the first layer. The action vector and the restriction are not used.
BDD compute_predecessors_rec(BDD target, BDD excluded, std::vector<BDD>* vars, std::vector<BDD>* next_vars,
                             std::vector<BDD>* action_vars, std::vector<BDD>* relation, Cudd* manager,
                             BDD restriction);

// The layers themselves, in order, ending with the empty set that stopped the search; empty
// for an empty target. The action vector and the restriction are not used.
std::vector<BDD> compute_predecessors_vec(BDD target, std::vector<BDD>* vars, std::vector<BDD>* next_vars,
                                          std::vector<BDD>* action_vars, std::vector<BDD>* relation,
                                          Cudd* manager, BDD restriction);
