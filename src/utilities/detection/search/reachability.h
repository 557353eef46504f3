#pragma once
// The images and reachability operations with the variables, the moves and the manager given one
// by one (the current- and next-state vectors `v`, `pv`): each makes the dynamics of its
// arguments and calls the search through them (move_search.h). An excluded set leaves the first
// image when option `split` is 1; the iteration limits stop the backward searches while option
// `enableLimit` is 1.
#include <vector>

#include "dd/dd.h"
#include "utilities/encoding/dynamics.h"

BDD compute_onestep_predecessors(BDD target, BDD excluded, std::vector<BDD>* v, std::vector<BDD>* pv,
                                 const transitions& moves, Cudd* manager, BDD restriction);
BDD compute_onestep_successors_new(BDD source, BDD excluded, std::vector<BDD>* v, std::vector<BDD>* pv,
                                   const transitions& moves, Cudd* manager, BDD restriction);
BDD compute_predecessors_new(BDD target, BDD excluded, std::vector<BDD>* v, std::vector<BDD>* pv,
                             const transitions& moves, Cudd* manager, BDD restriction);
BDD compute_successors_new(BDD source, BDD excluded, std::vector<BDD>* v, std::vector<BDD>* pv,
                           const transitions& moves, Cudd* manager, BDD restriction);
// `compute_predecessors_new`, or with option `newpred` other than 1 the older loop that quantifies
// before restricting; the action vector is not used.
BDD compute_predecessors(BDD target, BDD excluded, std::vector<BDD>* v, std::vector<BDD>* pv,
                         std::vector<BDD>* a, const transitions& moves, Cudd* manager, BDD restriction);
