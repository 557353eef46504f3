#pragma once
// A control step between attractors as bytes, for the process of a run that did not search it:
// its perturbations, its alternatives (each a step relation and its driver nodes) and where the
// search of it stopped.
#include <string>

#include "control/sequential/sequence_paths.h"
#include "dd/dd.h"

// A step searched up to `max_distance`, with the states of its region at no distance searched
// (`left`).
struct searched_step {
  step_controls found;
  int max_distance = -1;
  BDD left;
};

// A step searched (`max_distance` at least 0) as bytes that step_from_bytes reads back in another
// process of the run (a fork of it; the driver nodes go as their places among the network's
// nodes).
std::string step_as_bytes(const searched_step& step);
searched_step step_from_bytes(const std::string& bytes);
