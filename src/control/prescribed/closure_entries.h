#pragma once
// The entry points of the closure analysis (closure_computation.h), with the variables, the
// relation and the manager given one by one: each builds the dynamics and calls the analysis.
#include <utility>
#include <vector>

#include "dd/dd.h"
#include "utilities/encoding/dynamics.h"

// The basins of the target (closure_basins).
std::pair<BDD, BDD> compute_basins_closure(BDD target, BDD excluded, std::vector<BDD>* v,
                                           std::vector<BDD>* pv, const transitions& moves, Cudd* manager,
                                           BDD restriction);

// The layers between the basins (closure_layers).
void forward_closure(std::pair<BDD, BDD> basins, BDD restriction, std::vector<BDD>* v, std::vector<BDD>* pv,
                     Cudd* manager, const transitions& moves);

// The weak basin of the target (closure_weak_basin).
BDD compute_predecessors_closure(BDD target, BDD excluded, std::vector<BDD>* v, std::vector<BDD>* pv,
                                 const transitions& moves, Cudd* manager, BDD restriction);
// One-step image and pre-image within the restriction (compute_onestep_successors_new,
// compute_onestep_predecessors).
BDD compute_onestep_successors_closure(BDD set, BDD excluded, std::vector<BDD>* v, std::vector<BDD>* pv,
                                       const transitions& moves, Cudd* manager, BDD restriction);
BDD compute_onestep_predecessors_closure(BDD set, BDD excluded, std::vector<BDD>* v, std::vector<BDD>* pv,
                                         const transitions& moves, Cudd* manager, BDD restriction);
