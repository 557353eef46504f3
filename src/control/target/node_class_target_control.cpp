// Temporary target control by node classes.
#include "control/target/node_class_target_control.h"

#include "control/common/candidate_search.h"
#include "control/target/node_classes.h"
#include "control/basins/attractor_basins.h"
#include "control/target/target_control_search.h"
#include "utilities/common/bdd_utilities.h"
#include "utilities/common/clock.h"
#include "utilities/common/stop.h"
#include "utilities/decomposition/block_variables.h"

namespace {

// Marks every cube after `index` that lies inside one of the controls.
void cover(const std::vector<BDD>& cubes, size_t index, const std::vector<BDD>& controls,
           std::vector<bool>* covered) {
  // A later cube is covered when it is not empty and lies wholly inside a control. Earlier cubes
  // are left alone, since the loop in node_class_controls has passed them.
  for (size_t later = index + 1; later < cubes.size(); ++later)
    for (const BDD& control : controls)
      if (!cubes[later].IsZero() && (cubes[later] - control).IsZero()) (*covered)[later] = true;
}

}  // namespace

// Walks the region's cubes in order. Each uncovered cube is split into its free-input part and its
// non-input part, whose support nodes become the fixed drivers, and is searched as one candidate.
// The controls found cover later cubes inside them, which are then skipped. Alternatives
// accumulate in the search over all cubes, and the tried list starts from *tried.
std::vector<control_alternative> node_class_controls(const dynamics& network, const BDD& region,
                                                     const BDD& basin, const BDD& initial,
                                                     const node_set& free_input_nodes,
                                                     const node_set& non_input_nodes,
                                                     std::vector<BDD>* tried) {
  // The best size starts at the number of network nodes, so the first cube's bound comes only from
  // the network's size.
  target_search search{basin,  initial, initial, network, false, {}, static_cast<int>(network_nodes().size()),
                       *tried, {}};
  const std::vector<BDD>& v = network.state_vars();
  const std::vector<BDD>& pv = network.next_state_vars();
  const std::vector<BDD> cubes = compute_cubes(region, network.manager());
  std::vector<bool> covered(cubes.size(), false);
  const int first_size = free_input_nodes.empty() ? 1 : 0;
  const state_space free_inputs = space_of(free_input_nodes, v, pv);
  const state_space non_inputs = space_of(non_input_nodes, v, pv);
  for (size_t i = 0; i < cubes.size(); ++i) {
    if (covered[i]) continue;
    const BDD free_part = free_inputs.states_on(cubes[i]);
    const BDD chosen = non_inputs.states_on(cubes[i]);
    const node_set fixed = support_nodes(chosen);
    // Counts the BDD variables in the free part's support.
    const int kept = static_cast<int>(free_part.SupportIndices().size());
    const std::vector<BDD> controls = search_cube(
        &search, {free_part, chosen, {fixed.begin(), fixed.end()}, first_size, search.best - kept, false});
    cover(cubes, i, controls, &covered);
  }
  *tried = search.tried;
  return search.found;
}

std::vector<control_alternative> node_class_target(const control_request& request, const control_scope& scope,
                                                   const BDD& target, const node_set& free_input_nodes,
                                                   const node_set& non_input_nodes) {
  const dynamics& network = scope.network();
  return report_target(request, network.state_vars(), [&] {
    const BDD& initial = scope.restriction();
    // The target's basin and control region, both taken within the scope's restriction.
    const BDD basin = target_basin_by_blocks(network, initial, target);
    const BDD region = control_region(network, target, initial);
    // The controls are verified over the relation alone, without the network agent's protocol.
    std::vector<BDD> tried;
    return node_class_controls(network.with(network.moves.with_protocol(BDD())), region, basin, initial,
                               free_input_nodes, non_input_nodes, &tried);
  });
}

void node_class_target_control(const control_request& request, control_scope& scope) {
  print_temp_target_control_banner();
  const clock_reading start = read_clock();
  const attractor_list& attractors = scope.reach.attractors();
  // With one attractor there is no other target, so stop_with_message is called with 0.
  if (attractors.size() == 1) stop_with_message("There is only one attractor. ", 0);
  require_target_control_setting(attractors, scope.network(), request.target_positions(attractors.size()));
  node_set free_input_nodes, trivial_nodes, non_input_nodes;
  node_name_map nodes;
  // The nodes of the restriction are classified once and serve every target.
  classify_nodes(scope.restriction(), &free_input_nodes, &trivial_nodes, &non_input_nodes, &nodes);
  // Each target of the request is searched in turn with the same node classes.
  for_each_target(request, attractors, start, [&](const control_request& at, const BDD& target) {
    node_class_target(at, scope, target, free_input_nodes, non_input_nodes);
  });
}
