#pragma once
// The entry points of the one-step permanent control, with the variables, the relation and the
// manager given one by one: each builds the network's dynamics with the hold variables of the
// record given (of the run's record, `parameters`, for the bounded search), the scope and the
// request of the options, and runs the permanent control (permanent_control.h). The searches for
// one pair print no pair header; the global ones take the perturbation file and ignore it.
#include <string>
#include <vector>

#include "control/common/driver_nodes.h"
#include "dd/dd.h"
#include "utilities/encoding/dynamics.h"
#include "utilities/report/attractor_order.h"

struct bdd_parameters;

std::vector<control_alternative> permanent_stc_global_onepair(
    BDD initial, std::vector<BDD>* v, std::vector<BDD>* pv, Cudd* manager, attractor_list attractors,
    const transitions& relation, bdd_parameters* params, std::string perturbation_file);
std::vector<control_alternative> permanent_stc_decomp_onepair(
    BDD initial, std::vector<BDD>* v, std::vector<BDD>* pv, Cudd* manager, attractor_list attractors,
    const transitions& relation, bdd_parameters* params, std::string perturbation_file);

void permanent_stc_global(BDD initial, std::vector<BDD>* v, std::vector<BDD>* pv, Cudd* manager,
                          attractor_list attractors, const transitions& relation, bdd_parameters* params,
                          std::string perturbation_file, std::string undesired_attractor_file);
void permanent_stc_decomp(BDD initial, std::vector<BDD>* v, std::vector<BDD>* pv, Cudd* manager,
                          attractor_list attractors, const transitions& relation, bdd_parameters* params,
                          std::string perturbation_file, std::string undesired_attractor_file);
void perm_stc_decomp_with_limit(BDD initial, std::vector<BDD>* v, std::vector<BDD>* pv, Cudd* manager,
                                attractor_list attractors, const transitions& relation);
