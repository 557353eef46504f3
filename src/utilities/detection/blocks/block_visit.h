#pragma once
// The bottom-component search inside one block of the decomposition: states are cubes
// over the block's own bits (and those of the nodes that drive it), successors come from
// the block's realised relation, and every bottom component found is an attractor of
// the block ("intermediate attractor").
#include <vector>

#include "dd/dd.h"
#include "utilities/detection/bottom_components/bottom_component_search.h"

// The policy of a search inside a block: `policy` (the options') without a depth limit, with
// the block's reports. Every bottom component increments `count` and, at verbosity 2 and above,
// is printed over `width` bits with that number.
search_policy block_search_policy(search_policy policy, int width, const std::vector<BDD>* state_vars,
                                  Cudd* manager, int* count);

// Searches from `state` with number `index` over the pick vector `pick` (`next_pick` its
// next-state twins) under the parts of `moves`, with the block policy from the settled
// states of the search globals, posting its outcome. Ends at the first bottom component when option
// `newtarjan` is 1. Returns the top visit's result (empty after an early stop below it). The
// component stack and the numbers are the search's own; `stack` and `numbers` are left as
// given.
std::vector<int> visit4(BDD state, int index, int dividend, std::vector<BDD>* stack, state_numbers* numbers,
                        std::vector<BDD>* pick, std::vector<BDD>* next_pick, const transitions& moves,
                        std::vector<BDD>* state_vars, std::vector<BDD>* next_state_vars,
                        std::vector<BDD>* action_vars, Cudd* manager, int* count, std::vector<BDD>* found);
