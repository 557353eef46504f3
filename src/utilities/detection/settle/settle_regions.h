#pragma once
// Searches that share one prune. The bits that no move changes cut a set into regions, one per
// value of those bits, that no move joins: a search started in one region stays in it, and what
// it settles reaches no other region. So one search in each region of the remaining set, each
// from a state of its own region, may run before a single prune removes what reaches any of
// the bottom components they found, where the settle loop would prune after each search. A
// forward-closed set holds a bottom component in each of its regions. Regions often hold the
// same bottom components but for the values of those bits: a region first takes every bottom
// component found so far that carries into it (carried_component.h), and is searched only when
// none does.
#include <memory>
#include <random>

#include "utilities/detection/settle/settle.h"

// Rounds over the regions of the remaining set of `s` under `policy`, which must have no depth
// limit and stop at the first bottom component, while the set has several regions and a round
// finds a bottom component. In a round, each region takes the bottom components found so far
// that carry into it, or else is searched, the states picked over the bits of `frame` (null:
// every state bit), the moves of `s` functions, the search started where a walk from its state
// ends and skipped when the sets show that state to lie in a bottom component (bottom_by_sets.h,
// with `walks`); `then.completed` runs once after each round.
void settle_regions(settlement& s, const std::shared_ptr<const state_space>& frame,
                    const search_policy& policy, const continuation& then, std::mt19937* walks);
