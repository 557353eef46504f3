#pragma once
// Attractor detection block by block over the strongly connected components of the
// dependency graph, parents first.
#include <vector>

#include "dd/dd.h"
#include "utilities/detection/bottom_components/bottom_component_search.h"
#include "utilities/detection/detection_result.h"
#include "utilities/encoding/dynamics.h"

// Searches every SCC block in topological order: a block without parents from the
// initial states, a block with parents once per distinct projection of its parents'
// attractors onto the nodes that drive it; joins the blocks' attractors and prints them.
// The blocks' moves come from the network's functions or lines when it has them (and then
// the block tables' relations are not read; with functions, neither are the relation parts),
// else from the block tables' relations. Leaves option `enableLimit` at 0 (the network returned
// searches without the iteration limits), the SCC relations
// narrowed to the states searched and, with option `newtoporder` 1, `top_order` replaced.
// The searches run under `policy` (search_options.h) without its depth limit.
detection_result detect_attractor_asy(const BDD& in_st, dynamics network, std::vector<BDD>* protocols,
                                      const search_policy& policy);
