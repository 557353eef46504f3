// One-step temporary source-target control.
#include "control/one_step/temporary_control.h"

#include "control/basins/attractor_reach.h"
#include "control/one_step/one_step_control.h"

namespace {

const char* const global_banner = "====== ONE-STEP TEMPORARY SOURCE-TARGET CONTROL (GLOBAL) ======";
const char* const decomp_banner = "====== ONE-STEP TEMPORARY SOURCE-TARGET CONTROL (DECOMP) ======";
const char* const bounded_banner =
    "====== ONE-STEP TEMPORARY SOURCE-TARGET CONTROL (DECOMP) WITH LIMIT ======";

// The temporary test towards attractor `target`, its strong basin read off the run's reach.
control_test_maker temporary_test_among(int target) {
  // The state argument is ignored. The target's basin is read from the scope's reach each time a
  // test is made, by blocks or globally according to `scope.by_blocks`.
  return [target](const control_scope& scope, const BDD&) {
    const BDD basin = attractor_strong_basin(scope.reach, target, scope.by_blocks);
    return temporary_test_in_basin(scope, basin);
  };
}

}  // namespace

control_test temporary_test_in_basin(const control_scope& scope, const BDD& basin) {
  // The lambda captures the scope and the basin by copy, so the test does not depend on the
  // caller's locals once it is returned.
  return [scope, basin](const std::vector<control_alternative>& level) {
    std::vector<char> valid(level.size(), 0);
    std::vector<size_t> held;
    std::vector<BDD> controls;
    const dynamics& network = scope.network();
    for (size_t k = 0; k < level.size(); ++k) {
      const auto& [cube, drivers] = level[k];
      // A cube that already meets the basin is valid without holding anything. It is marked, and
      // its drivers are never switched.
      if (!(cube & basin).IsZero()) {
        valid[k] = 1;
        continue;
      }
      // These are the states with the drivers set to their switched values. If none of them lie in
      // the basin, the candidate is left invalid and is not tried held.
      const BDD switched = driver_values(network.manager(), cube, drivers, &network.state_vars());
      if ((basin & switched).IsZero()) continue;
      // `held` and `controls` stay parallel: `controls[i]` is the switched set of
      // `level[held[i]]`.
      held.push_back(k);
      controls.push_back(switched);
    }
    // Only the indices in `held` are decided here. Entries marked at the meets-basin step keep
    // their 1.
    decide_by_held_basins(scope, level, held, controls, basin, true, &valid);
    return valid;
  };
}

std::vector<control_alternative> temporary_pair(const control_scope& scope, const control_request& request) {
  const attractor_pair& pair = request.pair();
  if (scope.by_blocks)
    print_pair_header(request.all_pairs(), false, pair);
  else
    print_pair_header(!request.all_pairs(), true, pair);
  // The test is built for this pair's target only, so each pair of an all-pairs run gets its own
  // basin.
  return search_pair(scope, request, temporary_test_among(pair.target), scope.by_blocks);
}

void temporary_control(const control_request& request, control_scope& scope) {
  // With a bound, only the request's own pair is searched. The all-pairs loop below is skipped.
  if (request.bound) {
    drive_bounded_control(bounded_banner, "execution time for control", scope, request,
                          temporary_test_among(request.pair().target));
    return;
  }
  // The lambda refers to `scope` and `request` by reference. It is only called during
  // drive_one_step_control below, while both are alive.
  auto search = [&](attractor_pair pair) { return temporary_pair(scope, request.for_pair(pair)); };
  drive_one_step_control(
      {scope.by_blocks ? decomp_banner : global_banner, search, nullptr, true, &scope.network().state_vars()},
      scope.reach, request);
}
