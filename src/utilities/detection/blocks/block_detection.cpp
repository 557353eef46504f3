// The asynchronous search of one block from a start set.
#include "utilities/detection/blocks/block_detection.h"

#include <utility>

#include "utilities/detection/blocks/block_visit.h"
#include "utilities/detection/reduction/initial_reach.h"
#include "utilities/detection/search/move_search.h"
#include "utilities/detection/settle/settle.h"
#include "utilities/detection/reduction/trap_set_reduction.h"

block_detection::block_detection(const dynamics& network, const search_policy& policy)
    : network_(network),
      policy_(policy),
      protocol_(network.network_protocol()),
      environment_(network.moves.functions() ? network.manager()->bddOne() : network.moves.part(0)),
      realised_(network.manager()->bddOne()) {}

attractor_list block_detection::reached_from(const attractor_list& attractors, const BDD& initial) const {
  return attractors_reached(network_, attractors, initial);
}

std::vector<BDD> block_detection::search(const BDD& start, const std::shared_ptr<const state_space>& frame,
                                         const BDD& restriction, int* count) {
  frame_ = frame;
  if (!moves_) return search_within(start, restriction, count);
  // The block's moves keep the start set closed: reduced to a trap set, it holds the same
  // bottom components, and the searches follow only the moves that still fire in it.
  trap_set trap = reduce_to_trap_set(start, network_.of_block(frame_, transitions(moves_)));
  realise(std::move(trap.moves));
  return search_within(trap.states, restriction & trap.states, count);
}

std::vector<BDD> block_detection::search_within(const BDD& start, const BDD& restriction, int* count) {
  const search_policy policy = block_search_policy(policy_, static_cast<int>(frame_->current.size()),
                                                   &network_.state_vars(), network_.manager(), count);
  settlement s;
  // The block's functions read and change the bits of its frame only: searched over the frame,
  // no image walks the network's other bits. A relation moves them too (they stay), so the
  // searches through one take every bit.
  s.moves = moves_ ? network_.of_block(frame_, moves()) : network_.with(moves());
  s.remaining = start;
  s.restriction = restriction;
  s.settled = s.newly_settled = network_.manager()->bddZero();
  return settle(std::move(s), frame_, policy, prune_after_each(policy.stop_at_attractor, false),
                moves_ ? &walks_ : nullptr)
      .found;
}
