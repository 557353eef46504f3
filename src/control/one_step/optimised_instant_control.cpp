// One-step instantaneous control by blocks that skips the blocks where the source agrees.
#include "control/one_step/optimised_instant_control.h"

#include <iostream>
#include <optional>

#include "control/common/all_pairs_report.h"
#include "control/common/attractor_indices.h"
#include "control/basins/block_wise_basin.h"
#include "control/common/control_report.h"
#include "control/common/driver_nodes.h"
#include "utilities/common/bdd_utilities.h"
#include "utilities/common/clock.h"

namespace {

// What every pair of one call shares: the run's sets and the blocks, read once, and the trace
// level of the drivers' lines.
class optimised_control {
 public:
  optimised_control(const BDD& initial_states, const dynamics& network, int trace)
      : initial_states(initial_states), network(network), blocks(plain_basin_blocks(network)), trace(trace) {}

  // The drivers that move `source` (one state) into the target's basin, built block by block
  // as block_wise_basin does with free ancestors, except on the blocks where the target's
  // values on the block and its regulating parents lie inside the source's: there the basin
  // takes those values without a search. *reached becomes false when no basin state is in
  // reach of the source (the drivers are then none).
  node_set drivers(const BDD& source, const BDD& target, bool* reached) {
    basin_walk_variant variant;
    variant.free_ancestors = true;
    variant.projected_restriction = true;
    variant.start_lines = false;
    variant.settled = [&](int b) -> std::optional<BDD> {
      const BDD target_part = on_block(b, target);
      if ((target_part & !on_block(b, source)).IsZero()) return target_part;
      return std::nullopt;
    };
    const BDD basin = block_wise_basin(network, target, blocks, 2, initial_states,
                                       network.manager()->bddOne(), {}, variant);
    BDD cube = network.manager()->bddOne();
    const node_set found =
        compute_driver_nodes(network.manager(), basin, source, &cube, &network.state_vars(), trace);
    *reached = !cube.IsZero();
    return found;
  }

 private:
  // A set projected onto block b's nodes and the parent nodes that regulate it.
  BDD on_block(int b, const BDD& set) { return blocks.at(b).space->moves_on(set); }

  BDD initial_states;
  dynamics network;
  decomposition blocks;
  int trace;
};

// The banner, the pair's drivers as print_control_result reports one pair, the time line and the
// End control banner.
void one_pair(const control_request& request, const control_scope& scope) {
  const attractor_list& attractors = scope.reach.attractors();
  const std::vector<BDD>& v = scope.network().state_vars();
  const attractor_pair& pair = request.pair();
  require_attractor_pair(attractors, pair);
  std::cout << "====== ONE-STEP INSTANTANEOUS SOURCE-TARGET CONTROL(OPT-DECOMP) ======" << std::endl
            << std::endl;
  optimised_control control(scope.restriction(), scope.network(), request.trace);
  const clock_reading start = read_clock();
  const int p = pair.source, q = pair.target;
  bool reached = true;
  const node_set drivers = control.drivers(source_state(attractors[p], v), attractors[q], &reached);
  print_pair_control(p, q, drivers, reached);
  std::cout << "execution time of control  = " << seconds_since(start) << " seconds" << std::endl;
  print_end_control_banner(request.trace);
}

// Every ordered pair of distinct attractors, then the tables of seconds and driver counts.
void every_pair(const control_request& request, const control_scope& scope) {
  const attractor_list& attractors = scope.reach.attractors();
  const std::vector<BDD>& v = scope.network().state_vars();
  require_attractor_indices(attractors);
  std::cout << "======================== Start control (asy-opt-decomp-source-target-control) "
               "==============================="
            << std::endl
            << std::endl;
  optimised_control control(scope.restriction(), scope.network(), request.trace);
  const int n = static_cast<int>(attractors.size());
  pair_times times = make_pair_times(n);
  pair_counts counts = make_pair_counts(n);
  const clock_reading start = read_clock();
  for (int i = 0; i < n; ++i)
    for (int j = 0; j < n; ++j) {
      if (i == j) continue;
      const clock_reading pair_start = read_clock();
      bool reached = true;
      counts[i][j] =
          static_cast<int>(control.drivers(source_state(attractors[i], v), attractors[j], &reached).size());
      times[i][j] = static_cast<float>(seconds_since(pair_start));
    }
  print_all_pairs_summary(times, counts, seconds_since(start), false);
  print_end_control_banner(request.trace);
}

}  // namespace

void optimised_instant_control(const control_request& request, control_scope& scope) {
  if (request.all_pairs())
    every_pair(request, scope);
  else
    one_pair(request, scope);
}
