// One-step instantaneous control between attractors, for one pair and for all pairs.
#include "control/one_step/instant_control.h"

#include <algorithm>
#include <functional>
#include <iostream>
#include <limits>
#include <string>

#include "control/common/all_pairs_report.h"
#include "control/common/attractor_indices.h"
#include "control/basins/attractor_reach.h"
#include "control/common/undesired_attractors.h"
#include "control/common/undesired_perturbations.h"
#include "control/common/control_report.h"
#include "control/common/pair_parts.h"
#include "control/common/driver_nodes.h"
#include "control/one_step/merged_instant_control.h"
#include "utilities/common/clock.h"
#include "utilities/decomposition/decomposition_setup.h"
#include "utilities/model/domains.h"

namespace {

const char* const no_path = "There does not exist any path satisfying the constraints.";
const int no_trace = std::numeric_limits<int>::max();

void print_pair(int source, int target) {
  std::cout << "source - " << source + 1 << " target - " << target + 1 << std::endl;
}

void print_names(const node_set& nodes) {
  for (basictype* node : nodes) std::cout << node->get_name() << " ";
  std::cout << std::endl;
}

// Prints every alternative of the region at the least distance from the source, or,
// for an empty region, `empty_lines` empty lines and the no-path text. Returns the distance,
// 0 when there is no alternative.
int report_alternatives(const dynamics& network, const BDD& region, const BDD& source, int empty_lines) {
  const std::vector<BDD>* v = &network.state_vars();
  if (region.IsZero()) {
    std::cout << std::string(empty_lines, '\n') << no_path << std::endl << std::endl;
    return 0;
  }
  int distance = static_cast<int>(v->size());
  const std::vector<control_alternative> alternatives =
      compute_driver_nodes_all(network.manager(), region, source, v, &distance);
  if (alternatives.empty()) {
    print_no_control();
    return 0;
  }
  print_control_result(alternatives, v);
  return distance;
}

// The region of a block-wise pair: the basin, narrowed by the "-rmPert" file when the request has
// one.
BDD allowed_region(const BDD& basin, const BDD& source, bdd_parameters* params,
                   const control_request& request) {
  if (!request.undesired_perturbations) return basin;
  return basin & allowed_perturbations(source, params, *request.undesired_perturbations, request.trace);
}

// Each target's basin, computed when a pair first needs it and kept for the later sources,
// since it depends on the target alone. The search traces its layers (above verbosity 1) when it
// runs, for the first pair of each target.
class basin_cache {
 public:
  basin_cache(size_t n, std::function<BDD(int)> compute)
      : basins_(n), known_(n, false), compute_(std::move(compute)) {}
  BDD of(int target) {
    if (!known_[target]) {
      basins_[target] = compute_(target);
      known_[target] = true;
    }
    return basins_[target];
  }

 private:
  std::vector<BDD> basins_;
  std::vector<bool> known_;
  std::function<BDD(int)> compute_;
};

// The ordered pairs of distinct attractors, sources in the outer loop, without the pairs that
// touch a left-out position; each pair's seconds go to the time table and the count that
// `run` returns to the count table, then the summary follows.
// `trailer` follows every pair's time line, and the End-control banner the summary at `verbosity`
// above 0.
void run_all_pairs(int n, const std::vector<int>& left_out, const std::string& trailer, int verbosity,
                   const std::function<int(int, int)>& run) {
  pair_times times = make_pair_times(n);
  pair_counts counts = make_pair_counts(n);
  const clock_reading start = read_clock();
  run_pairs_as_parts(
      n, left_out, run,
      [&](float seconds) {
        std::cout << "execution time of control=" << seconds << " seconds" << std::endl << trailer;
      },
      &times, &counts);
  print_all_pairs_summary(times, counts, seconds_since(start), true);
  print_end_control_banner(verbosity);
}

void print_time_line(const clock_reading& start) {
  std::cout << "execution time of control  = " << seconds_since(start) << " seconds" << std::endl
            << std::endl;
}

void print_instant_stc_global_banner() {
  std::cout << std::endl
            << "====== ONE-STEP INSTANTANEOUS SOURCE-TARGET CONTROL (GLOBAL) ======" << std::endl;
}

void print_instant_stc_decomp_banner() {
  std::cout << std::endl
            << "====== ONE-STEP INSTANTANEOUS SOURCE-TARGET CONTROL (DECOMP) ======" << std::endl;
}

// The basin over the whole network; the drivers that move every state of the source, with their
// trace lines at `trace` 1 and above.
void instant_control_global(attractor_reach& reach, attractor_pair pair, int trace) {
  const dynamics& network = reach.network();
  const attractor_list& attractors = reach.attractors();
  require_attractor_pair(attractors, pair);
  print_instant_stc_global_banner();
  const clock_reading start = read_clock();
  const int s = pair.source, t = pair.target;
  const BDD basin = attractor_strong_basin(reach, t, false);
  BDD reached = network.manager()->bddOne();
  const node_set drivers =
      compute_driver_nodes(network.manager(), basin, attractors[s], &reached, &network.state_vars(), trace);
  print_pair_control(s, t, drivers, !reached.IsZero());
  print_time_line(start);
}

// The basin block by block, narrowed by the request's "-rmPert" lists when it has them; every
// alternative at the least distance from the source of the request's pair.
void instant_control_blocks(attractor_reach& reach, const control_request& request, bdd_parameters* params) {
  const dynamics& network = reach.network();
  const attractor_list& attractors = reach.attractors();
  require_attractor_pair(attractors, request.pair());
  print_instant_stc_decomp_banner();
  const clock_reading start = read_clock();
  const int s = request.pair().source, t = request.pair().target;
  std::cout << std::endl;
  print_pair(s, t);
  const BDD basin = attractor_strong_basin(reach, t, true);
  const BDD region = allowed_region(basin, attractors[s], params, request);
  report_alternatives(network, region, attractors[s], 2);
  print_time_line(start);
}

// Every ordered pair of distinct attractors, from one state of the source, then the tables of
// times and driver counts, and at `trace` above 0 the End-control banner.
void instant_control_global_all_pairs(attractor_reach& reach, int trace) {
  const dynamics& network = reach.network();
  const attractor_list& attractors = reach.attractors();
  require_attractor_indices(attractors);
  print_instant_stc_global_banner();
  Cudd* manager = network.manager();
  const std::vector<BDD>* v = &network.state_vars();
  basin_cache basins(attractors.size(), [&](int j) { return attractor_strong_basin(reach, j, false); });
  run_all_pairs(
      static_cast<int>(attractors.size()), {}, std::string(43, '-') + "\n", trace, [&](int i, int j) {
        const BDD source = source_state(attractors[i], *v);
        BDD reached = manager->bddOne();
        const node_set drivers = compute_driver_nodes(manager, basins.of(j), source, &reached, v, trace);
        std::cout << std::endl;
        print_pair(i, j);
        if (reached.IsZero()) {
          print_no_control();
          return 0;
        }
        std::cout << "The number of driver nodes is: " << drivers.size() << std::endl;
        std::cout << "All the driver nodes are: " << std::endl;
        print_names(drivers);
        return static_cast<int>(drivers.size());
      });
}

// The same block by block, leaving out the request's "-rmID" attractors and narrowing each basin by
// its "-rmPert" lists, when it has them.
void instant_control_blocks_all_pairs(attractor_reach& reach, const control_request& request,
                                      bdd_parameters* params) {
  const dynamics& network = reach.network();
  const attractor_list& attractors = reach.attractors();
  require_attractor_indices(attractors);
  print_instant_stc_decomp_banner();
  std::vector<int> left_out;
  if (request.undesired_attractors) {
    left_out = *request.undesired_attractors;
    print_undesired_attractor_ids(left_out);
  }
  basin_cache basins(attractors.size(),
                     [&](int j) { return attractor_strong_basin(reach, j, true, no_trace); });
  run_all_pairs(static_cast<int>(attractors.size()), left_out, "", request.trace, [&](int i, int j) {
    const BDD source = source_state(attractors[i], network.state_vars());
    const BDD basin = basins.of(j);
    std::cout << std::endl << std::string(39, '-') << std::endl;
    print_pair(i, j);
    const BDD region = allowed_region(basin, source, params, request);
    return report_alternatives(network, region, source, 1);
  });
}

}  // namespace

void instant_control(const control_request& request, control_scope& scope) {
  attractor_reach& reach = scope.reach;
  if (scope.merged_blocks)
    instant_control_merged(scope.restriction(), scope.network(), reach.attractors(), merge_groups);
  else if (request.all_pairs() && scope.by_blocks)
    instant_control_blocks_all_pairs(reach, request, scope.record);
  else if (request.all_pairs())
    instant_control_global_all_pairs(reach, request.trace);
  else if (scope.by_blocks)
    instant_control_blocks(reach, request, scope.record);
  else
    instant_control_global(reach, request.pair(), request.trace);
}
