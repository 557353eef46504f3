#pragma once
// A bottom component recognised from sets instead of a state-by-state search, and the one search
// step the detectors take with it.
#include <optional>
#include <random>

#include "dd/dd.h"
#include "utilities/detection/bottom_components/bottom_component_search.h"

// When `start` lies in a bottom component that no settled state meets, that component is the
// forward set of `start`, and the sets show it at a fraction of the cost of a search through
// every state of it: every state of the forward set reaches back to `start`. Returns that
// component; otherwise nothing. Images are taken through `picked`, the moves over the pick
// vectors.
std::optional<BDD> component_by_sets(const dynamics& picked, const BDD& start, const BDD& settled);

// The state where a walk of ten moves per bit of `picked` from `state` within `within` ends.
BDD walk_end(const dynamics& picked, const BDD& state, const BDD& within, std::mt19937& walks);

// One search from `state` (a cube over the bits of `picked`, the view of `d` over the bits
// picked) through `d`. With `walks` given (the moves must be over the picked bits), the search
// starts instead where a walk from `state` within `within` ends (walk_end), and is skipped
// when the sets show that state to lie in a bottom component, which is then reported as the
// search would report it.
search_outcome search_from(const dynamics& d, const dynamics& picked, const BDD& state, const BDD& within,
                           const BDD& settled, const search_policy& policy, std::mt19937* walks);
