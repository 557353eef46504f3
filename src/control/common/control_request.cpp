// What a control is asked, and the request the options make.
#include "control/common/control_request.h"

#include "control/common/undesired_attractors.h"
#include "utilities/common/options.h"

control_request control_request::for_pair(attractor_pair pair) const {
  // The whole request is copied, including the bound, the undesired lists and the start time; only
  // the pair is replaced.
  control_request at = *this;
  at.pairs.pair = pair;
  return at;
}

bool control_request::sequential() const {
  return method == control_method::sequential_instant || method == control_method::sequential_temporary ||
         method == control_method::sequential_permanent;
}

std::vector<std::size_t> control_request::targets(std::size_t count) const {
  std::vector<std::size_t> found;
  // Every pair and every sequential method read all attractors: with count 3 the result is 0, 1,
  // 2. A one-pair target outside 0 to count-1 gives an empty list.
  if (all_pairs() || sequential()) {
    for (std::size_t k = 0; k < count; ++k) found.push_back(k);
  } else if (pair().target >= 0 && static_cast<std::size_t>(pair().target) < count) {
    found.push_back(static_cast<std::size_t>(pair().target));
  }
  return found;
}

bool control_request::reads_strong_basins() const {
  return method == control_method::temporary || method == control_method::sequential_temporary;
}

std::vector<int> control_request::target_positions(std::size_t count) const {
  // Given target positions take precedence over both the one pair and every pair, and are returned
  // as they are.
  if (pairs.targets) return *pairs.targets;
  // Unlike targets, this returns the pair's target even when it is out of range, leaving the check
  // to the control.
  if (!all_pairs()) return {pair().target};
  std::vector<int> all;
  for (std::size_t k = 0; k < count; ++k) all.push_back(static_cast<int>(k));
  return all;
}

control_request request_from_options(control_method method, bool bounded,
                                     const std::optional<std::string>& perturbation_file,
                                     const std::optional<std::string>& attractor_file) {
  control_request request;
  request.method = method;
  // Any nonzero "allpairs" means every pair; the source and target indices are still read and
  // stored.
  request.pairs = {options["allpairs"] != 0, {options["sourceindex"], options["targetindex"]}};
  // An unbounded control leaves bound empty, whatever "maxpert" holds.
  if (bounded) request.bound = options["maxpert"];
  // Each undesired list is read only when its option is exactly 1 and its file is given; otherwise
  // it stays empty.
  if (options["undesiredAttractorID"] == 1 && attractor_file)
    request.undesired_attractors = extract_undesired_attractor(*attractor_file);
  if (options["undesiredPert"] == 1 && perturbation_file)
    request.undesired_perturbations = read_perturbation_file(*perturbation_file);
  request.trace = options["verbosity"];
  return request;
}
