// The images and reachability operations with their variables given one by one.
#include "utilities/detection/search/reachability.h"

#include "utilities/detection/search/move_search.h"

// The dynamics is rebuilt on every call from `*v`, `*pv` and the moves, so `v` and `pv` must point
// to vectors; nothing is kept between calls.
BDD compute_onestep_predecessors(BDD target, BDD excluded, std::vector<BDD>* v, std::vector<BDD>* pv,
                                 const transitions& moves, Cudd* manager, BDD restriction) {
  return pre(entry_dynamics(manager, *v, *pv, moves), target, restriction, excluded);
}

// The forward counterpart of the one-step predecessor call: the same dynamics, with `post` in
// place of `pre`.
BDD compute_onestep_successors_new(BDD source, BDD excluded, std::vector<BDD>* v, std::vector<BDD>* pv,
                                   const transitions& moves, Cudd* manager, BDD restriction) {
  return post(entry_dynamics(manager, *v, *pv, moves), source, restriction, excluded);
}

BDD compute_predecessors_new(BDD target, BDD excluded, std::vector<BDD>* v, std::vector<BDD>* pv,
                             const transitions& moves, Cudd* manager, BDD restriction) {
  // Only the excluded set is chosen here; every other field keeps what a default-constructed
  // backward_search gives it.
  backward_search how;
  how.excluded = excluded;
  return predecessors(entry_dynamics(manager, *v, *pv, moves), target, restriction, how);
}

BDD compute_successors_new(BDD source, BDD excluded, std::vector<BDD>* v, std::vector<BDD>* pv,
                           const transitions& moves, Cudd* manager, BDD restriction) {
  return successors(entry_dynamics(manager, *v, *pv, moves), source, restriction, excluded);
}

// The unnamed action vector is never dereferenced, so it may be null; the other arguments build
// the same dynamics as the wrappers above.
BDD compute_predecessors(BDD target, BDD excluded, std::vector<BDD>* v, std::vector<BDD>* pv,
                         std::vector<BDD>*, const transitions& moves, Cudd* manager, BDD restriction) {
  return predecessors_by_settings(entry_dynamics(manager, *v, *pv, moves), target, restriction, excluded);
}
