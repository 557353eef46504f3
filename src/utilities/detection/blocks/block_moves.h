#pragma once
// The moves of one block of the decomposition, taken from the network's lines rather than from
// relations over the whole network: the block's own lines, and the lines of its control nodes
// seen on the control nodes' bits (what the other bits of their regulators allow, somewhere).
// The moves of a search are functions (network_functions.h) over the block's bits and its
// control nodes' bits only: the searches take single states' successors from them, and their
// backward and forward sets saturate through them move by move.
#include <memory>
#include <optional>
#include <vector>

#include "dd/dd.h"
#include "utilities/decomposition/block_variables.h"
#include "utilities/encoding/dynamics.h"
#include "utilities/encoding/network_functions.h"
#include "utilities/encoding/union_relation.h"

// The network's lines over every state bit (`state_bits` of them), protocol folded in: from its
// functions, or its relation's lines. None when neither covers every state bit; the blocks are
// then searched through the relations of the block tables.
std::optional<std::vector<union_line>> network_lines(const transitions& moves, size_t state_bits);

class block_moves {
 public:
  // `lines`: the lines of `network` over every state bit, protocol folded in; `states`: the
  // states the blocks are searched in, a product over the network's variables.
  block_moves(const dynamics& network, std::vector<union_line> lines, const BDD& states);

  // Sets the block: its frame holds its own bits first and then its control nodes' bits.
  void enter(const decomposition_block& block);

  // The block's moves over its frame: its own moves and, for a driven block, the control
  // nodes' moves whose source and target lie in `projection` (a set over the control nodes'
  // bits). True for `projection` keeps every control move.
  network_functions moves(const BDD& projection) const;

 private:
  // The state bit of the variable of that index, or -1.
  int state_bit(unsigned index) const { return index < state_bit_.size() ? state_bit_[index] : -1; }
  // The lines that change a bit of the frame, in the network's order.
  std::vector<size_t> frame_lines() const;
  // `relation` with the bits outside the control nodes and the next-state variables `dropped`
  // quantified, within the states searched: a control node's line seen on the control nodes.
  BDD on_control_nodes(const BDD& relation, const std::vector<BDD>& dropped) const;

  std::shared_ptr<const variable_space> space_;  // the network's variables
  std::vector<union_line> network_;
  BDD states_;
  frame_views state_views_;                             // the states searched, seen on frames
  std::vector<int> state_bit_;                          // by variable index: its state bit, or -1
  std::vector<std::vector<size_t>> changing_;           // by variable index: the lines that change it
  std::vector<std::vector<unsigned>> changed_indices_;  // per network line, its changed bits' indices
  std::shared_ptr<const state_space> frame_;            // the block's
  // By variable index, for the frame's bits: 1 for the block's own bit, 2 for a control node's
  // bit (0 elsewhere); and the indices set.
  std::vector<char> role_;
  std::vector<unsigned> picked_;
  std::vector<union_line> own_lines_, control_lines_;
};
