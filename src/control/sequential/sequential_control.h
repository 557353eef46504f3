#pragma once
// Sequential source-target control: sequences of instantaneous, temporary or permanent control
// steps from a source attractor through intermediate attractors to a target attractor, whose
// perturbations add up to at most a bound (option "maxpert", or without it the count of the
// direct step). One pair or every pair.
// The strong basins are taken block by block: the plain block tables must exist.
#include <string>
#include <vector>

#include "control/basins/attractor_reach.h"
#include "control/common/control_request.h"
#include "control/sequential/sequence_paths.h"
#include "dd/dd.h"
#include "utilities/encoding/dynamics.h"
#include "utilities/report/attractor_order.h"

struct bdd_parameters;

// The kind of every step of a sequence: switched once, held until the network settles in the
// next attractor, or held for ever.
enum class sequence_step { instantaneous, temporary, permanent };

// What the search for one pair returns: its seconds and the distinct totals of the sequences
// found from the source, in the order found.
struct seq_pair_result {
  float seconds = 0;
  std::vector<int> totals;
};

// The control between the attractors of `reach`, whose regions and basins the steps read: the
// banner, then the request's pair or every ordered pair of the allowed attractors (all but those
// of the request's "-rmID" file), each with its sequences and time, and for all pairs the tables
// of times and totals.
void sequential_control(sequence_step step, attractor_reach& reach, bdd_parameters* params,
                        const control_request& request);
// The same for each kind of step and the request of the options, with the network's dynamics
// built from the record.
void sequential_instantaneous_control(attractor_list attractors, bdd_parameters* params,
                                      std::string perturbation_file, std::string undesired_attractor_file);
void sequential_temporary_control(attractor_list attractors, bdd_parameters* params,
                                  std::string perturbation_file, std::string undesired_attractor_file);
void sequential_permanent_control(attractor_list attractors, bdd_parameters* params,
                                  std::string perturbation_file, std::string undesired_attractor_file);

// The search for the request's pair with its messages and its report of the sequences found;
// returns those sequences, from the source. `allowed` lists the attractors a sequence may visit,
// ascending. Prints no pair header and no time line.
std::vector<seq_path> search_control_sequences(sequence_step kind, const attractor_list& attractors,
                                               bdd_parameters* params, const control_request& request,
                                               const std::vector<int>& allowed);

// The searches for the pair of the options, with the time line; `allowed` lists the attractors a sequence may
// visit, ascending.
seq_pair_result sequential_instantaneous_control_onepair(attractor_list attractors, bdd_parameters* params,
                                                         std::string perturbation_file,
                                                         std::vector<int> allowed);
seq_pair_result sequential_temporary_control_onepair(attractor_list attractors, bdd_parameters* params,
                                                     std::string perturbation_file, std::vector<int> allowed);
seq_pair_result sequential_permanent_control_onepair(attractor_list attractors, bdd_parameters* params,
                                                     std::string perturbation_file, std::vector<int> allowed);
