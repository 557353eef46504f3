// The moves of one block of the decomposition, from the network's lines.
#include "utilities/detection/blocks/block_moves.h"

#include <algorithm>

std::optional<std::vector<union_line>> network_lines(const transitions& moves, size_t state_bits) {
  const network_functions* functions = moves.functions();
  if (functions == nullptr) {
    const union_form* lines = moves.lines().get();
    if (lines == nullptr || lines->from.size() != state_bits) return std::nullopt;
    return lines->lines;
  }
  std::vector<union_line> lines;
  for (const network_move& move : functions->moves) {
    if (!move.changes_one_bit()) {
      lines.push_back(move.line);
      continue;
    }
    const BDD& x = functions->state_vars[move.bits.front()];
    const BDD& next = functions->next_state_vars[move.bits.front()];
    lines.push_back({move.flip & (x ^ next), {x}, {next}});
  }
  return lines;
}

block_moves::block_moves(const dynamics& network, std::vector<union_line> lines, const BDD& states)
    : space_(network.space), network_(std::move(lines)), states_(states) {
  for (const BDD& var : space_->state) state_indices_.push_back(var.NodeReadIndex());
  for (const union_line& line : network_) {
    changed_indices_.emplace_back();
    for (const BDD& var : line.changed) changed_indices_.back().push_back(var.NodeReadIndex());
  }
}

void block_moves::enter(const decomposition_block& block) {
  frame_ = block.space;
  const std::vector<BDD>& pick = frame_->current;
  const size_t own = block.own_bits;
  own_lines_.clear();
  control_lines_.clear();
  // 0: outside the block and its control nodes, 1: the block's own bit, 2: a control node's bit.
  std::vector<char> role(static_cast<size_t>(space_->manager->ReadSize()), 0);
  for (size_t k = 0; k < pick.size(); ++k) role[pick[k].NodeReadIndex()] = k < own ? 1 : 2;
  auto is = [&](char wanted) { return [&role, wanted](unsigned index) { return role[index] == wanted; }; };
  auto in_pick = [&](unsigned index) { return role[index] != 0; };
  // The state variables whose index `keep` rejects.
  auto vars_without = [&](auto keep) {
    std::vector<BDD> vars;
    for (size_t k = 0; k < space_->state.size(); ++k)
      if (!keep(state_indices_[k])) vars.push_back(space_->state[k]);
    return vars;
  };
  // The states seen on the pick vector: the other bits of a state searched here are free.
  const BDD own_states = states_.ExistAbstractVars(vars_without(in_pick));
  const std::vector<BDD> outside_control = vars_without(is(2));
  for (size_t l = 0; l < network_.size(); ++l) {
    const union_line& line = network_[l];
    const std::vector<unsigned>& changed = changed_indices_[l];
    const bool moves_own = std::any_of(changed.begin(), changed.end(), is(1));
    if (!moves_own && !std::any_of(changed.begin(), changed.end(), is(2))) continue;
    // The line keeps the changes it makes on the bits it is taken over; its other changes, and
    // for a control node's line every bit outside the control nodes, are quantified.
    auto kept = [&](unsigned index) { return moves_own ? in_pick(index) : role[index] == 2; };
    union_line taken{space_->manager->bddOne(), {}, {}};
    std::vector<BDD> dropped = moves_own ? std::vector<BDD>() : outside_control;
    for (size_t k = 0; k < changed.size(); ++k) {
      if (kept(changed[k])) {
        taken.changed.push_back(line.changed[k]);
        taken.changed_next.push_back(line.changed_next[k]);
      } else {
        dropped.push_back(line.changed_next[k]);
      }
    }
    taken.relation = (line.relation & (moves_own ? own_states : states_)).ExistAbstractVars(dropped);
    if (taken.relation.IsZero()) continue;
    (moves_own ? own_lines_ : control_lines_).push_back(std::move(taken));
  }
}

network_functions block_moves::moves(const BDD& projection) const {
  Cudd* manager = space_->manager;
  union_form form{frame_->current, frame_->next, own_lines_, manager->bddZero()};
  for (const union_line& line : control_lines_) {
    BDD inside = line.relation;
    if (!projection.IsOne()) inside &= projection & projection.SwapVariables(line.changed, line.changed_next);
    if (!inside.IsZero()) form.lines.push_back({inside, line.changed, line.changed_next});
  }
  return functions_of_form(manager, form, manager->bddOne(), frame_->current, frame_->next);
}
