// Strong basins of a target within a restriction.
#include "utilities/detection/strong_basin.h"

#include "utilities/common/options.h"
#include "utilities/detection/reachability.h"

namespace {

// Shrinks the candidates (the target and its backward-reachable states) until no candidate has
// a move out of them; `keep_target` keeps the target's states among the candidates throughout.
// Otherwise, and when searches subtract no excluded states, the candidates that the shrinking
// removes are found by one backward search instead: those that reach an allowed state outside
// the candidates (such a path leaves them by a first step, which the shrinking removes first).
BDD strong_basin(const BDD& target, const BDD& excluded, std::vector<BDD>* v, std::vector<BDD>* pv,
                 const transitions& relation, Cudd* manager, const BDD& restriction, bool keep_target) {
  BDD candidates = compute_predecessors_new(target, excluded, v, pv, relation, manager, restriction) | target;
  if (!keep_target && options["split"] != 1) {
    const BDD leaving = reaching(restriction & !candidates, v, pv, relation, manager, restriction);
    return (candidates & !leaving) | target;
  }
  for (;;) {
    BDD exits = compute_onestep_successors_new(candidates, excluded, v, pv, relation, manager, restriction) &
                !candidates;
    BDD leaving =
        compute_onestep_predecessors(exits, excluded, v, pv, relation, manager, restriction) & candidates;
    if (keep_target) leaving &= !target;
    if (leaving.IsZero()) break;
    candidates &= !leaving;
  }
  return candidates | target;
}

}  // namespace

BDD compute_asy_basin(BDD target, BDD excluded, std::vector<BDD>* v, std::vector<BDD>* pv,
                      const transitions& relation, Cudd* manager, BDD restriction) {
  return strong_basin(target, excluded, v, pv, relation, manager, restriction, false);
}

BDD compute_strong_basin_general(BDD target, BDD excluded, std::vector<BDD>* v, std::vector<BDD>* pv,
                                 const transitions& relation, Cudd* manager, BDD restriction) {
  return strong_basin(target, excluded, v, pv, relation, manager, restriction, true);
}
