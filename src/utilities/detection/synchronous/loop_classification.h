#pragma once
// A library operation: no command line reaches it.
// Classification of sets of states of the asynchronous dynamics by how their transitions
// branch, with the steady-state and branching-state operations of the synchronous search.
#include <vector>

#include "dd/dd.h"

// The steady states of the set once its branching states (two or more successors inside the
// set) are taken out.
BDD compute_genuine_sccs_asyn(BDD set, std::vector<BDD>* vars, std::vector<BDD>* next_vars,
                              std::vector<BDD>* action_vars, std::vector<BDD>* relation,
                              std::vector<ADD>* next_add_vars, Cudd* manager);

// The sets of the list without branching states, in list order.
std::vector<BDD> compute_simple_loops(std::vector<BDD> sets, std::vector<BDD>* vars,
                                      std::vector<BDD>* next_vars, std::vector<BDD>* action_vars,
                                      std::vector<BDD>* relation, std::vector<ADD>* next_add_vars,
                                      Cudd* manager);
