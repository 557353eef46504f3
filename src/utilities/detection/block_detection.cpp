// The asynchronous search of one block from a start set.
#include "utilities/detection/block_detection.h"

#include "utilities/common/options.h"
#include "utilities/detection/block_visit.h"
#include "utilities/detection/bottom_by_sets.h"
#include "utilities/detection/initial_reach.h"
#include "utilities/detection/reachability.h"
#include "utilities/detection/trap_set_reduction.h"

block_detection::block_detection(const dynamics& network, std::vector<BDD>* protocols)
    : network_(network),
      state_vars_(network.state_vars),
      next_state_vars_(network.next_state_vars),
      action_vars_(network.action_vars),
      manager_(network.manager),
      protocol_(protocols->size() > 1 ? (*protocols)[1] : manager_->bddOne()),
      relation_{network.moves.functions ? manager_->bddOne() : (*network.moves.relation)[0],
                manager_->bddOne()} {}

attractor_list block_detection::reached_from(const attractor_list& attractors, const BDD& initial) const {
  return attractors_reached(attractors, initial, state_vars_, next_state_vars_, action_vars_, network_.moves,
                            manager_);
}

BDD block_detection::search_states(const BDD& initial) const {
  return block_search_states(initial, state_vars_, next_state_vars_, action_vars_, network_.moves, manager_);
}

void block_detection::search(const BDD& start, std::vector<BDD>* pick, std::vector<BDD>* next_pick,
                             const BDD& restriction, int* count, std::vector<BDD>* found) {
  if (!moves_) return search_within(start, pick, next_pick, restriction, count, found);
  // The block's moves keep the start set closed: reduced to a trap set, it holds the same
  // bottom components, and the searches follow only the moves that still fire in it.
  trap_set trap = reduce_to_trap_set(start, dynamics{manager_, pick, next_pick, action_vars_, moves_});
  realise(std::move(trap.moves));
  search_within(trap.states, pick, next_pick, restriction & trap.states, count, found);
}

void block_detection::search_within(const BDD& start, std::vector<BDD>* pick, std::vector<BDD>* next_pick,
                                    const BDD& restriction, int* count, std::vector<BDD>* found) {
  const bool shortcut = moves_ && pick->size() > small_block_bits;
  const search_policy policy = block_search_policy(options["dividend"], static_cast<int>(pick->size()),
                                                   state_vars_, manager_, count, found);
  const dynamics d = network_.with(moves());
  const bool prune = options["newtarjan"] == 1;
  BDD settled = manager_->bddZero();
  for (BDD remaining = start; !remaining.IsZero();) {
    BDD state = remaining.PickOneMinterm(*pick);
    const search_outcome outcome =
        search_from(d, {pick, next_pick}, &state, remaining, settled, policy, shortcut, walks_);
    settled = outcome.settled;
    remaining &= !settled;
    if (prune) remaining &= !predecessors_by_option(d, outcome.newly_settled, restriction & !settled);
  }
}
