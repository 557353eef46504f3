// The entry points of the check of one fixed perturbation.
#include "control/prescribed/verification_entries.h"

#include <optional>

#include "control/one_step/perturbation_verification.h"
#include "control/prescribed/control_entry.h"
#include "utilities/common/options.h"

// Two thin wrappers over the perturbation check. One encodes the on and off node lists as a state
// set, at the verbosity the options give. The other builds a control entry from the given
// relation, restriction and attractors, then checks it.
BDD encode_perturbations_to_BDD(std::vector<std::string> on_nodes, std::vector<std::string> off_nodes,
                                Cudd* manager, bdd_parameters* params) {
  return perturbed_states(on_nodes, off_nodes, manager, params, options["verbosity"]);
}

void verify_temporary_control(BDD restriction, std::vector<BDD>* state_vars,
                              std::vector<BDD>* next_state_vars, Cudd* manager, attractor_list attractors,
                              const transitions& moves, bdd_parameters* params) {
  // The request is built from the options for the temporary method, and the entry combines it with
  // the dynamics of the given variables and moves.
  control_entry entry(entry_dynamics(manager, *state_vars, *next_state_vars, moves), restriction, attractors,
                      false, params,
                      request_from_options(control_method::temporary, false, std::nullopt, std::nullopt));
  // The check reads only the entry's request and scope.
  verify_fixed_perturbation(entry.request, entry.scope);
}
