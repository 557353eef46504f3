#pragma once
// Texts of sets of states: one conjunction of variable=value terms per state, the agents in
// the order of `agents`, each agent's variables in name order (observable ones first).
#include <string>
#include <vector>

#include "dd/dd.h"

// The states of the set, one per line, in the order the library picks them; every line but
// the last ends in " or" and a non-empty text ends with a line feed. The empty set gives "".
std::string states_to_expression(BDD states, std::vector<BDD> v, Cudd* manager);

// The same, each agent giving its variables' first bits as the digits 1 and 0.
std::string states_to_number(BDD states, std::vector<BDD> v, Cudd* manager);

// One state: for each agent "  Agent ", its name and a line feed, then one line per variable.
std::string state_to_str(BDD state, std::vector<BDD> v);
