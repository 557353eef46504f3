#pragma once
// Sequential source-target control: sequences of instantaneous, temporary or permanent control
// steps from a source attractor through intermediate attractors to a target attractor, whose
// perturbations add up to at most a bound (option "maxpert", or without it the count of the
// direct step). One pair or every pair.
// The strong basins are taken block by block: the plain block tables must exist.
#include <vector>

#include "control/basins/control_scope.h"
#include "control/common/control_request.h"
#include "control/sequential/sequence_paths.h"
#include "dd/dd.h"

// What the search for one pair returns: its seconds and the distinct totals of the sequences
// found from the source, in the order found.
struct seq_pair_result {
  float seconds = 0;
  std::vector<int> totals;
};

// The control between the attractors of the scope's reach, whose regions and basins the steps
// read, with steps of the request's method: the banner, then the request's pair or every ordered
// pair of the allowed attractors (all but the request's "-rmID" attractors), each with its
// sequences and time, and for all pairs the tables of times and totals.
void sequential_control(const control_request& request, control_scope& scope);

// The search for the request's pair with its messages and its report of the sequences found;
// returns those sequences, from the source. `allowed` lists the attractors a sequence may visit,
// ascending. Prints no pair header and no time line.
std::vector<seq_path> search_control_sequences(const control_request& request, control_scope& scope,
                                               const std::vector<int>& allowed);

// The search for the request's pair with its time line; `allowed` lists the attractors a sequence
// may visit, ascending.
seq_pair_result sequential_pair(const control_request& request, control_scope& scope,
                                const std::vector<int>& allowed);
