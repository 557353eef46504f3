// The entry points of the full control.
#include "control/prescribed/full_entries.h"

#include "control/one_step/full_control.h"
#include <utility>

#include "utilities/common/options.h"

namespace {

full_control_limits limits_of_options() { return {options["maxsize"], options["verbosity"]}; }

}  // namespace

void instant_target_control(std::vector<BDD>* state_vars, Cudd* manager, attractor_list attractors,
                            std::vector<BDD> targets) {
  target_full_control(state_vars, manager, attractors, std::move(targets), limits_of_options());
}

void instant_full_control(std::vector<BDD>* state_vars, Cudd* manager, std::vector<BDD>& attractor_states,
                          std::vector<BDD>& targets, std::vector<std::vector<int>>& target_lists) {
  full_control(state_vars, manager, attractor_states, targets, target_lists, limits_of_options());
}
