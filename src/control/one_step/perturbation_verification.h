#pragma once
// A library operation: no command line reaches it.
// Checking one fixed perturbation: the states in which listed network nodes hold listed
// values, and whether holding the perturbation PU1, Gfi1 and CEBPA on, GATA2 off, leads into
// the strong basin of the target attractor, at once or once the network has settled.
#include <string>
#include <vector>

#include "dd/dd.h"
#include "control/basins/control_scope.h"
#include "control/common/control_request.h"

struct bdd_parameters;

// The states in which every network node named in `on_nodes` is 1 and every one named in
// `off_nodes` is 0; names of no node are ignored. Prints both lists and the resulting states
// ("States after perturbations"), and at `verbosity` above 1 the on and off parts as they grow.
BDD perturbed_states(const std::vector<std::string>& on_nodes, const std::vector<std::string>& off_nodes,
                     Cudd* manager, bdd_parameters* params, int verbosity);

// Whether the perturbation P of PU1, Gfi1, CEBPA on and GATA2 off is a control into the
// strong basin B of the request's target among the attractors of the scope's reach (within its
// restriction): instantaneous when P lies inside B; temporary when P lies inside the strong basin
// of B AND P under the network's moves that keep P's values. Prints the verdict, and the sets at
// the request's trace level above 0. Ends the run with status 1 when the target is no attractor
// of the list.
void verify_fixed_perturbation(const control_request& request, control_scope& scope);
