#pragma once
// The order of attractor lists, which gives every attractor its number in the reports and on
// the command line: by the smallest of the attractor's cube strings (the values 0, 1 or 2 for
// a free variable at the even variable indices), ties kept in the order of discovery.
#include <vector>

#include "dd/dd.h"

using attractor_list = std::vector<BDD>;

// The same sets in the order described above; the last two arguments are not read.
attractor_list sort_attractors(attractor_list attractors, std::vector<BDD>* state_vars,
                               Cudd* manager);
