#pragma once
// The moves of one block of the decomposition, taken from the network's lines rather than from
// relations over the whole network: the block's own lines, and the lines of its control nodes
// seen on the control nodes' bits (what the other bits of their regulators allow, somewhere).
// The moves of a search are functions (network_functions.h) over the block's bits and its
// control nodes' bits only: the searches take single states' successors from them, and their
// backward and forward sets saturate through them move by move.
#include <optional>
#include <vector>

#include "dd/dd.h"
#include "utilities/encoding/dynamics.h"
#include "utilities/encoding/network_functions.h"
#include "utilities/encoding/union_relation.h"

// The network's lines over every state bit (`state_bits` of them), protocol folded in: from its
// functions, or its relation's lines. None when neither covers every state bit; the blocks are
// then searched through the relations of the block tables.
std::optional<std::vector<union_line>> network_lines(const transitions& moves, size_t state_bits);

class block_moves {
 public:
  // `network`: the network's lines over every state bit (`v`), protocol folded in; `states`:
  // the states the blocks are searched in, a product over the network's variables.
  block_moves(Cudd* manager, std::vector<union_line> network, const BDD& states, const std::vector<BDD>* v);

  // Sets the block: `pick` holds its own bits (the first `own` entries) and then its control
  // nodes' bits, `next_pick` their next-state twins.
  void enter(const std::vector<BDD>& pick, const std::vector<BDD>& next_pick, size_t own);

  // The block's moves over the pick vector: its own moves and, for a driven block, the control
  // nodes' moves whose source and target lie in `projection` (a set over the control nodes'
  // bits). True for `projection` keeps every control move.
  network_functions moves(const BDD& projection) const;

 private:
  Cudd* manager_;
  std::vector<union_line> network_;
  BDD states_;
  const std::vector<BDD>* v_;
  std::vector<unsigned> state_indices_;                 // the variable index of each entry of v_
  std::vector<std::vector<unsigned>> changed_indices_;  // per network line, its changed bits' indices
  std::vector<BDD> pick_, next_pick_;
  std::vector<union_line> own_lines_, control_lines_;
};
