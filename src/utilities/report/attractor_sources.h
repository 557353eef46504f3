#pragma once
// A library operation: no command line reaches it.
// Expands source attractors into single source states, each with the target attractors it
// may be steered to.
#include <vector>

#include "dd/dd.h"

// For every source attractor i not among the excluded sources, in increasing order, appends
// each of its states (picked over the state variables) to `source_states` and, for each, the
// positions j of the target attractors, in increasing order, with j != i and j not among the
// excluded targets, to `target_lists`. Positions count from 0; nothing is cleared first.
void choose_attractor_sources(Cudd* manager, std::vector<BDD>* state_vars, std::vector<int>& excluded_sources,
                              std::vector<int>& excluded_targets, std::vector<BDD>& source_attractors,
                              std::vector<BDD>& target_attractors, std::vector<BDD>* source_states,
                              std::vector<std::vector<int>>* target_lists);
