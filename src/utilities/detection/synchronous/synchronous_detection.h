#pragma once
// Attractors of the network under synchronous update, found block by block over the
// decomposition: root blocks from the initial states, every child block once per distinct
// attractor of its parents (restricted to the initial states), and the attractor lists of the
// leaf blocks combined at the end.
#include <vector>

#include "dd/dd.h"
#include "utilities/detection/detection_result.h"
#include "utilities/encoding/dynamics.h"

// Prints every attractor (in the order of sort_attractors) and their number, and returns them:
// those of `network` over its blocks (the synchronous block relations), under the environment's
// relation (entry 0 of `transition_parts`) and the network agent's protocol (entry 1 of
// `protocols`), with the network as it searched it: its blocks narrowed to `in_st` and, with
// option `newtoporder` 1, in that order (network_blocks::as_searched). Without the blocks or
// that protocol, or without any block, the run ends with a message.
detection_result synchronous_attractors(const BDD& in_st, dynamics network,
                                        const std::vector<BDD>& transition_parts,
                                        const std::vector<BDD>& protocols);

// The same over the variables given one by one, the blocks read from the decomposition tables.
std::vector<BDD> detect_attractor_syn(BDD in_st, std::vector<BDD>* state_vars,
                                      std::vector<BDD>* next_state_vars,
                                      std::vector<ADD>* next_state_add_vars, std::vector<BDD>* action_vars,
                                      std::vector<BDD>* transition_parts, std::vector<BDD>* protocols,
                                      Cudd* manager);
