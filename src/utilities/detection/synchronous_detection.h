#pragma once
// Attractors of the network under synchronous update, found block by block over the
// decomposition: root blocks from the initial states, every child block once per distinct
// attractor of its parents (restricted to the initial states), and the attractor lists of the
// leaf blocks combined at the end.
#include <vector>

#include "dd/dd.h"

// Prints every attractor (in the order of sort_attractors) and their number, and returns them.
// Needs the decomposition tables and the synchronous block relations in scc_bdd; without
// them, or without any block, the run ends with a message.
std::vector<BDD> detect_attractor_syn(BDD in_st, std::vector<BDD>* state_vars,
                                      std::vector<BDD>* next_state_vars,
                                      std::vector<ADD>* next_state_add_vars, std::vector<BDD>* action_vars,
                                      std::vector<BDD>* transition_parts, std::vector<BDD>* protocols,
                                      Cudd* manager);
