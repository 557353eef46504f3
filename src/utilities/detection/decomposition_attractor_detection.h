#pragma once
// Attractor detection block by block over the strongly connected components of the
// dependency graph, parents first.
#include <vector>

#include "dd/dd.h"
#include "utilities/report/attractor_order.h"

struct network_functions;

// Searches every SCC block in topological order: a block without parents from the
// initial states, a block with parents once per distinct projection of its parents'
// attractors onto the nodes that drive it; joins the blocks' attractors and prints them.
// With `functions` (the network's, network_functions.h) the blocks' moves come from them and
// neither the relation parts nor the block tables' relations are read.
attractor_list detect_attractor_asy(BDD in_st, std::vector<BDD>* state_vars, std::vector<BDD>* next_state_vars,
                                    std::vector<BDD>* action_vars, std::vector<BDD>* transition_parts,
                                    std::vector<BDD>* protocols, const network_functions* functions,
                                    Cudd* manager);
