// The check that the attractors a control method is asked about exist.
#include "control/common/attractor_indices.h"

#include "utilities/common/stop.h"

namespace {

// A position is inside only from 0 to size minus one: with three attractors, -1 and 3 are both
// rejected.
bool inside(int position, const attractor_list& attractors) {
  return position >= 0 && position < static_cast<int>(attractors.size());
}

}  // namespace

void require_attractor_indices(const attractor_list& attractors) {
  if (attractors.empty()) reject_attractor_indices();
}

void require_attractor_pair(const attractor_list& attractors, attractor_pair pair) {
  require_attractor_indices(attractors);
  // The empty list is rejected first, before any position is read; then the source and the target
  // must each lie inside.
  if (!inside(pair.source, attractors) || !inside(pair.target, attractors)) reject_attractor_indices();
}

// A request for every pair reads no position, so only the list's emptiness is checked; a one-pair
// request also has its pair checked.
void require_attractor_indices(const attractor_list& attractors, const control_request& request) {
  if (request.all_pairs())
    require_attractor_indices(attractors);
  else
    require_attractor_pair(attractors, request.pair());
}

void reject_attractor_indices() {
  stop_with_message("Please check the indices of source and target attractors.");
}
