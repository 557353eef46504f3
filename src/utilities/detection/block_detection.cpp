// The asynchronous search of one block from a start set.
#include "utilities/detection/block_detection.h"

#include "utilities/common/options.h"
#include "utilities/detection/block_visit.h"
#include "utilities/detection/bottom_by_sets.h"
#include "utilities/detection/initial_reach.h"
#include "utilities/detection/reachability.h"
#include "utilities/detection/trap_set_reduction.h"
#include "utilities/encoding/block_dynamics.h"

// protocol_ is the second protocol when at least two are kept, else true. environment_ is true
// when the moves are functions, else part 0 of the moves.
block_detection::block_detection(const dynamics& network, std::vector<BDD>* protocols)
    : network_(network),
      protocol_(protocols->size() > 1 ? (*protocols)[1] : network.manager->bddOne()),
      environment_(network.moves.functions ? network.manager->bddOne() : network.moves.part(0)),
      realised_(network.manager->bddOne()) {}

attractor_list block_detection::reached_from(const attractor_list& attractors, const BDD& initial) const {
  return attractors_reached(network_, attractors, initial);
}

BDD block_detection::search_states(const BDD& initial) const {
  return block_search_states(network_, initial);
}

void block_detection::search(const BDD& start, const state_space& frame, const BDD& restriction, int* count,
                             std::vector<BDD>* found) {
  // Stored first, because block_dynamics and search_within read frame_.
  frame_ = frame;
  // Without block moves the start set is searched as given.
  if (!moves_) return search_within(start, restriction, count, found);
  // The block's moves keep the start set closed: reduced to a trap set, it holds the same
  // bottom components, and the searches follow only the moves that still fire in it.
  trap_set trap = reduce_to_trap_set(start, block_dynamics(network_, frame_, moves_).moves());
  realise(std::move(trap.moves));
  search_within(trap.states, restriction & trap.states, count, found);
}

void block_detection::search_within(const BDD& start, const BDD& restriction, int* count,
                                    std::vector<BDD>* found) {
  std::vector<BDD>* pick = &frame_.current;
  std::vector<BDD>* next_pick = &frame_.next;
  // The shortcut is taken only with block moves and more pick bits than small_block_bits.
  const bool shortcut = moves_ && pick->size() > small_block_bits;
  const search_policy policy = block_search_policy(options["dividend"], static_cast<int>(pick->size()),
                                                   network_.state_vars, network_.manager, count, found);
  const dynamics d = network_.with(moves());
  const bool prune = options["newtarjan"] == 1;
  BDD settled = network_.manager->bddZero();
  for (BDD remaining = start; !remaining.IsZero();) {
    // One state of what remains, assigned over the pick bits only.
    BDD state = remaining.PickOneMinterm(*pick);
    const search_outcome outcome =
        search_from(d, {pick, next_pick}, state, remaining, settled, policy, shortcut, walks_);
    // The outcome's settled set replaces the old one and is passed to the next search_from. Its
    // states leave remaining, so they are not picked again.
    settled = outcome.settled;
    remaining &= !settled;
    // With newtarjan 1, states of restriction outside settled that reach the newly settled states
    // are also removed, so fewer start states remain.
    if (prune) remaining &= !predecessors_by_option(d, outcome.newly_settled, restriction & !settled);
  }
}
