// The entry points of the one-step temporary control.
#include "control/prescribed/temporary_entries.h"

#include "control/one_step/temporary_control.h"
#include "control/prescribed/control_entry.h"
#include "utilities/model/globals.h"

// Both held_entry flags are false here, meaning the whole network with no bound. No file is
// passed, since this signature takes none.
std::vector<control_alternative> temp_stc_global_onepair(BDD initial, std::vector<BDD>* v,
                                                         std::vector<BDD>* pv, Cudd* manager,
                                                         attractor_list attractors,
                                                         const transitions& relation,
                                                         bdd_parameters* params) {
  control_entry entry = held_entry(control_method::temporary, false, false, initial, v, pv, manager,
                                   attractors, relation, params);
  // temporary_pair takes the scope before the request, the reverse of temporary_control below. It
  // returns its alternatives to the caller, while the runs below keep nothing.
  return temporary_pair(entry.scope, entry.request);
}

std::vector<control_alternative> temp_stc_decomp_onepair(BDD initial, std::vector<BDD>* v,
                                                         std::vector<BDD>* pv, Cudd* manager,
                                                         attractor_list attractors,
                                                         const transitions& relation, bdd_parameters* params,
                                                         std::string perturbation_file) {
  // The first flag selects the by-blocks scope. The perturbation file is forwarded, with
  // std::nullopt in the attractor-file slot.
  control_entry entry = held_entry(control_method::temporary, true, false, initial, v, pv, manager,
                                   attractors, relation, params, perturbation_file, std::nullopt);
  return temporary_pair(entry.scope, entry.request);
}

void temporary_stc_global(BDD initial, std::vector<BDD>* v, std::vector<BDD>* pv, Cudd* manager,
                          attractor_list attractors, const transitions& relation, bdd_parameters* params,
                          std::string undesired_attractor_file) {
  // This signature has no perturbation file, so std::nullopt fills that slot and only the
  // undesired-attractor file is forwarded.
  control_entry entry = held_entry(control_method::temporary, false, false, initial, v, pv, manager,
                                   attractors, relation, params, std::nullopt, undesired_attractor_file);
  temporary_control(entry.request, entry.scope);
}

void temporary_stc_decomp(BDD initial, std::vector<BDD>* v, std::vector<BDD>* pv, Cudd* manager,
                          attractor_list attractors, const transitions& relation, bdd_parameters* params,
                          std::string perturbation_file, std::string undesired_attractor_file) {
  // Both files reach held_entry here, together with the by-blocks flag.
  control_entry entry = held_entry(control_method::temporary, true, false, initial, v, pv, manager,
                                   attractors, relation, params, perturbation_file, undesired_attractor_file);
  temporary_control(entry.request, entry.scope);
}

void temp_stc_decomp_with_limit(BDD initial, std::vector<BDD>* v, std::vector<BDD>* pv, Cudd* manager,
                                attractor_list attractors, const transitions& relation) {
  // Both flags are set, and the global `parameters` record from globals.h stands in for a record
  // argument. Neither file is passed.
  control_entry entry = held_entry(control_method::temporary, true, true, initial, v, pv, manager, attractors,
                                   relation, parameters);
  temporary_control(entry.request, entry.scope);
}
