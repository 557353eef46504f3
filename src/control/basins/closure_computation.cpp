// Closure analysis of the attractors: basins and the layers between weak and strong basin.
#include "control/basins/closure_computation.h"

#include <climits>
#include <iostream>
#include <string>

#include "utilities/detection/search/reachability.h"
#include "utilities/detection/search/strong_basin.h"
#include "utilities/model/globals.h"

namespace {

double state_count(const BDD& set) { return set.CountMinterm(states_count); }

// The space the basins within the restriction are taken in: the restriction with every state
// that runs from it reach, by the moves given as pairs of states.
BDD basin_space_of(const BDD& restriction, std::vector<BDD>* v, std::vector<BDD>* pv,
                   const transitions& moves, Cudd* manager) {
  return basin_space(dynamics_over(manager, *v, *pv, moves), restriction);
}

}  // namespace

BDD compute_predecessors_closure(BDD target, BDD excluded, std::vector<BDD>* v, std::vector<BDD>* pv,
                                 const transitions& moves, Cudd* manager, BDD restriction) {
  if (target.IsZero()) return manager->bddZero();
  std::vector<BDD> layers;  // ends with the empty layer that stopped the search
  backward_search how;
  how.limits = iteration_limits_rule::never;
  how.title_level = INT_MAX;
  how.step_level = INT_MAX;
  how.layers = &layers;
  how.excluded = excluded;
  const BDD found = predecessors(dynamics_over(manager, *v, *pv, moves), target, restriction, how);
  std::cout << "#Iteration for weak basin computation: " << layers.size() - 1 << "\n";
  return found;
}

BDD compute_onestep_successors_closure(BDD set, BDD excluded, std::vector<BDD>* v, std::vector<BDD>* pv,
                                       const transitions& moves, Cudd* manager, BDD restriction) {
  return post(dynamics_over(manager, *v, *pv, moves), set, restriction, excluded);
}

BDD compute_onestep_predecessors_closure(BDD set, BDD excluded, std::vector<BDD>* v, std::vector<BDD>* pv,
                                         const transitions& moves, Cudd* manager, BDD restriction) {
  return pre(dynamics_over(manager, *v, *pv, moves), set, restriction, excluded);
}

std::pair<BDD, BDD> compute_basins_closure(BDD target, BDD excluded, std::vector<BDD>* v,
                                           std::vector<BDD>* pv, const transitions& transition_parts,
                                           Cudd* manager, BDD restriction) {
  // As for the strong basins: the actions chosen are part of each move, and runs may leave the
  // restriction, so both basins are found in the space the runs from it reach, then narrowed to
  // the restriction.
  const transitions moves = with_state_moves(dynamics_over(manager, *v, *pv, transition_parts)).moves;
  const BDD space = basin_space_of(restriction, v, pv, moves, manager);
  const BDD weak = compute_predecessors_closure(target, excluded, v, pv, moves, manager, space) | target;
  // Shrink the weak basin by the states with a step out of it until a pass removes nothing.
  BDD kept = weak;
  int passes = 0;
  for (BDD leaving = manager->bddOne(); !leaving.IsZero(); ++passes) {
    const BDD exits =
        compute_onestep_successors_closure(kept, excluded, v, pv, moves, manager, space) & !kept;
    leaving = compute_onestep_predecessors_closure(exits, excluded, v, pv, moves, manager, space) & kept;
    kept &= !leaving;
  }
  std::cout << "#Iteration from WB to SB: " << passes << "\n";
  const auto narrowed = [&](const BDD& basin) {
    return space == restriction ? basin : (basin & restriction) | target;
  };
  return {narrowed(weak), narrowed(target | kept)};
}

void forward_closure(std::pair<BDD, BDD> basins, BDD restriction, std::vector<BDD>* v, std::vector<BDD>* pv,
                     Cudd* manager, const transitions& moves) {
  const BDD& weak = basins.first;
  const BDD& strong = basins.second;
  const BDD between = weak & !strong;
  std::cout << "Size of weak basin = " << state_count(weak) << "\n"
            << "Size of strong basin = " << state_count(strong) << "\n"
            << "Size of weak basin - strong basin = " << state_count(between) << "\n";
  const BDD none = manager->bddZero();
  const auto post = [&](const BDD& set) {
    return compute_onestep_successors_closure(set, none, v, pv, moves, manager, restriction);
  };
  const auto pre = [&](const BDD& set) {
    return compute_onestep_predecessors_closure(set, none, v, pv, moves, manager, restriction);
  };
  BDD previous = post(between) & strong;
  BDD layered = none;
  for (int k = 1; layered != between; ++k) {
    BDD layer = pre(previous) & between & !layered;
    // A pair whose difference has states with no way into the strong basin: nothing more
    // can be layered.
    if (layer.IsZero()) break;
    // Close the layer under steps that stay in the difference.
    for (BDD grown = post(layer) & between & !layer & !layered; !grown.IsZero();
         grown = post(layer) & between & !layer & !layered)
      layer |= grown;
    layered |= layer;
    previous = layer;
    std::cout << "Layer " << k << ": " << state_count(layer) << "\n";
  }
}

void closure_computation(BDD restriction, std::vector<BDD>* v, std::vector<BDD>* pv, Cudd* manager,
                         attractor_list attractors, const transitions& transition_parts) {
  // The layers may step out of the restriction into an attractor's states beyond it.
  const transitions moves = with_state_moves(dynamics_over(manager, *v, *pv, transition_parts)).moves;
  const BDD space = basin_space_of(restriction, v, pv, moves, manager);
  for (size_t i = 0; i < attractors.size(); ++i) {
    std::cout << std::string(45, '-') << "\n"
              << "Attractor " << i + 1 << ":\n";
    const std::pair<BDD, BDD> basins =
        compute_basins_closure(attractors[i], manager->bddZero(), v, pv, moves, manager, restriction);
    forward_closure(basins, space, v, pv, manager, moves);
  }
}
