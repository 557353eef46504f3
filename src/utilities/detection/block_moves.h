#pragma once
// The moves of one block of the decomposition, taken from the network's lines rather than from
// relations over the whole network: the block's own lines, and the lines of its control nodes
// seen on the control nodes' bits (what the other bits of their regulators allow, somewhere).
// The relation of a search is built over the block's bits and its control nodes' bits only, and
// its lines are recorded beside it (union_relation.h), so that the searches' backward and
// forward sets saturate line by line.
#include <memory>
#include <vector>

#include "dd/dd.h"
#include "utilities/encoding/union_relation.h"

class block_moves {
 public:
  // `network`: the network's lines over every state bit (`v`, twins `pv`), protocol folded in;
  // `states`: the states the blocks are searched in, a product over the network's variables.
  block_moves(Cudd* manager, std::shared_ptr<const union_form> network, const BDD& states,
              std::vector<BDD>* v, std::vector<BDD>* pv);

  // Sets the block: `pick` holds its own bits (the first `own` entries) and then its control
  // nodes' bits, `next_pick` their next-state twins.
  void enter(const std::vector<BDD>& pick, const std::vector<BDD>& next_pick, size_t own);

  // The block's relation over the pick vector with its lines recorded: its own moves and, for a
  // driven block, the control nodes' moves whose source and target lie in `projection` (a set
  // over the control nodes' bits). True for `projection` keeps every control move.
  BDD relation(const BDD& projection) const;

 private:
  Cudd* manager_;
  std::shared_ptr<const union_form> network_;
  BDD states_;
  std::vector<BDD>* v_;
  std::vector<BDD>* pv_;
  std::vector<BDD> pick_, next_pick_;
  std::vector<union_line> own_lines_, control_lines_;
};
