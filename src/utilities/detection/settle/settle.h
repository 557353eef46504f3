#pragma once
// The settle loop of the asynchronous detectors: pick a state of the remaining set, search
// from it for bottom components, settle what the search settled, remove it from the remaining
// set and prune what reaches it, until nothing remains. What follows each search (the plain
// prune, or a restart strategy after a depth-limited search) is a continuation.
#include <functional>
#include <memory>
#include <optional>
#include <random>
#include <vector>

#include "dd/dd.h"
#include "utilities/detection/bottom_components/bottom_component_search.h"
#include "utilities/encoding/dynamics.h"

// Where a settle loop stands between two searches; the continuations move it on.
struct settlement {
  dynamics moves;                 // what the searches follow (a continuation may narrow it)
  BDD remaining;                  // the states still to search from
  BDD restriction;                // the states a prune may remove, less the settled ones
  BDD settled;                    // never entered again by a search
  BDD newly_settled;              // settled by the searches since the last prune
  BDD start;                      // where the next search starts, unless `fresh`
  bool fresh = true;              // the next search starts from a state picked from the remaining set
  bool unlimited = false;         // the next search runs without the policy's depth limit
  std::vector<BDD> found;         // the bottom components found so far (by searches or continuations)
  std::optional<BDD> unassigned;  // the last search's states left unassigned (depth limit)
  std::optional<BDD> stop_state;  // the state where the last search stopped (depth limit)
};

// Removes from the remaining set the states of the restriction (less the settled ones) that
// reach `target`; with `settle_them` they are settled as well.
void prune(settlement& s, const BDD& target, bool settle_them);

// What follows the searches of a settle loop.
struct continuation {
  // Before each search (may be empty).
  std::function<void(const settlement&)> before;
  // After a search that ran to its end or to its first bottom component.
  std::function<void(settlement&)> completed;
  // After a search the depth limit stopped (empty: as `completed`).
  std::function<void(settlement&)> stopped;
  // Once no state remains: the states to search next, set as the remaining ones (may be empty).
  std::function<void(settlement&)> refill;
  // Whether the start state and the newly settled states stay with the loop between searches:
  // the newly settled ones then gather (anew for each search when it stops at its first
  // attractor) until a continuation prunes with them. Otherwise both belong to one search.
  bool keeps_state = false;
};

// The continuation of the searches that run to their ends: every search starts from a fresh
// state; with `prune_each` what reaches the settled states is removed after each search,
// settled as well with `settle_pruned`.
continuation prune_after_each(bool prune_each, bool settle_pruned);

// Runs the loop from `s` under `policy` until no state remains, picking states over the bits of
// `frame` (null: every state bit of the moves' space), and returns where it ended: `found` holds
// every bottom component found, in order. With `walks` given (the moves must be
// over the picked bits), a fresh unlimited search on more than `small_search_bits` pick bits starts where a walk of ten moves per pick bit from
// the picked state ends, and is skipped when the sets show that state to lie in a bottom
// component. A limited search after which nothing more is settled or found is followed by an
// unlimited one. When the policy has no depth limit and stops at the first bottom component,
// such searches through functions first run in rounds, one per region of the remaining set,
// each round followed by one continuation (settle_regions.h), while the set has several regions.
settlement settle(settlement s, const std::shared_ptr<const state_space>& frame, const search_policy& policy,
                  const continuation& then, std::mt19937* walks);
constexpr size_t small_search_bits = 16;
