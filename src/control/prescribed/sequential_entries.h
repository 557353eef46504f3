#pragma once
// The entry points of the sequential control, one per kind of step: each builds the network's
// dynamics from the record, the scope by blocks and the request of the options, and runs the
// sequential control (sequential_control.h).
#include <string>
#include <vector>

#include "control/sequential/sequential_control.h"
#include "dd/dd.h"
#include "utilities/encoding/dynamics.h"
#include "utilities/report/attractor_order.h"

struct bdd_parameters;

void sequential_instantaneous_control(attractor_list attractors, bdd_parameters* params,
                                      std::string perturbation_file, std::string undesired_attractor_file);
void sequential_temporary_control(attractor_list attractors, bdd_parameters* params,
                                  std::string perturbation_file, std::string undesired_attractor_file);
void sequential_permanent_control(attractor_list attractors, bdd_parameters* params,
                                  std::string perturbation_file, std::string undesired_attractor_file);

// The counter-based sequential control (counter_sequences.h), a library operation: the search
// from the source states with the options "pertCounter" (most perturbations tried) and "path"
// (report mode 0, 1 or 2). v and pv are the record's state variables.
void seq_instant_general(BDD source, std::vector<BDD>* v, std::vector<BDD>* pv, Cudd* manager,
                         const transitions& transition_parts, bdd_parameters* params);

// The searches for the pair of the options, with the time line; `allowed` lists the attractors a
// sequence may visit, ascending.
seq_pair_result sequential_instantaneous_control_onepair(attractor_list attractors, bdd_parameters* params,
                                                         std::string perturbation_file,
                                                         std::vector<int> allowed);
seq_pair_result sequential_temporary_control_onepair(attractor_list attractors, bdd_parameters* params,
                                                     std::string perturbation_file, std::vector<int> allowed);
seq_pair_result sequential_permanent_control_onepair(attractor_list attractors, bdd_parameters* params,
                                                     std::string perturbation_file, std::vector<int> allowed);
