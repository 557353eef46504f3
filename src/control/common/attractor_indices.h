#pragma once
// The check that the attractors a control method is asked about exist.
#include "control/common/control_request.h"
#include "utilities/report/attractor_order.h"

// Ends the run with status 1 and "Please check the indices of source and target attractors."
// when there is no attractor.
void require_attractor_indices(const attractor_list& attractors);
// The same also when the source or the target of `pair` lies outside the list.
void require_attractor_pair(const attractor_list& attractors, attractor_pair pair);
// The same for a request: its pair is checked when it asks for one pair.
void require_attractor_indices(const attractor_list& attractors, const control_request& request);

// Ends the run with status 1 and "Please check the indices of source and target attractors.".
[[noreturn]] void reject_attractor_indices();
