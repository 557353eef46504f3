// Temporary target control by node classes.
#include "control/target/node_class_target_control.h"

#include "utilities/common/options.h"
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
  for (size_t later = index + 1; later < cubes.size(); ++later)
    for (const BDD& control : controls)
      if (!cubes[later].IsZero() && (cubes[later] - control).IsZero()) (*covered)[later] = true;
}

}  // namespace

std::vector<control_alternative> compute_temporary_target_control(BDD region, BDD basin, BDD initial,
                                                                  std::vector<BDD>* v, std::vector<BDD>* pv,
                                                                  Cudd* manager, const transitions& moves,
                                                                  const node_set& free_input_nodes,
                                                                  const node_set& non_input_nodes,
                                                                  std::vector<BDD>* tried) {
  target_search search{basin,
                       initial,
                       initial,
                       entry_dynamics(manager, *v, *pv, moves),
                       false,
                       {},
                       static_cast<int>(network_nodes().size()),
                       *tried,
                       {}};
  const std::vector<BDD> cubes = compute_cubes(region, manager);
  std::vector<bool> covered(cubes.size(), false);
  const int first_size = free_input_nodes.empty() ? 1 : 0;
  const state_space free_inputs = space_of(free_input_nodes, *v, *pv);
  const state_space non_inputs = space_of(non_input_nodes, *v, *pv);
  for (size_t i = 0; i < cubes.size(); ++i) {
    if (covered[i]) continue;
    const BDD free_part = free_inputs.states_on(cubes[i]);
    const BDD chosen = non_inputs.states_on(cubes[i]);
    const node_set fixed = support_nodes(chosen);
    const int kept = static_cast<int>(free_part.SupportIndices().size());
    const std::vector<BDD> controls = search_cube(
        &search, {free_part, chosen, {fixed.begin(), fixed.end()}, first_size, search.best - kept, false});
    cover(cubes, i, controls, &covered);
  }
  *tried = search.tried;
  return search.found;
}

namespace {

// The controls towards the target at `position`, reported (report_target).
std::vector<control_alternative> node_class_target(int position, bool timed, BDD target, BDD initial,
                                                   std::vector<BDD>* v, std::vector<BDD>* pv,
                                                   std::vector<BDD>* protocols, Cudd* manager,
                                                   const transitions& moves, const node_set& free_input_nodes,
                                                   const node_set& non_input_nodes) {
  return report_target(
      [&] {
        const dynamics network = entry_dynamics(manager, *v, *pv, with_network_protocol(moves, protocols));
        const BDD basin = target_basin_by_blocks(network, initial, target);
        const BDD region = control_region(network, target, initial);
        std::vector<BDD> tried;
        return compute_temporary_target_control(region, basin, initial, v, pv, manager, moves,
                                                free_input_nodes, non_input_nodes, &tried);
      },
      v, position, timed);
}

}  // namespace

std::vector<control_alternative> temporary_target_control_onepair(BDD target, BDD initial,
                                                                  std::vector<BDD>* v, std::vector<BDD>* pv,
                                                                  std::vector<BDD>* protocols, Cudd* manager,
                                                                  const transitions& moves,
                                                                  const node_set& free_input_nodes,
                                                                  const node_set& non_input_nodes) {
  return node_class_target(options["targetindex"], options["allpairs"] == 1, target, initial, v, pv,
                           protocols, manager, moves, free_input_nodes, non_input_nodes);
}

void temporary_target_control(BDD initial, attractor_list attractors, std::vector<BDD>* v,
                              std::vector<BDD>* pv, std::vector<BDD>* protocols, Cudd* manager,
                              const transitions& moves) {
  print_temp_target_control_banner();
  const clock_reading start = read_clock();
  if (attractors.size() == 1) stop_with_message("There is only one attractor. ", 0);
  const target_choice choice = targets_of_options(attractors);
  require_target_control_setting(attractors, entry_dynamics(manager, *v, *pv, moves), choice);
  node_set free_input_nodes, trivial_nodes, non_input_nodes;
  node_name_map nodes;
  classify_nodes(initial, &free_input_nodes, &trivial_nodes, &non_input_nodes, &nodes);
  for_each_target(attractors, choice, start, [&](int position, const BDD& target) {
    node_class_target(position, choice.timed, target, initial, v, pv, protocols, manager, moves,
                      free_input_nodes, non_input_nodes);
  });
}
