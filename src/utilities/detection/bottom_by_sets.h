#pragma once
// A bottom component recognised from sets instead of a state-by-state search, and the one search
// step the detectors take with it.
#include <optional>
#include <random>

#include "dd/dd.h"
#include "utilities/detection/bottom_component_search.h"

// The bottom component below `start`, found from sets when no settled state meets
// `component`, the states `start` reaches (itself included): when every state of it reaches
// back to `start`, it is the component; otherwise a state that does not reach back starts
// again, and what it reaches is smaller. Returns the outcome the search under `policy` would
// give, the component reported; otherwise nothing, and nothing is reported. Images are taken
// through `picked`, the moves over the pick vectors.
std::optional<search_outcome> settled_by_sets(const dynamics& picked, BDD start, BDD component,
                                              const BDD& settled, const search_policy& policy);

// One search from `state` (a cube over the bits of `picked`, the view of `d` over the bits
// picked) through `d`. With `walks` given (the moves must be over the picked bits), the search
// starts instead where a walk of ten moves per picked bit within `within` ends, walked on while
// each walk's end reaches less, and is replaced by the sets' when no settled state is reached.
search_outcome search_from(const dynamics& d, const dynamics& picked, const BDD& state, const BDD& within,
                           const BDD& settled, const search_policy& policy, std::mt19937* walks);
