// The entry points of the closure analysis.
#include "control/prescribed/closure_entries.h"

#include "control/basins/closure_computation.h"
#include "utilities/detection/search/reachability.h"

// This is the weak basin of the target, leaving out `excluded`, within `restriction`, over the
// dynamics built from the arguments.
BDD compute_predecessors_closure(BDD target, BDD excluded, std::vector<BDD>* v, std::vector<BDD>* pv,
                                 const transitions& moves, Cudd* manager, BDD restriction) {
  return closure_weak_basin(entry_dynamics(manager, *v, *pv, moves), target, excluded, restriction);
}

BDD compute_onestep_successors_closure(BDD set, BDD excluded, std::vector<BDD>* v, std::vector<BDD>* pv,
                                       const transitions& moves, Cudd* manager, BDD restriction) {
  // The one-step image and pre-image take the raw vectors and relation directly. No dynamics
  // object is built for them.
  return compute_onestep_successors_new(set, excluded, v, pv, moves, manager, restriction);
}

BDD compute_onestep_predecessors_closure(BDD set, BDD excluded, std::vector<BDD>* v, std::vector<BDD>* pv,
                                         const transitions& moves, Cudd* manager, BDD restriction) {
  return compute_onestep_predecessors(set, excluded, v, pv, moves, manager, restriction);
}

std::pair<BDD, BDD> compute_basins_closure(BDD target, BDD excluded, std::vector<BDD>* v,
                                           std::vector<BDD>* pv, const transitions& transition_parts,
                                           Cudd* manager, BDD restriction) {
  // The analysis returns two basins of the target as a pair. `excluded` and `restriction` are
  // passed unchanged.
  return closure_basins(entry_dynamics(manager, *v, *pv, transition_parts), target, excluded, restriction);
}

void forward_closure(std::pair<BDD, BDD> basins, BDD restriction, std::vector<BDD>* v, std::vector<BDD>* pv,
                     Cudd* manager, const transitions& moves) {
  // Nothing is returned. The basins are taken by value, and the layers are the analysis's own
  // output.
  closure_layers(basins, restriction, entry_dynamics(manager, *v, *pv, moves));
}
