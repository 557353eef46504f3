// The moves of one block of the decomposition, from the network's lines.
#include "utilities/detection/blocks/block_moves.h"

#include <algorithm>

// Without functions the relation's lines are taken only when their `from` vector has exactly
// `state_bits` entries. With functions, each move gives one line: a move of several bits keeps the
// line it carries, and a one-bit move is rebuilt over that bit alone.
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
    // `x ^ next` holds exactly where the next value differs from the current one, so under `flip`
    // the bit takes its opposite value; outside `flip` the line has no transition.
    lines.push_back({move.flip & (x ^ next), {x}, {next}});
  }
  return lines;
}

block_moves::block_moves(const dynamics& network, std::vector<union_line> lines, const BDD& states)
    : space_(network.space),
      network_(std::move(lines)),
      states_(states),
      state_views_(space_->manager, states,
                   std::make_shared<const state_bits>(space_->state, space_->next_state)),
      role_(static_cast<size_t>(space_->manager->ReadSize()), 0) {
  // Maps each current-state variable's index to its position, e.g. `state[3]` at index 7 gives
  // `state_bit_[7] == 3`; next-state and other variables keep -1.
  state_bit_.assign(role_.size(), -1);
  for (size_t k = 0; k < space_->state.size(); ++k)
    state_bit_[space_->state[k].NodeReadIndex()] = static_cast<int>(k);
  changing_.resize(role_.size());
  // Per line the changed indices, and per index the lines changing it, are filled once here, so
  // `frame_lines` reads only the lists of the frame's bits.
  for (size_t l = 0; l < network_.size(); ++l) {
    changed_indices_.emplace_back();
    for (const BDD& var : network_[l].changed) {
      changed_indices_.back().push_back(var.NodeReadIndex());
      changing_[var.NodeReadIndex()].push_back(l);
    }
  }
}

// A line that changes two frame bits appears in both lists, so sorting and `unique` keep it once.
// For example, lists {2,5} and {5,1} give {1,2,5}, which is the network's order.
std::vector<size_t> block_moves::frame_lines() const {
  std::vector<size_t> lines;
  for (unsigned index : picked_) lines.insert(lines.end(), changing_[index].begin(), changing_[index].end());
  std::sort(lines.begin(), lines.end());
  lines.erase(std::unique(lines.begin(), lines.end()), lines.end());
  return lines;
}

BDD block_moves::on_control_nodes(const BDD& relation, const std::vector<BDD>& dropped) const {
  // Within a cube of states, the states' values of the bits the line neither reads nor keeps are
  // quantified at once: only those of its own bits and of the control nodes matter.
  BDD states = states_;
  // The states are narrowed only when the views report a cube. Otherwise the whole of `states_` is
  // conjoined, and the quantification below removes the same bits.
  if (state_views_.cube()) {
    std::vector<int> bits = frame_->bits;
    for (unsigned index : relation.SupportIndices())
      if (state_bit(index) >= 0) bits.push_back(state_bit(index));
    std::sort(bits.begin(), bits.end());
    bits.erase(std::unique(bits.begin(), bits.end()), bits.end());
    states = state_views_.on(bits);
  }
  std::vector<unsigned> dropped_indices;
  for (const BDD& var : dropped) dropped_indices.push_back(var.NodeReadIndex());
  // Every current-state bit that is not a control node's bit (role 2) goes, the block's own bits
  // included, and so do the dropped next-state variables; other next-state and non-state variables
  // stay.
  return (relation & states).ExistAbstractWhere([&](unsigned int index) {
    return (state_bit(index) >= 0 && role_[index] != 2) ||
           std::find(dropped_indices.begin(), dropped_indices.end(), index) != dropped_indices.end();
  });
}

void block_moves::enter(const decomposition_block& block) {
  frame_ = block.space;
  const std::vector<BDD>& pick = frame_->current;
  const size_t own = block.own_bits;
  own_lines_.clear();
  control_lines_.clear();
  // The previous block's marks are cleared first, so `role_` never mixes two frames. The first
  // `own` pick bits are then marked 1 and the rest 2.
  for (unsigned index : picked_) role_[index] = 0;
  picked_.clear();
  for (size_t k = 0; k < pick.size(); ++k) {
    picked_.push_back(pick[k].NodeReadIndex());
    role_[picked_.back()] = k < own ? 1 : 2;
  }
  auto is = [&](char wanted) { return [this, wanted](unsigned index) { return role_[index] == wanted; }; };
  // The states seen on the pick vector: the other bits of a state searched here are free.
  const BDD own_states = state_views_.on(frame_->bits);
  for (size_t l : frame_lines()) {
    const union_line& line = network_[l];
    const std::vector<unsigned>& changed = changed_indices_[l];
    // Every line here changes some frame bit, so a line that changes no own bit changes only
    // control-node bits among the frame's.
    const bool moves_own = std::any_of(changed.begin(), changed.end(), is(1));
    // The line keeps the changes it makes on the bits it is taken over; its other changes, and
    // for a control node's line every bit outside the control nodes, are quantified.
    auto kept = [&](unsigned index) { return moves_own ? role_[index] != 0 : role_[index] == 2; };
    union_line taken{space_->manager->bddOne(), {}, {}};
    std::vector<BDD> dropped;
    // Suppose a line changes own bit a, control bit c and outside bit z: as the block's own line
    // it keeps a and c and drops z. A control node's line changing c and z keeps c only.
    for (size_t k = 0; k < changed.size(); ++k) {
      if (kept(changed[k])) {
        taken.changed.push_back(line.changed[k]);
        taken.changed_next.push_back(line.changed_next[k]);
      } else {
        dropped.push_back(line.changed_next[k]);
      }
    }
    taken.relation = moves_own ? (line.relation & own_states).ExistAbstractVars(dropped)
                               : on_control_nodes(line.relation, dropped);
    // A line that loses every transition on the frame's states is left out of both lists.
    if (taken.relation.IsZero()) continue;
    (moves_own ? own_lines_ : control_lines_).push_back(std::move(taken));
  }
}

network_functions block_moves::moves(const BDD& projection) const {
  Cudd* manager = space_->manager;
  union_form form{frame_->current, frame_->next, own_lines_, manager->bddZero()};
  for (const union_line& line : control_lines_) {
    BDD inside = line.relation;
    // The projection is conjoined with its copy in which the line's changed bits are renamed to
    // next-state, which bounds both source and target. Passing true skips this and keeps every
    // control move.
    if (!projection.IsOne()) inside &= projection & projection.SwapVariables(line.changed, line.changed_next);
    if (!inside.IsZero()) form.lines.push_back({inside, line.changed, line.changed_next});
  }
  return functions_of_form(manager, form, manager->bddOne(), frame_->current, frame_->next);
}
