#pragma once
// The constraint that every enumeration and bounded-integer variable holds the valid code of
// one of its values: codes past an enumeration's last value name no value, and a bounded
// integer whose number of values is no power of two has a second code for some values; such
// codes never count as states.
#include <vector>

#include "dd/dd.h"

// The set conjoined with the valid-code constraints of every agent's variables.
BDD append_variable_BDDs(Cudd* manager, const std::vector<BDD>* state_vars, BDD states);
// The same for the agent at position `agent` of `agents` only.
BDD append_variable_BDD(Cudd* manager, std::vector<BDD>* state_vars, BDD states, int agent);
