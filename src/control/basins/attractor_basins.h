#pragma once
// Strong basins of the attractors (the states from which every run ends in the attractor),
// over the whole network or block by block, their reports, and the weak basins (the states
// from which the attractor can be reached). Every basin is taken within the initial states.
#include <vector>

#include "control/basins/attractor_reach.h"
#include "dd/dd.h"
#include "utilities/detection/reduction/closure_reduction.h"
#include "utilities/encoding/dynamics.h"
#include "utilities/report/attractor_order.h"

// The strong basin of each attractor of the reach within its restriction, in attractor order,
// under the network's dynamics; prints each as "The strong basin of attractor k : N" and its
// cubes.
std::vector<BDD> strong_basins_global(attractor_reach& reach);
// The same with the reach made here: `reduced`, when given, is the initial states' forward
// closure reduced to a trap set (closure_reduction.h), as the detection made it.
std::vector<BDD> strong_basins_global(const dynamics& network, const BDD& initial_states,
                                      const attractor_list& attractors,
                                      const std::optional<reduced_closure>& reduced = std::nullopt);

// The same in the report of the blocks, with the time taken: block by block over the SCC blocks
// when they have relations of their own (strong_basin_by_blocks, with the block traces at
// verbosity 2 and above), else read off the reach; prints each as "The basin of attractor k : N"
// and its cubes.
std::vector<BDD> strong_basins_by_blocks(attractor_reach& reach);
std::vector<BDD> strong_basins_by_blocks(const dynamics& network, const BDD& initial_states,
                                         const attractor_list& attractors);

// The same over the merged blocks of the merge file (`groups`, whose tables the merged-block
// encoders built for a control run), with its banners and the time taken. Empty, after a
// message, when those tables do not describe every merged block.
std::vector<BDD> strong_basins_by_merged_blocks(const dynamics& network, const BDD& initial_states,
                                                const attractor_list& attractors,
                                                std::vector<std::vector<int>>* groups);

// The strong basin of one target, block by block; reports it at verbosity 1 and above.
BDD target_basin_by_blocks(const dynamics& network, const BDD& initial_states, const BDD& target);
// The same for attractor k of the run's reach (attractor_strong_basin).
BDD target_basin_by_blocks(attractor_reach& reach, size_t k);

// The weak basin of each attractor: the attractor and every initial state from which it can be
// reached, by runs that may leave the initial states. Prints each as "The weak basin of
// attractor k : N" and its cubes.
std::vector<BDD> weak_basins(const dynamics& network, const BDD& initial_states,
                             const attractor_list& attractors);
