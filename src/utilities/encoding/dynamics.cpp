// The dynamics an analysis searches, and the whole network's in the run's record.
#include "utilities/encoding/dynamics.h"

#include <map>
#include <stdexcept>

#include "utilities/common/bdd_parameters.h"
#include "utilities/common/stop.h"
#include "utilities/encoding/hold_variables.h"
#include "utilities/encoding/moves_memo.h"
#include "utilities/encoding/network_functions.h"

// With network functions in the record they are used as they are, with no protocol; otherwise the
// transition parts get a line form only when a single part moves, plus the protocol at index 1.
dynamics network_dynamics(const bdd_parameters& record) {
  if (record.functions != nullptr)
    return {record.space, nullptr, transitions(record.functions), record.settings, record.blocks};
  const transitions moves(*record.transition_parts,
                          lines_of_parts(*record.transition_parts, record.part_lines));
  return {record.space, nullptr, with_network_protocol(moves, record.protocols), record.settings,
          record.blocks};
}

// An empty part vector rather than a null one, so relation() does not throw on default-made moves.
transitions::transitions() : relation_(std::make_shared<const std::vector<BDD>>()) {}

transitions::transitions(std::vector<BDD> parts, std::shared_ptr<const union_form> lines, BDD protocol)
    : relation_(std::make_shared<const std::vector<BDD>>(std::move(parts))),
      lines_(std::move(lines)),
      protocol_(std::move(protocol)) {}

// Throws std::logic_error when no part vector is held, instead of returning an empty one.
const std::vector<BDD>& transitions::relation() const {
  if (relation_ == nullptr) throw std::logic_error("the relation of moves kept as functions");
  return *relation_;
}

const std::shared_ptr<const union_form>& transitions::lines() const {
  if (relation_ == nullptr) throw std::logic_error("the lines of moves kept as functions");
  return lines_;
}

// The copy shares the parts and the line form; only the protocol is replaced.
transitions transitions::with_protocol(const BDD& protocol) const {
  transitions result = *this;
  result.protocol_ = protocol;
  return result;
}

// The address of the shared functions or of the part vector, so copies made by with_protocol keep
// the same identity.
const void* transitions::identity() const {
  return functions_ != nullptr ? static_cast<const void*>(functions_.get()) : relation_.get();
}

// Replaces part 1 with `part` and its lines and keeps the protocol; `parts` needs at least two
// entries.
transitions transitions::with_network_part(const line_relation& part) const {
  std::vector<BDD> parts = relation();
  parts[1] = part.relation;
  return transitions(std::move(parts), part.lines, protocol_);
}

transitions transitions::holding(Cudd* manager, const std::vector<BDD>& held, const std::vector<BDD>& v,
                                 const std::vector<BDD>& pv) const {
  // The memo key is the held bits, then the current bits, then the next bits, in that order.
  std::vector<BDD> variables = held;
  variables.insert(variables.end(), v.begin(), v.end());
  variables.insert(variables.end(), pv.begin(), pv.end());
  // Made once per manager for the same moves and variables: every level of every pair of a run
  // asks for them.
  return made_once<transitions>(manager, *this, variables, [&] {
    if (functions_ != nullptr)
      return transitions(std::make_shared<const network_functions>(functions_held_by(*functions_, held)));
    return with_network_part(relation_with_held_bits(manager, network_part(*this), held, v, pv));
  });
}

transitions transitions::within(const BDD& set, const std::vector<BDD>& v, const std::vector<BDD>& pv) const {
  // Restricts the moves to `set`, by the relation's part 1 or by the functions.
  if (functions_ == nullptr) return with_network_part(relation_within(network_part(*this), set, v, pv));
  return transitions(std::make_shared<const network_functions>(functions_within(*functions_, set)));
}

transitions transitions::guarded(const BDD& allowed) const {
  if (functions_ == nullptr) return with_network_part(relation_with_guard(network_part(*this), allowed));
  return transitions(std::make_shared<const network_functions>(functions_guarded(*functions_, allowed)));
}

const std::vector<BDD>& dynamics::hold_variables() const {
  // One hold variable per state variable is required; anything else ends the run.
  if (space->hold.size() != state_vars().size())
    stop_with_message("Error: this control holds nodes, and the run declared no hold variables for them.");
  return space->hold;
}

dynamics dynamics::holding() const {
  return with(moves.holding(manager(), hold_variables(), state_vars(), next_state_vars()));
}

std::optional<dynamics> dynamics::by_functions() const {
  if (moves.functions() != nullptr) return *this;
  const union_form* lines = moves.lines().get();
  // Functions come from a line form only when its frame has one bit per state variable: a form
  // over 3 bits in a 5-bit network gives nullopt.
  if (lines == nullptr || lines->from.size() != state_vars().size()) return std::nullopt;
  return with(transitions(std::make_shared<const network_functions>(
      functions_of_form(manager(), *lines, manager()->bddOne(), state_vars(), next_state_vars()))));
}

BDD dynamics::network_protocol() const {
  // A null-node BDD means no protocol was set, read as true.
  return moves.protocol().getNode() != nullptr ? moves.protocol() : manager()->bddOne();
}

dynamics entry_dynamics(Cudd* manager, const std::vector<BDD>& state_vars,
                        const std::vector<BDD>& next_state_vars, transitions moves,
                        const std::vector<BDD>& action_vars, const std::vector<BDD>& hold_vars) {
  return {shared_space({manager, state_vars, next_state_vars, action_vars, hold_vars}), nullptr,
          std::move(moves), search_settings_from_options(),
          network_blocks_of(manager, state_vars, next_state_vars)};
}

transitions with_network_protocol(const transitions& moves, const std::vector<BDD>* protocols) {
  // Only index 1 of the protocols is used, matching the network part at index 1 of the parts.
  return protocols != nullptr && protocols->size() > 1 ? moves.with_protocol((*protocols)[1]) : moves;
}

std::shared_ptr<const union_form> lines_of_parts(
    const std::vector<BDD>& parts, const std::vector<std::shared_ptr<const union_form>>& part_lines) {
  std::shared_ptr<const union_form> lines;
  size_t moving = 0;
  // Parts that are constant true do not move. For parts {1, R, 1} the lines are part_lines[1]; for
  // {R0, R1} the result is null, as it is when the one moving part has no entry in `part_lines`.
  for (size_t i = 0; i < parts.size(); ++i) {
    if (parts[i].IsOne()) continue;
    ++moving;
    if (i < part_lines.size()) lines = part_lines[i];
  }
  return moving == 1 ? lines : nullptr;
}

line_relation network_part(const transitions& moves) {
  const std::vector<BDD>& parts = moves.relation();
  bool others_true = true;
  // The lines of part 1 are kept only when every other part is true; otherwise the form would not
  // describe the whole relation.
  for (size_t i = 0; i < parts.size(); ++i) others_true = others_true && (i == 1 || parts[i].IsOne());
  return {parts[1], others_true ? moves.lines() : nullptr};
}
