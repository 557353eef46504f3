#pragma once
// One-step instantaneous control: the driver nodes whose values, set once, move the network
// from a source attractor into the strong basin of a target attractor, from where it can
// only end in the target; over the whole network or block by block, for one pair or for every
// ordered pair of attractors.
#include "control/basins/control_scope.h"
#include "control/common/control_request.h"

// "-control OI" between the attractors of the scope's reach, whose basins it reads: over the
// whole network, by blocks or over the merged blocks (merge_groups, every pair); for the request's
// pair or every pair. By blocks each basin is narrowed by the request's "-rmPert" lists and for all
// pairs its "-rmID" attractors are left out, when it has them.
void instant_control(const control_request& request, control_scope& scope);
