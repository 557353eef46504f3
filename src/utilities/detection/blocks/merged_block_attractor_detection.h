#pragma once
// Attractor detection block by block over the merged blocks read from a merge file.
#include <vector>

#include "dd/dd.h"
#include "utilities/detection/bottom_components/bottom_component_search.h"
#include "utilities/detection/detection_result.h"
#include "utilities/encoding/dynamics.h"

// Searches the merged blocks in file order: a block without parents from the initial states,
// a block with parents once per distinct projection of the attractors found so far onto its
// parent nodes; joins the blocks' attractors and prints them. The searches run under `policy`
// (search_options.h) without its depth limit. The detector writes neither the tables nor the
// options: it returns the network without the iteration limits (end_iteration_limits) and its
// blocks as searched (network_blocks::as_searched: the SCC blocks in the order of option
// `newtoporder`), which the run brings the tables in line with.
detection_result detect_attractor_asy_merge(const BDD& in_st, dynamics network, const search_policy& policy);
