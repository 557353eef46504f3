#pragma once
// The bottom-component search inside one block of the decomposition: states are cubes
// over the block's own bits (and those of the nodes that drive it), successors come from
// the block's realised relation, and every bottom component found is an attractor of
// the block ("intermediate attractor").
#include <vector>

#include "dd/dd.h"
#include "utilities/detection/bottom_component_search.h"

// The setup of `visit4`: picks over `pick`, images under `relation` (the relation parts, or
// functions over the pick vector), no depth limit. Every
// bottom component increments `count`, joins `found` and, at verbosity 2, is printed.
bottom_search_setup block_visit_setup(int dividend, std::vector<BDD>* pick, std::vector<BDD>* next_pick,
                                      const transitions& relation, std::vector<BDD>* state_vars,
                                      std::vector<BDD>* next_state_vars, std::vector<BDD>* action_vars,
                                      Cudd* manager, int* count, std::vector<BDD>* found);

// Searches from `state` with number `index` over the pick vector `pick` (`next_pick` its
// next-state twins) under the parts of `relation`. Every bottom component increments `count`, joins `found` and, at
// verbosity 2, is printed. Ends at the first one when option `newtarjan` is 1. Returns
// the top visit's result (empty after an early stop below it).
std::vector<int> visit4(BDD state, int index, int dividend, std::vector<BDD>* stack, state_numbers* numbers,
                        std::vector<BDD>* pick, std::vector<BDD>* next_pick, const transitions& relation,
                        std::vector<BDD>* state_vars, std::vector<BDD>* next_state_vars,
                        std::vector<BDD>* action_vars, Cudd* manager, int* count, std::vector<BDD>* found);
