#pragma once
// A library operation: no command line reaches it.
// One-step instantaneous control by blocks from one state of the source attractor, skipping
// the blocks on which the target already lies inside that state's values: for the request's pair,
// or for every ordered pair with only the tables of times and driver counts. Each block's basin is
// searched within the initial states projected onto the block and its ancestors, the same for
// every pair. Both need the plain block tables of a decomposed run.
#include "control/basins/control_scope.h"
#include "control/common/control_request.h"

// For one pair: the banner, the pair's drivers as print_control_result reports one pair, the time
// line and the End control banner; ends the run with status 1 when the request names no pair of
// the list. For every pair: the banner, then every ordered pair of distinct attractors and the
// tables of seconds and driver counts per pair and the total seconds (without a unit), and the End
// control banner; ends the run with status 1 without attractors.
void optimised_instant_control(const control_request& request, control_scope& scope);
