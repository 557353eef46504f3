#pragma once
// Which decision-diagram variable stands for each state bit's current value, its next value
// and each action bit (option `ordering`), an imposed order (-manualorder, or one computed from
// the evolution lines with option `totalorder`), and the variable groups that reordering keeps
// together (option `bddgroup`).
#include <vector>

#include "dd/dd.h"

// Fills the five empty vectors (the ADD ones when given) for the agents' bit layout.
void allocate_bdd_variables(std::vector<BDD>* state_vars, std::vector<ADD>* state_add_vars,
                            std::vector<BDD>* next_state_vars,
                            std::vector<ADD>* next_state_add_vars,
                            std::vector<BDD>* action_vars, Cudd* manager);
