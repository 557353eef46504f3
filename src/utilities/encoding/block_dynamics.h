#pragma once
// A block's own dynamics, derived from the network's: the moves of the block over the frame of
// its bits (decomposition/block_variables.h), which the value holds, so that the frame lives as
// long as the dynamics that reads it.
#include "utilities/decomposition/block_variables.h"
#include "utilities/encoding/dynamics.h"

class block_dynamics {
 public:
  // The network's dynamics with `moves` (the block's, over the frame's bits and, for a
  // relation, every bit it leaves out kept as it is) over the bits of `frame`.
  block_dynamics(const dynamics& network, state_space frame, transitions moves)
      : frame_(std::move(frame)), dynamics_(network.over(&frame_.current, &frame_.next, std::move(moves))) {}
  block_dynamics(const block_dynamics&) = delete;
  block_dynamics& operator=(const block_dynamics&) = delete;

  const dynamics& moves() const { return dynamics_; }
  const state_space& frame() const { return frame_; }

 private:
  state_space frame_;
  dynamics dynamics_;  // reads the vectors of `frame_`
};
