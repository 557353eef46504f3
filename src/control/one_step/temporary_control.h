#pragma once
// One-step temporary source-target control: the smallest sets of driver nodes that, switched
// from the source attractor and held until the network is sure to settle, then released,
// leave it in the strong basin of the target attractor. Over the whole network, by blocks,
// and by blocks with a bound on the number of perturbations; one pair or all pairs.
#include <vector>

#include "control/basins/control_scope.h"
#include "control/common/candidate_search.h"
#include "control/common/control_request.h"
#include "dd/dd.h"

// The temporary validity test towards a target of strong basin B: a candidate is valid when its
// cube meets B, or when holding its drivers at their switched values W brings the cube into the
// held strong basin of B AND W.
control_test temporary_test_in_basin(const control_scope& scope, const BDD& basin);

// The search for the request's pair, printing its pair header; by blocks it also honours the
// request's "-rmPert" lists and reports when nothing is found.
std::vector<control_alternative> temporary_pair(const control_scope& scope, const control_request& request);
// "-control OT" between the attractors of the scope's reach, whose regions and basins it reads:
// the request's pair, or every pair when it asks for all (leaving out its "-rmID" attractors);
// with the request's bound (by blocks, "-maxpert"), every valid control below it, then those of
// the first level at or above it that has one, for one pair only.
void temporary_control(const control_request& request, control_scope& scope);
