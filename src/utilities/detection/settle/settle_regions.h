#pragma once
// Searches that share one prune. The bits that no move changes cut a set into regions, one per
// value of those bits, that no move joins: a search started in one region stays in it, and what
// it settles reaches no other region. So one search in each region of the remaining set, each
// from a state of its own region, may run before a single prune removes what reaches any of
// the bottom components they found, where the settle loop would prune after each search. A
// forward-closed set holds a bottom component in each of its regions.
#include <memory>
#include <random>

#include "utilities/detection/settle/settle.h"

// One round of searches under `policy`, which must have no depth limit and stop at the first
// bottom component, over the regions of the remaining set of `s`: the states picked over the
// bits of `frame` (null: every state bit), the moves of `s` functions, each search started
// where a walk from its state ends (search_from of bottom_by_sets.h, with `walks`);
// `then.completed` runs once after them. Returns the bottom components found; none, searching
// nothing, when the remaining set lies in one region.
size_t settle_regions(settlement& s, const std::shared_ptr<const state_space>& frame,
                      const search_policy& policy, const continuation& then, std::mt19937* walks);
