#pragma once
// The order of attractor lists, which gives every attractor its number in the reports and on
// the command line: by the attractor's key (below), ties kept in the order of discovery.
#include <vector>

#include "dd/dd.h"

using attractor_list = std::vector<BDD>;

// The same sets in the order described above. The key of an attractor is the smallest of the
// cube strings of its diagram laid out with the current values of the state bits in bit order:
// one digit per state bit, in bit order, 0 or 1 for the bit's value on the path and 2 where
// the path leaves the bit free. It depends on the set alone, not on the manager's variable
// order, so every order and every detector give one numbering. The manager is not read.
attractor_list sort_attractors(attractor_list attractors, const std::vector<BDD>* state_vars, Cudd* manager);
