#pragma once
// A library operation: no command line reaches it.
// Image steps over the relation vector with one entry per agent: entries past the last agent
// of the model are not read.
#include <vector>

#include "dd/dd.h"

// a AND b AND the relation entries of every agent.
BDD timesTrans(BDD* a, BDD* b, std::vector<BDD>* relation);
// The set conjoined with the relation entries of every agent, the list quantified.
BDD timesRT(BDD* set, Cudd* manager, std::vector<BDD>* relation, std::vector<BDD>* vars);
// One-step successors of the set over the current-state variables.
BDD compute_successors(BDD* set, Cudd* manager, std::vector<BDD>* relation, std::vector<BDD>* vars,
                       std::vector<BDD>* current, std::vector<BDD>* next);
