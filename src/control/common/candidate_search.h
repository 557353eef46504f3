#pragma once
// The search for one-step controls by distance levels (distances as driver_nodes.h counts
// them), shared by the temporary and the permanent control: the states the source may be
// switched to are taken level by level, at increasing distance from the source, and every
// candidate of a level is put to a validity test that each control supplies.
#include <climits>
#include <functional>
#include <vector>

#include "control/common/driver_nodes.h"
#include "dd/dd.h"
#include "utilities/encoding/dynamics.h"

// Whether switching the source into each candidate's cube, its driver nodes then held as the
// control requires, leads into the target: one entry per candidate of a level, decided for the
// whole level at once.
using control_test = std::function<std::vector<char>(const std::vector<control_alternative>& level)>;

// The states of `restriction` from which `target` can be reached under the network's free
// dynamics, and the target itself: where the source may usefully be switched to. Above verbosity 1
// the search that finds it prints its progress. A run's controls read it off the reach of its
// attractors (attractor_reach::region), which finds it once per attractor.
BDD control_region(const dynamics& network, const BDD& target, const BDD& restriction);

// The values that `set` gives the driver nodes: `set` with every current-state variable
// quantified except the bits of the drivers.
BDD driver_values(Cudd* manager, const BDD& set, const node_set& drivers, const std::vector<BDD>* v);

// Takes the cubes of `region` at the least distance from `source`
// (compute_driver_nodes_all), tests them and keeps the valid ones in the order found, then
// removes the level's cubes from the region and goes on to the next distance. Ends after the
// first level at a distance of at least `bound` that has a valid candidate, or when the region
// runs out: with bound 0, all valid candidates of the first level that has one; with a larger
// bound, also every valid candidate below it. Levels at a distance above `max_distance` are
// not searched. The distance of the last level found goes to *distance when given (0 when no
// level was found), and the region's states of no level searched to *left: a later search from
// them at a larger `max_distance` goes on with the levels that this one left.
std::vector<control_alternative> search_control_levels(Cudd* manager, BDD region, const BDD& source,
                                                       const std::vector<BDD>* v, int bound,
                                                       const control_test& valid, int* distance = nullptr,
                                                       int max_distance = INT_MAX, BDD* left = nullptr);
