#pragma once
// One-step instantaneous control over the merged blocks of a merge file: for every ordered
// pair of attractors, the driver nodes that move one state of the source into the target's
// strong basin computed merged block by merged block; plainly, or with the basin started
// from the blocks on which the target already agrees with the source.
#include <vector>

#include "dd/dd.h"
#include "utilities/encoding/dynamics.h"
#include "utilities/report/attractor_order.h"

// Every ordered pair of distinct attractors, sources in the outer loop; at verbosity 0 each
// pair's drivers and time, at 1 and above the banners and the block traces; then the total
// time. `groups` are the merge groups whose tables the merged-block encoders built.
void instant_control_merged(const BDD& initial_states, const dynamics& network,
                            const attractor_list& attractors, std::vector<std::vector<int>>* groups);
// The same, each pair's basin starting from the target's part on the merged blocks where the
// target lies inside the source state's part: that part seeds the basin and those blocks'
// stored relations. Every block is still computed.
void seeded_instant_control_merged(const BDD& initial_states, const dynamics& network,
                                   const attractor_list& attractors, std::vector<std::vector<int>>* groups);
