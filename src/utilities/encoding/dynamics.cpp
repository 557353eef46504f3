// The dynamics an analysis searches, and the whole network's in the run's record.
#include "utilities/encoding/dynamics.h"

#include "utilities/common/bdd_parameters.h"
#include "utilities/encoding/network_functions.h"

dynamics network_dynamics(const bdd_parameters& record) {
  dynamics d{
      record.space, nullptr,
      transitions(*record.transition_parts, lines_of_parts(*record.transition_parts, record.part_lines)),
      record.settings, record.blocks};
  d.moves.functions = record.functions;
  return d;
}

transitions::transitions(const std::vector<BDD>* parts)
    : relation(parts == nullptr ? nullptr : std::make_shared<const std::vector<BDD>>(*parts)) {}

transitions::transitions(std::vector<BDD> parts, std::shared_ptr<const union_form> lines)
    : relation(std::make_shared<const std::vector<BDD>>(std::move(parts))), lines(std::move(lines)) {}

transitions transitions::with_network_part(const line_relation& part) const {
  std::vector<BDD> parts = *relation;
  parts[1] = part.relation;
  return transitions(std::move(parts), part.lines);
}

dynamics entry_dynamics(Cudd* manager, const std::vector<BDD>& state_vars,
                        const std::vector<BDD>& next_state_vars, transitions moves,
                        const std::vector<BDD>& action_vars, const std::vector<BDD>& hold_vars) {
  return {shared_space({manager, state_vars, next_state_vars, action_vars, hold_vars}), nullptr,
          std::move(moves), search_settings_from_options(), network_blocks_of(state_vars, next_state_vars)};
}

dynamics dynamics::within(const BDD& set) const {
  return with(
      moves.with_network_part(relation_within(network_part(moves), set, state_vars(), next_state_vars())));
}

std::shared_ptr<const union_form> lines_of_parts(
    const std::vector<BDD>& parts, const std::vector<std::shared_ptr<const union_form>>& part_lines) {
  std::shared_ptr<const union_form> lines;
  size_t moving = 0;
  for (size_t i = 0; i < parts.size(); ++i) {
    if (parts[i].IsOne()) continue;
    ++moving;
    if (i < part_lines.size()) lines = part_lines[i];
  }
  return moving == 1 ? lines : nullptr;
}

line_relation network_part(const transitions& moves) {
  const std::vector<BDD>& parts = *moves.relation;
  bool others_true = true;
  for (size_t i = 0; i < parts.size(); ++i) others_true = others_true && (i == 1 || parts[i].IsOne());
  return {parts[1], others_true ? moves.lines : nullptr};
}
