// The check that the attractors a control method is asked about exist.
#include "control/common/attractor_indices.h"

#include "utilities/common/options.h"
#include "utilities/common/stop.h"

namespace {

bool inside(int position, const attractor_list& attractors) {
  return position >= 0 && position < static_cast<int>(attractors.size());
}

}  // namespace

void require_attractor_indices(const attractor_list& attractors, bool one_pair) {
  const bool valid = !attractors.empty() && (!one_pair || (inside(options["sourceindex"], attractors) &&
                                                           inside(options["targetindex"], attractors)));
  if (!valid) reject_attractor_indices();
}

void reject_attractor_indices() {
  stop_with_message("Please check the indices of source and target attractors.");
}
