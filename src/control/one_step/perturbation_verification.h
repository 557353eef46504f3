#pragma once
// A library operation: no command line reaches it.
// Checking one fixed perturbation: the states in which listed network nodes hold listed
// values, and whether holding the perturbation PU1, Gfi1 and CEBPA on, GATA2 off, leads into
// the strong basin of the target attractor, at once or once the network has settled.
#include <string>
#include <vector>

#include "dd/dd.h"
#include "utilities/encoding/dynamics.h"
#include "utilities/report/attractor_order.h"

struct bdd_parameters;

// The states in which every network node named in `on_nodes` is 1 and every one named in
// `off_nodes` is 0; names of no node are ignored. Prints both lists and the resulting states
// ("States after perturbations"), and at verbosity above 1 the on and off parts as they grow.
BDD encode_perturbations_to_BDD(std::vector<std::string> on_nodes, std::vector<std::string> off_nodes,
                                Cudd* manager, bdd_parameters* params);

// Whether the perturbation P of PU1, Gfi1, CEBPA on and GATA2 off is a control into the
// strong basin B of the attractor at "targetindex" (within the restriction): instantaneous
// when P lies inside B; temporary when P lies inside the strong basin of B AND P under the
// network's moves that keep P's values. Prints the verdict, and the sets at verbosity above 0.
// Ends the run with status 1 when "targetindex" names no attractor of the list.
void verify_temporary_control(BDD restriction, std::vector<BDD>* state_vars,
                              std::vector<BDD>* next_state_vars, Cudd* manager, attractor_list attractors,
                              const transitions& moves, bdd_parameters* params);
