#pragma once
// The entry points of the undesired attractors and perturbations that read the options: which
// files are given ("undesiredAttractorID"), whether a control runs ("control"), whether the
// states are listed ("printloops") and how much is printed ("verbosity").
#include <string>
#include <vector>

#include "dd/dd.h"
#include "utilities/report/attractor_order.h"

struct bdd_parameters;

// Every position 0..n-1 of the attractors, ascending, that the file does not name when the
// option "undesiredAttractorID" is 1 (after printing "Indices of undesired attractors: " and
// the listed numbers); every position otherwise. A bad file ends the run with status 1, also
// when it names a number above n.
std::vector<int> exclude_undesired_attractors(std::string file, attractor_list attractors);

// With a control method chosen, the attractors the file does not name (the file is read
// when "undesiredAttractorID" is 1), in their order, after a report that numbers them anew
// from 1; without one, an empty list and no report.
std::vector<BDD> select_control_attractors(std::vector<BDD> attractors, bdd_parameters* params,
                                           std::string file);

// The states the source may be moved into under the lists of the file (read_perturbation_file),
// at the verbosity of the options (allowed_perturbations).
BDD exclude_undesired_perturbations(BDD source, bdd_parameters* params, std::string file);
