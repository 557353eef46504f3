// Temporary target control by SCC classes.
#include "control/target/scc_class_target_control.h"

#include <iostream>

#include "control/common/candidate_search.h"
#include "control/basins/attractor_basins.h"
#include "control/basins/block_wise_basin.h"
#include "control/target/target_control_search.h"
#include "utilities/common/bdd_utilities.h"
#include "utilities/common/clock.h"
#include "utilities/common/options.h"
#include "utilities/decomposition/decomposition.h"
#include "utilities/model/globals.h"
#include "utilities/report/set_cover.h"

namespace {

// The current-state bits of the SCCs of one class.
std::vector<BDD> class_bits(const decomposition& blocks, const std::vector<int>& sccs) {
  // Uses each SCC index as the block index of `blocks`, and appends the blocks' current-state
  // variables in SCC order.
  std::vector<BDD> bits;
  for (int scc : sccs)
    bits.insert(bits.end(), blocks.at(scc).own_current.begin(), blocks.at(scc).own_current.end());
  return bits;
}

void print_cube_header(size_t number, const BDD& cube) {
  const std::string rule(48, '=');
  std::cout << std::endl
            << rule << std::endl
            << "Processing cube " << number << " - " << cube.SupportIndices().size() << " support variables"
            << std::endl
            << rule << std::endl;
}

void print_projections(const BDD& cube, const BDD& selfloop_part, const BDD& multi_part) {
  std::cout << "expression of the cube:" << std::endl;
  print_cover(cube);
  std::cout << "projection to single-node-selfloop sccs" << std::endl;
  print_cover(selfloop_part);
  std::cout << "projection to non-single-node sccs" << std::endl;
  print_cover(multi_part);
}

// The nodes of the larger SCCs, SCC after SCC and by name within one, whose bit `part` fixes;
// under the debug switch they are listed with their SCCs.
std::vector<basictype*> candidates(const BDD& part, const decomposition& blocks, const scc_classes& sccs,
                                   const node_name_map& nodes) {
  // Only nodes whose bit the projection fixes can be candidates, so a free node is never tried as
  // a driver.
  const node_set fixed = support_nodes(part);
  std::vector<basictype*> found;
  std::map<std::string, int> scc_of;
  std::set<int> holding;
  for (int scc : sccs[multi_node_sccs]) {
    for (const std::string& name : blocks.at(scc).names) {
      basictype* node = nodes.at(name);
      if (fixed.count(node) == 0) continue;
      found.push_back(node);
      scc_of[name] = scc;
      holding.insert(scc);
    }
  }
  if (control_debug) {
    std::cout << "variables in non-single-node SCCs: " << std::endl;
    for (const auto& [name, scc] : scc_of) std::cout << "variable " << name << " - SCC " << scc << std::endl;
    std::cout << "Indices of non-single-node SCCs: ";
    for (int scc : holding) std::cout << scc << " ";
    std::cout << std::endl;
  }
  return found;
}

}  // namespace

std::vector<control_alternative> scc_class_target(const control_request& request, const control_scope& scope,
                                                  const BDD& target, const scc_classes& sccs,
                                                  const input_classes& inputs, const node_name_map& nodes) {
  const dynamics& network = scope.network();
  return report_target(request, network.state_vars(), [&] {
    Cudd* manager = network.manager();
    const BDD& initial = scope.restriction();
    const BDD basin = target_basin_by_blocks(network, initial, target);
    const BDD region = control_region(network, target, initial);
    const decomposition& blocks = plain_basin_blocks(network);
    std::vector<BDD> trivial = class_bits(blocks, sccs[trivial_sccs]);
    std::vector<BDD> selfloop = class_bits(blocks, sccs[selfloop_sccs]);
    std::vector<BDD> multi = class_bits(blocks, sccs[multi_node_sccs]);
    node_set fixed_input_nodes;
    for (const std::string& name : inputs[fixed_inputs]) fixed_input_nodes.insert(nodes.at(name));
    // `domain` is the constant true, so each control is verified as it is. `best` starts at
    // states_count, the total number of bits, which puts no limit on the first cube. Fixed input
    // nodes are left out of every driver list.
    target_search search{basin, initial, manager->bddOne(), network, true, fixed_input_nodes, states_count,
                         {},    {}};
    // Quantifying the trivial-SCC bits out of the region leaves those nodes free in every cube.
    // Cubes come largest first and are disjoint.
    const std::vector<BDD> cubes = split_cubes(Exists(manager, &trivial, region), manager);
    // The number of support variables of the initial states, which `kept` discounts.
    const int constrained = static_cast<int>(initial.SupportIndices().size());
    for (size_t c = 0; c < cubes.size(); ++c) {
      const BDD& cube = cubes[c];
      // A cube that is no control even with all its values fixed cannot give a smaller one. The
      // loop stops here, and the remaining cubes are never tried.
      if (!is_temporary_control(network, basin, cube, initial, true)) break;
      if (network.settings.verbosity >= 1 || control_debug) print_cube_header(c + 1, cube);
      // Removing the multi-node bits keeps the self-loop values (and any others outside both
      // classes). The next line instead removes the self-loop bits.
      const BDD selfloop_part = Exists(manager, &multi, cube);
      const BDD multi_part = Exists(manager, &selfloop, cube);
      if (control_debug && network.settings.verbosity >= 4)
        print_projections(cube, selfloop_part, multi_part);
      // Self-loop values are always kept, so they count against the bound. For example, best 5, 4
      // support variables and 1 constrained by the initial states give kept 3 and subsets of at
      // most 2 candidates. A negative bound tries nothing.
      const int kept = static_cast<int>(selfloop_part.SupportIndices().size()) - constrained;
      search_cube(&search, {selfloop_part, multi_part, candidates(multi_part, blocks, sccs, nodes), 0,
                            search.best - kept, true});
    }
    return search.found;
  });
}

void scc_class_target_control(const control_request& request, control_scope& scope) {
  // Stops before any target if the setting is unsupported. The classification is computed once and
  // shared by all targets.
  print_temp_target_control_banner();
  const clock_reading start = read_clock();
  const attractor_list& attractors = scope.reach.attractors();
  require_target_control_setting(attractors, scope.network(), request.target_positions(attractors.size()));
  const network_classes classes = reported_classes(scope.restriction(), request.trace);
  for_each_target(request, attractors, start, [&](const control_request& at, const BDD& target) {
    scc_class_target(at, scope, target, classes.sccs, classes.inputs, classes.nodes);
  });
}
