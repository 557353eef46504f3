// Closure analysis of the attractors: basins and the layers between weak and strong basin.
#include "control/basins/closure_computation.h"

#include <climits>
#include <iostream>
#include <string>

#include "utilities/detection/search/move_search.h"
#include "utilities/detection/search/strong_basin.h"
#include "utilities/model/globals.h"

namespace {

double state_count(const BDD& set) { return set.CountMinterm(states_count); }

}  // namespace

BDD closure_weak_basin(const dynamics& d, const BDD& target, const BDD& excluded, const BDD& restriction) {
  if (target.IsZero()) return d.manager()->bddZero();
  std::vector<BDD> layers;  // ends with the empty layer that stopped the search
  backward_search how;
  how.limits = iteration_limits_rule::never;
  how.title_level = INT_MAX;
  how.step_level = INT_MAX;
  how.layers = &layers;
  how.excluded = excluded;
  const BDD found = predecessors(d, target, restriction, how);
  std::cout << "#Iteration for weak basin computation: " << layers.size() - 1 << "\n";
  return found;
}

std::pair<BDD, BDD> closure_basins(const dynamics& network, const BDD& target, const BDD& excluded,
                                   const BDD& restriction) {
  // As for the strong basins: the actions chosen are part of each move, and runs may leave the
  // restriction, so both basins are found in the space the runs from it reach, then narrowed to
  // the restriction.
  const dynamics d = with_state_moves(network);
  const BDD space = basin_space(d, restriction);
  const BDD weak = closure_weak_basin(d, target, excluded, space) | target;
  // Shrink the weak basin by the states with a step out of it until a pass removes nothing.
  BDD kept = weak;
  int passes = 0;
  for (BDD leaving = d.manager()->bddOne(); !leaving.IsZero(); ++passes) {
    const BDD exits = post(d, kept, space, excluded) & !kept;
    leaving = pre(d, exits, space, excluded) & kept;
    kept &= !leaving;
  }
  std::cout << "#Iteration from WB to SB: " << passes << "\n";
  const auto narrowed = [&](const BDD& basin) {
    return space == restriction ? basin : (basin & restriction) | target;
  };
  return {narrowed(weak), narrowed(target | kept)};
}

void closure_layers(const std::pair<BDD, BDD>& basins, const BDD& restriction, const dynamics& d) {
  const BDD& weak = basins.first;
  const BDD& strong = basins.second;
  const BDD between = weak & !strong;
  std::cout << "Size of weak basin = " << state_count(weak) << "\n"
            << "Size of strong basin = " << state_count(strong) << "\n"
            << "Size of weak basin - strong basin = " << state_count(between) << "\n";
  const BDD none = d.manager()->bddZero();
  const auto image = [&](const BDD& set) { return post(d, set, restriction, none); };
  const auto preimage = [&](const BDD& set) { return pre(d, set, restriction, none); };
  BDD previous = image(between) & strong;
  BDD layered = none;
  for (int k = 1; layered != between; ++k) {
    BDD layer = preimage(previous) & between & !layered;
    // A pair whose difference has states with no way into the strong basin: nothing more
    // can be layered.
    if (layer.IsZero()) break;
    // Close the layer under steps that stay in the difference.
    for (BDD grown = image(layer) & between & !layer & !layered; !grown.IsZero();
         grown = image(layer) & between & !layer & !layered)
      layer |= grown;
    layered |= layer;
    previous = layer;
    std::cout << "Layer " << k << ": " << state_count(layer) << "\n";
  }
}

void closure_computation(const BDD& restriction, const dynamics& network, const attractor_list& attractors) {
  // The layers may step out of the restriction into an attractor's states beyond it.
  const dynamics d = with_state_moves(network);
  const BDD space = basin_space(d, restriction);
  for (size_t i = 0; i < attractors.size(); ++i) {
    std::cout << std::string(45, '-') << "\n"
              << "Attractor " << i + 1 << ":\n";
    closure_layers(closure_basins(d, attractors[i], d.manager()->bddZero(), restriction), space, d);
  }
}
