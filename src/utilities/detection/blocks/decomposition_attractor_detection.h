#pragma once
// Attractor detection block by block over the strongly connected components of the
// dependency graph, parents first.
#include <vector>

#include "dd/dd.h"
#include "utilities/common/clock.h"
#include "utilities/detection/bottom_components/bottom_component_search.h"
#include "utilities/detection/detection_result.h"
#include "utilities/encoding/dynamics.h"

// Searches every SCC block in topological order from the states `from` (block_search_states of
// `in_st`, initial_reach.h): a block without parents from those states, a block with parents
// once per distinct projection of its parents' attractors onto the nodes that drive it; joins
// the blocks' attractors, keeps those `in_st` reaches, and prints them, the time counted from
// `start`. The blocks' moves come from the network's functions or lines when it has them (and
// then the block tables' relations are not read; with functions, neither are the relation
// parts), else from the block tables' relations. The searches run under `policy`
// (search_options.h) without its depth limit. The detector writes neither the tables nor the
// options: it returns the network without the iteration limits (end_iteration_limits), its
// blocks as searched (network_blocks::as_searched: narrowed to `from`, in the order of option
// `newtoporder`), and the relation each block was last searched under; the run brings the
// tables in line with them.
detection_result detect_attractor_asy(const BDD& in_st, const BDD& from, dynamics network,
                                      const search_policy& policy, const clock_reading& start);
