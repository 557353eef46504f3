// What the temporary and the permanent one-step controls share.
#include "control/one_step/one_step_control.h"

#include <algorithm>
#include <climits>
#include <iostream>
#include <memory>

#include "control/basins/attractor_reach.h"
#include "control/common/all_pairs_report.h"
#include "control/common/attractor_indices.h"
#include "control/common/control_report.h"
#include "control/common/pair_parts.h"
#include "control/common/undesired_attractors.h"
#include "control/common/undesired_perturbations.h"
#include "utilities/common/clock.h"
#include "utilities/encoding/hold_variables.h"

void decide_by_held_basins(const control_scope& scope, const std::vector<control_alternative>& level,
                           const std::vector<size_t>& positions, const std::vector<BDD>& controls,
                           const BDD& target, bool basin_target, std::vector<char>* valid) {
  // With no positions nothing is searched and *valid is left as the caller had it.
  if (positions.empty()) return;
  const dynamics& network = scope.network();
  Cudd* manager = network.manager();
  const std::vector<BDD>& v = network.state_vars();
  const std::vector<BDD>& held = network.hold_variables();
  // Each control is the point of the bits it holds with the values it holds them at.
  std::vector<BDD> held_controls, cubes;
  for (size_t k = 0; k < positions.size(); ++k) {
    held_controls.push_back(hold_point(manager, held, controls[k], v) & controls[k]);
    // The candidate's cube narrowed to its own held point, so meeting the basin speaks for this
    // candidate alone and not for another held at other values.
    cubes.push_back(level[positions[k]].first & held_controls.back());
  }
  // met has one entry per control, in the order of positions; a zero entry leaves the candidate's
  // validity untouched, so entries are only ever set, never cleared.
  const std::vector<char> met =
      held_basins_meet(network, target, scope.restriction(), held_controls, cubes, basin_target);
  for (size_t k = 0; k < positions.size(); ++k)
    if (met[k] != 0) (*valid)[positions[k]] = 1;
}

held_decision decide_per_level(const control_scope& scope, const BDD& target, bool basin_target) {
  // Scope, target and flag are captured by value, so the decider stays usable after the caller's
  // values are gone.
  return [scope, target, basin_target](const std::vector<control_alternative>& level,
                                       const std::vector<size_t>& positions, const std::vector<BDD>& controls,
                                       std::vector<char>* valid) {
    decide_by_held_basins(scope, level, positions, controls, target, basin_target, valid);
  };
}

void family_policy::level_took(double seconds) {
  // Total and count together give the mean level cost that family_took divides by.
  level_seconds_ += seconds;
  ++levels_;
}

void family_policy::family_took(double seconds) {
  // A level's cost is not known before the first level searched: the prior stays.
  if (levels_ > 0 && level_seconds_ > 0) ratio_ = seconds / (level_seconds_ / levels_);
}

held_decision decide_by_family(const control_scope& scope, const BDD& target,
                               const std::function<BDD()>& family, bool basin_target,
                               const std::shared_ptr<family_policy>& policy) {
  // The held basin over the family once searched.
  auto basin = std::make_shared<BDD>();
  return [scope, target, family, basin_target, policy, basin](
             const std::vector<control_alternative>& level, const std::vector<size_t>& positions,
             const std::vector<BDD>& controls, std::vector<char>* valid) {
    if (positions.empty()) return;
    const dynamics& network = scope.network();
    // A null node means the family has not been searched yet; once it has, neither this branch nor
    // the policy is reached again.
    if (basin->getNode() == nullptr) {
      const clock_reading start = read_clock();
      // While the family does not pay, this level is decided on its own and its time feeds the
      // mean level cost the ratio rests on.
      if (policy && !policy->family_pays()) {
        decide_by_held_basins(scope, level, positions, controls, target, basin_target, valid);
        policy->level_took(seconds_since(start));
        return;
      }
      *basin = held_basin_of_family(network, target, scope.restriction(), family(), basin_target);
      if (policy) policy->family_took(seconds_since(start));
    }
    const std::vector<BDD>& held = network.hold_variables();
    // Each candidate is read off the stored basin by intersection, with no further search.
    for (size_t k = 0; k < positions.size(); ++k) {
      const BDD cube =
          level[positions[k]].first & hold_point(network.manager(), held, controls[k], network.state_vars());
      if (!(cube & *basin).IsZero()) (*valid)[positions[k]] = 1;
    }
  };
}

namespace {

// The attractors of the "-rmID" file, when the request has one, listed as the all-pairs loop
// reports them.
std::vector<int> listed_undesired_attractors(const control_request& request) {
  // Without a "-rmID" list nothing is printed and no attractor is left out.
  if (!request.undesired_attractors) return {};
  print_undesired_attractor_ids(*request.undesired_attractors);
  return *request.undesired_attractors;
}

void run_all_pairs(const one_step_driver& driver, int count, const control_request& request,
                   const clock_reading& start) {
  pair_times seconds = make_pair_times(count);
  pair_counts drivers = make_pair_counts(count);
  const std::vector<int> undesired = listed_undesired_attractors(request);
  run_pairs_as_parts(
      count, undesired,
      [&](int i, int j) {
        const attractor_pair pair{i, j};
        if (driver.pair_header) driver.pair_header(pair);
        const std::vector<control_alternative> found = driver.search(pair);
        print_control_result(found, driver.v);
        return found.empty() ? 0 : static_cast<int>(found.front().second.size());
      },
      [](float pair_seconds) {
        std::cout << "execution time for control = " << pair_seconds << " seconds\n" << std::endl;
      },
      &seconds, &drivers);
  // The total counts from the request's start, not from the first pair.
  print_all_pairs_summary(seconds, drivers, seconds_since(start), true);
}

}  // namespace

std::vector<control_alternative> search_pair(const control_scope& scope, const control_request& request,
                                             const control_test_maker& make_test, bool constrained,
                                             distance_bound farthest_of) {
  const attractor_list& attractors = scope.reach.attractors();
  const attractor_pair& pair = request.pair();
  const BDD source = attractors[pair.source];
  const BDD target = attractors[pair.target];
  // The target's region bounds where candidates are looked for; the pair's test is built before
  // any narrowing.
  BDD region = attractor_region(scope.reach, pair.target);
  const control_test valid = make_test(scope, target);
  if (constrained && request.undesired_perturbations) {
    region &= allowed_perturbations(source, scope.record, *request.undesired_perturbations, request.trace);
    // An emptied region ends the pair before any level is searched, so no test is run.
    if (region.IsZero()) {
      print_no_control();
      return {};
    }
  }
  // Without a distance function every level may be searched.
  const int farthest = farthest_of ? farthest_of(source, target, &scope.network().state_vars()) : INT_MAX;
  std::vector<control_alternative> found =
      search_control_levels(scope.network().manager(), region, source, &scope.network().state_vars(),
                            request.bound.value_or(0), valid, nullptr, farthest);
  // Unconstrained searches print nothing here when empty; the caller's result printing reports
  // them.
  if (constrained && found.empty()) print_no_control();
  return found;
}

void print_pair_header(bool dashes, bool empty_line, attractor_pair pair) {
  if (dashes) std::cout << std::string(43, '-') << "\n";
  if (empty_line) std::cout << "\n";
  std::cout << "source - " << pair.source + 1 << " target - " << pair.target + 1 << std::endl;
}

void drive_one_step_control(const one_step_driver& driver, const attractor_reach& reach,
                            const control_request& request) {
  const attractor_list& attractors = reach.attractors();
  // Ends the run before the banner when the attractors or the named pair do not fit.
  require_attractor_indices(attractors, request);
  std::cout << "\n" << driver.banner << "\n" << std::endl;
  // Timing from the request's start means one pair's time line also covers the banner and what
  // preceded the search.
  const clock_reading start = request.start();
  if (!request.all_pairs()) {
    if (driver.pair_header) driver.pair_header(request.pair());
    print_control_result(driver.search(request.pair()), driver.v);
    std::cout << "execution time for control = " << seconds_since(start) << " seconds\n" << std::endl;
  } else {
    run_all_pairs(driver, static_cast<int>(attractors.size()), request, start);
  }
  // The permanent driver passes false, so it never prints this banner.
  if (driver.end_line) print_end_control_banner(request.trace);
}

void drive_bounded_control(const std::string& banner, const std::string& time_label,
                           const control_scope& scope, const control_request& request,
                           const control_test_maker& make_test, distance_bound farthest_of) {
  require_attractor_pair(scope.reach.attractors(), request.pair());
  std::cout << "\n" << banner << "\n" << std::endl;
  const clock_reading start = request.start();
  // Passing false means even a by-blocks scope gets no "-rmPert" narrowing and no no-path message
  // here.
  const std::vector<control_alternative> found = search_pair(scope, request, make_test, false, farthest_of);
  // Unlike drive_one_step_control, the header comes after the search, just before the results.
  print_pair_header(false, true, request.pair());
  print_control_result(found, &scope.network().state_vars());
  std::cout << time_label << " = " << seconds_since(start) << " seconds\n" << std::endl;
}
