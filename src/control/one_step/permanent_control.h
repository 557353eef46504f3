#pragma once
// One-step permanent source-target control: the smallest sets of driver nodes that, switched
// from the source attractor and held for ever, leave the network in the strong basin of the
// target attractor under the held dynamics. Over the whole network, by blocks, and by blocks
// with a bound on the number of perturbations; one pair or all pairs.
#include <memory>
#include <vector>

#include "control/basins/control_scope.h"
#include "control/common/candidate_search.h"
#include "control/common/control_request.h"
#include "dd/dd.h"

class family_policy;

// The permanent validity test for `target`: a candidate is valid when the target shows its
// drivers at exactly the switched values and no other combination, and its cube meets the
// strong basin of the target while the drivers are held at those values.
control_test permanent_test(const control_scope& scope, const BDD& target);
// The same test deciding the candidates against one held basin of the target over the family of
// every permanent control towards it, searched at its first use, or once `policy` says that it
// pays (decide_by_family): for runs that ask for many steps towards one target. The same answers
// as permanent_test.
control_test permanent_family_test(const control_scope& scope, const BDD& target,
                                   const std::shared_ptr<family_policy>& policy = nullptr);
// The most drivers a valid permanent control from `source` into `target` can have: each driver
// takes in the target exactly the value it is switched to, one the source lacks on it, so the
// drivers are nodes with a bit on which the source takes a value the target never has. No level
// beyond that many changes holds a valid permanent control.
int permanent_distance_bound(const BDD& source, const BDD& target, const std::vector<BDD>* v);

// The search for the request's pair with the permanent test, printing no pair header; by blocks
// it also honours the request's "-rmPert" lists and reports when nothing is found.
std::vector<control_alternative> permanent_pair(const control_scope& scope, const control_request& request);
// "-control OP" between the attractors of the scope's reach, whose regions it reads, for the
// request's pair or every pair when it asks for all (leaving out its "-rmID" attractors). By
// blocks the search honours the request's "-rmPert" lists and reports when nothing is found.
// With the request's bound (by blocks, "-maxpert"): every valid control below it, then those of
// the first level at or above it that has one; one pair only.
void permanent_control(const control_request& request, control_scope& scope);
