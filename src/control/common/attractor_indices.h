#pragma once
// The check that the attractors a control method is asked about exist.
#include "utilities/report/attractor_order.h"

// Ends the run with status 1 and "Please check the indices of source and target attractors."
// when there is no attractor or, for one pair (`one_pair`), when the source or target
// position (the "sourceindex" and "targetindex" options) lies outside the list.
void require_attractor_indices(const attractor_list& attractors, bool one_pair);

// Ends the run with status 1 and "Please check the indices of source and target attractors.".
[[noreturn]] void reject_attractor_indices();
