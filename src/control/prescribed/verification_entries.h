#pragma once
// The entry points of the check of one fixed perturbation (perturbation_verification.h), at the
// verbosity of the options and for the target attractor of "targetindex".
#include <string>
#include <vector>

#include "dd/dd.h"
#include "utilities/encoding/dynamics.h"
#include "utilities/report/attractor_order.h"

struct bdd_parameters;

// The states of the perturbation (perturbed_states).
BDD encode_perturbations_to_BDD(std::vector<std::string> on_nodes, std::vector<std::string> off_nodes,
                                Cudd* manager, bdd_parameters* params);

// The check of the perturbation of PU1, Gfi1, CEBPA on and GATA2 off towards the attractor at
// "targetindex" (verify_fixed_perturbation), over the relation given.
void verify_temporary_control(BDD restriction, std::vector<BDD>* state_vars,
                              std::vector<BDD>* next_state_vars, Cudd* manager, attractor_list attractors,
                              const transitions& moves, bdd_parameters* params);
