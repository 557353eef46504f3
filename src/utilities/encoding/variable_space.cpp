// The variables of one run.
#include "utilities/encoding/variable_space.h"

#include "utilities/common/bdd_parameters.h"

std::shared_ptr<const variable_space> variable_space_of(const bdd_parameters& record) {
  return std::make_shared<const variable_space>(
      variable_space{record.manager, *record.state_vars, *record.next_state_vars, *record.action_vars,
                     record.hold_vars ? *record.hold_vars : std::vector<BDD>{}, true});
}

std::shared_ptr<const variable_space> variable_space_over(Cudd* manager, const std::vector<BDD>& state,
                                                          const std::vector<BDD>& next_state,
                                                          const std::vector<BDD>& actions,
                                                          const std::vector<BDD>& hold) {
  return std::make_shared<const variable_space>(variable_space{manager, state, next_state, actions, hold});
}
