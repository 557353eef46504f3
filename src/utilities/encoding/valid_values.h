#pragma once
// The constraint that every enumeration variable holds the code of one of its values: the other
// codes of its bits name no value and never count as states.
#include <vector>

#include "dd/dd.h"

// The set conjoined with the valid-code constraints of every agent's enumeration variables.
BDD append_variable_BDDs(Cudd* manager, std::vector<BDD>* state_vars, BDD states);
// The same for the agent at position `agent` of `agents` only.
BDD append_variable_BDD(Cudd* manager, std::vector<BDD>* state_vars, BDD states, int agent);
