// The entry points of the full control.
#include "control/prescribed/full_entries.h"

#include <utility>

#include "control/one_step/control_set_influence.h"
#include "control/one_step/full_control.h"
#include "utilities/common/options.h"

namespace {

// The limits are read from the options at each call, so option changes made between calls take
// effect.
full_control_limits limits_of_options() { return {options["maxsize"], options["verbosity"]}; }

}  // namespace

void instant_target_control(std::vector<BDD>* state_vars, Cudd* manager, attractor_list attractors,
                            std::vector<BDD> targets) {
  // The targets are moved into the search, so this entry keeps no copy of them.
  target_full_control(state_vars, manager, attractors, std::move(targets), limits_of_options());
}

void instant_full_control(std::vector<BDD>* state_vars, Cudd* manager, std::vector<BDD>& attractor_states,
                          std::vector<BDD>& targets, std::vector<std::vector<int>>& target_lists) {
  // All vectors are passed by reference, so anything the search changes in them is visible to the
  // caller.
  full_control(state_vars, manager, attractor_states, targets, target_lists, limits_of_options());
}

void display_cn_influence(node_set& control_set, std::vector<control_matrix*>& control_matrices,
                          std::vector<std::vector<int>>& target_lists, std::vector<BDD>& targets,
                          std::vector<BDD>& attractor_states, std::vector<BDD>* state_vars,
                          std::vector<std::vector<std::vector<BDD>>>& care_vars, node_set& all_nodes,
                          std::vector<node_set>& dont_care_nodes, Cudd* manager) {
  // The trace level is the option's value at the time of this call.
  control_set_influence(control_set, control_matrices, target_lists, targets, attractor_states, state_vars,
                        care_vars, all_nodes, dont_care_nodes, manager, options["verbosity"]);
}
