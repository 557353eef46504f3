#pragma once
// A library operation: no command line reaches it.
// One-step instantaneous control by blocks from one state of the source attractor, skipping
// the blocks on which the target already lies inside that state's values: for the pair named
// by the "sourceindex" and "targetindex" options, or for every ordered pair with only the
// tables of times and driver counts. Each block's basin is searched within the initial states
// projected onto the block and its ancestors, the same for every pair. Both need the plain
// block tables of a decomposed run.
#include <vector>

#include "dd/dd.h"
#include "utilities/encoding/dynamics.h"
#include "utilities/report/attractor_order.h"

// The banner, the pair's drivers as print_control_result reports one pair, the time line and
// the End control banner. Ends the run with status 1 when the options name no pair of the list.
void instant_stc_opt_decomp(BDD initial_states, std::vector<BDD>* v, std::vector<BDD>* pv,
                            std::vector<BDD>* protocols, Cudd* manager, attractor_list attractors,
                            const transitions& moves);

// Every ordered pair of distinct attractors, then the tables of seconds and driver counts per
// pair and the total seconds (without a unit). Ends the run with status 1 without attractors.
void opt_STC_asy_decomp_repeat(BDD initial_states, std::vector<BDD>* v, std::vector<BDD>* pv,
                               std::vector<BDD>* protocols, Cudd* manager, attractor_list attractors,
                               const transitions& moves);
