// The entry points of the one-step permanent control.
#include "control/prescribed/permanent_entries.h"

#include "control/one_step/permanent_control.h"
#include "control/prescribed/control_entry.h"
#include "utilities/model/globals.h"

// held_entry's first flag is set only in the decomposed entries below and its second only in the
// bounded one. Both are false here, so this one-pair search covers the whole network and passes
// neither file argument.
std::vector<control_alternative> permanent_stc_global_onepair(BDD initial, std::vector<BDD>* v,
                                                              std::vector<BDD>* pv, Cudd* manager,
                                                              attractor_list attractors,
                                                              const transitions& relation,
                                                              bdd_parameters* params, std::string) {
  control_entry entry = held_entry(control_method::permanent, false, false, initial, v, pv, manager,
                                   attractors, relation, params);
  // permanent_pair takes the scope before the request, which is the reverse of the order
  // permanent_control uses below. Its alternatives go back to the caller, whereas the runs below
  // keep no result.
  return permanent_pair(entry.scope, entry.request);
}

std::vector<control_alternative> permanent_stc_decomp_onepair(
    BDD initial, std::vector<BDD>* v, std::vector<BDD>* pv, Cudd* manager, attractor_list attractors,
    const transitions& relation, bdd_parameters* params, std::string perturbation_file) {
  // The by-blocks variant forwards the perturbation file. std::nullopt fills the attractor-file
  // slot, since this signature has no undesired-attractor file.
  control_entry entry = held_entry(control_method::permanent, true, false, initial, v, pv, manager,
                                   attractors, relation, params, perturbation_file, std::nullopt);
  return permanent_pair(entry.scope, entry.request);
}

void permanent_stc_global(BDD initial, std::vector<BDD>* v, std::vector<BDD>* pv, Cudd* manager,
                          attractor_list attractors, const transitions& relation, bdd_parameters* params,
                          std::string, std::string undesired_attractor_file) {
  // std::nullopt takes the place of the perturbation file even though the caller supplies one, so
  // only the undesired-attractor file reaches held_entry.
  control_entry entry = held_entry(control_method::permanent, false, false, initial, v, pv, manager,
                                   attractors, relation, params, std::nullopt, undesired_attractor_file);
  permanent_control(entry.request, entry.scope);
}

void permanent_stc_decomp(BDD initial, std::vector<BDD>* v, std::vector<BDD>* pv, Cudd* manager,
                          attractor_list attractors, const transitions& relation, bdd_parameters* params,
                          std::string perturbation_file, std::string undesired_attractor_file) {
  // Both files are forwarded here, and the first flag selects the by-blocks scope.
  control_entry entry = held_entry(control_method::permanent, true, false, initial, v, pv, manager,
                                   attractors, relation, params, perturbation_file, undesired_attractor_file);
  permanent_control(entry.request, entry.scope);
}

void perm_stc_decomp_with_limit(BDD initial, std::vector<BDD>* v, std::vector<BDD>* pv, Cudd* manager,
                                attractor_list attractors, const transitions& relation) {
  // This bounded search takes no record argument and uses the global `parameters` from globals.h
  // instead. It passes neither file.
  control_entry entry = held_entry(control_method::permanent, true, true, initial, v, pv, manager, attractors,
                                   relation, parameters);
  permanent_control(entry.request, entry.scope);
}
