#pragma once
// The asynchronous search of one block of the decomposition from a start set, shared by the
// detectors over SCC blocks and over merged blocks.
#include <memory>
#include <random>
#include <vector>

#include "dd/dd.h"
#include "utilities/decomposition/block_variables.h"
#include "utilities/detection/bottom_components/bottom_component_search.h"
#include "utilities/encoding/dynamics.h"
#include "utilities/encoding/network_functions.h"
#include "utilities/report/attractor_order.h"

class block_detection {
 public:
  // When the network has functions its relation parts are not read: the run has no
  // environment relation and no protocol beside those folded into the functions. The searches
  // run under `policy` (search_options.h) without its depth limit.
  block_detection(const dynamics& network, const search_policy& policy);

  // The network agent's protocol (dynamics::network_protocol).
  const BDD& network_protocol() const { return protocol_; }
  // The attractors of the list that `initial` reaches, in list order.
  attractor_list reached_from(const attractor_list& attractors, const BDD& initial) const;

  // Makes `realised` the block's relation for the next searches.
  void realise(const BDD& realised) {
    realised_ = realised;
    moves_.reset();
  }
  // Makes `moves` (functions over the pick vector) the block's moves for the next searches; only
  // for runs whose environment relation lets every state stay, as it is not read then.
  void realise(network_functions moves) {
    moves_ = std::make_shared<const network_functions>(std::move(moves));
  }
  // Whether the environment relation lets every state stay.
  bool environment_stays() const { return environment_.IsOne(); }

  // Searches the block from every state of `start`, picking states over the bits of `frame`: a
  // bottom-component search from one state, then the removal of what it settled and of the
  // states of `restriction` that reach it, until nothing remains. Returns the bottom components,
  // in the order found, each counted in `count` when found. Starts with nothing settled.
  // With the block's moves as functions, `start` must be closed under them: it is first
  // reduced to a trap set holding all its bottom components (trap_set_reduction.h).
  // With the block's moves as functions, on more than `small_search_bits` pick bits a search
  // starts where a walk of ten moves per pick bit from the picked state ends, and is skipped
  // when the sets show that state to lie in a bottom component (settle.h).
  std::vector<BDD> search(const BDD& start, const std::shared_ptr<const state_space>& frame,
                          const BDD& restriction, int* count);

 private:
  std::vector<BDD> search_within(const BDD& start, const BDD& restriction, int* count);
  // The environment's relation and the block's realised relation, or the realised moves.
  transitions moves() const {
    return moves_ ? transitions(moves_) : transitions(std::vector<BDD>{environment_, realised_}, nullptr);
  }

  const dynamics& network_;
  search_policy policy_;
  BDD protocol_;
  BDD environment_;
  BDD realised_;
  std::shared_ptr<const network_functions> moves_;  // the realised relation's moves, when kept
  std::shared_ptr<const state_space> frame_;        // the block searched
  std::mt19937 walks_{1};                           // the same walks, and so the same searches, in every run
};
