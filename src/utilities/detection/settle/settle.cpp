// The settle loop of the asynchronous detectors.
#include "utilities/detection/settle/settle.h"

#include "utilities/detection/bottom_components/bottom_by_sets.h"
#include "utilities/detection/search/move_search.h"
#include "utilities/detection/settle/settle_regions.h"

void prune(settlement& s, const BDD& target, bool settle_them) {
  const BDD reaching = predecessors_by_settings(s.moves, target, s.restriction & !s.settled);
  s.remaining &= !reaching;
  if (settle_them) s.settled |= reaching;
}

continuation prune_after_each(bool prune_each, bool settle_pruned) {
  continuation then;
  then.completed = [prune_each, settle_pruned](settlement& s) {
    s.fresh = true;
    if (prune_each) prune(s, s.newly_settled, settle_pruned);
  };
  return then;
}

settlement settle(settlement s, const std::shared_ptr<const state_space>& frame, const search_policy& policy,
                  const continuation& then, std::mt19937* walks) {
  // A null frame picks over every state bit of the moves' space.
  const std::vector<BDD>& bits = frame ? frame->current : s.moves.state_vars();
  // The region rounds run once, before the main loop, only for a fresh search with no depth limit
  // that stops at the first attractor, through functions, on more than `small_search_bits` bits,
  // with walks given.
  if (walks != nullptr && s.fresh && policy.depth_limit < 0 && policy.stop_at_attractor &&
      s.moves.moves.functions() != nullptr && bits.size() > small_search_bits)
    settle_regions(s, frame, policy, then, walks);
  for (;;) {
    while (!s.remaining.IsZero()) {
      if (then.before) then.before(s);
      // Here the newly settled states gather anew for each search, since it stops at its first
      // attractor.
      if (then.keeps_state && policy.stop_at_attractor) s.newly_settled = s.moves.manager()->bddZero();
      search_policy limited = policy;
      if (s.unlimited) limited.depth_limit = -1;
      // The moves and the outcome of this search stay held until its continuation is done,
      // even where the continuation narrows the moves for the next search.
      const dynamics searched = s.moves;
      // The search follows `searched`, while its start is picked over the block's variables when a
      // frame is given.
      const dynamics picked = frame ? searched.of_block(frame, searched.moves) : searched;
      const std::vector<BDD>& pick = picked.state_vars();
      const bool shortcut =
          walks != nullptr && s.fresh && limited.depth_limit < 0 && pick.size() > small_search_bits;
      // A search that is not fresh starts where the previous search or its continuation left
      // `start`.
      if (s.fresh) s.start = s.remaining.PickOneMinterm(pick);
      // What the stall rule compares, taken only where a search may stop.
      const bool may_stop = then.keeps_state || limited.depth_limit >= 0;
      const BDD settled_before = may_stop ? s.settled : BDD();
      const size_t found_before = s.found.size();
      search_outcome outcome =
          search_from(searched, picked, s.start, s.remaining, s.settled, limited, shortcut ? walks : nullptr);
      s.settled = outcome.settled;
      if (then.keeps_state)
        s.newly_settled |= outcome.newly_settled;
      else
        s.newly_settled = outcome.newly_settled;
      s.found.insert(s.found.end(), outcome.found.begin(), outcome.found.end());
      s.unassigned = std::move(outcome.unassigned);
      s.stop_state = std::move(outcome.stop_state);
      // Dropping settled states from the remaining set is what ends the inner loop.
      s.remaining &= !s.settled;
      s.unlimited = false;
      const bool stopped = s.unassigned || s.stop_state;
      if (stopped && then.stopped)
        then.stopped(s);
      else
        then.completed(s);
      // Both are cleared so that the next search's continuation never sees this search's stop.
      s.unassigned.reset();
      s.stop_state.reset();
      // A limited search that settled nothing would be repeated forever: search unlimited instead.
      if (stopped && s.settled == settled_before && s.found.size() == found_before) {
        s.fresh = true;
        s.unlimited = true;
      }
      // Without `keeps_state`, both belong to this search alone and are dropped before the next
      // one.
      if (!then.keeps_state) s.start = s.newly_settled = BDD();
    }
    // A refill restarts the inner loop on the new remaining set; the loop returns once a refill
    // leaves nothing.
    if (!then.refill) return s;
    then.refill(s);
    if (s.remaining.IsZero()) return s;
  }
}
