// The constraint that every enumeration variable holds a valid code.
#include "utilities/encoding/valid_values.h"

#include "utilities/model/basic_agent.h"
#include "utilities/model/domains.h"
#include "utilities/model/globals.h"

namespace {

// Variables of this type add no constraint.
constexpr unsigned char boolean_type = 1;

BDD constrain(Cudd* manager, const std::vector<BDD>* state_vars, BDD states, basic_agent* agent) {
  // Observable variables come first, then private ones; a null table is skipped. Each other
  // variable's valid-code BDD is conjoined into states.
  for (auto* table : {agent->get_obsvars(), agent->get_vars()})
    if (table != nullptr)
      for (const auto& entry : *table)
        if (entry.second->get_type() != boolean_type)
          states &= entry.second->build_all_BDDs(manager, state_vars);
  return states;
}

}  // namespace

BDD append_variable_BDDs(Cudd* manager, const std::vector<BDD>* state_vars, BDD states) {
  // Constraints build up over the global agents list in order. With no agents, states comes back
  // unchanged.
  for (basic_agent* agent : *agents) states = constrain(manager, state_vars, states, agent);
  return states;
}

BDD append_variable_BDD(Cudd* manager, std::vector<BDD>* state_vars, BDD states, int agent) {
  // agent must be a valid position in the agents list; it is converted to size_t and used as an
  // index.
  return constrain(manager, state_vars, states, (*agents)[static_cast<size_t>(agent)]);
}
