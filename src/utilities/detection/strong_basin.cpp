// Strong basins of a target within a restriction, and the space and moves they are taken in.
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

BDD basin_within_closed_space(const BDD& target, const BDD& excluded, std::vector<BDD>* v,
                              std::vector<BDD>* pv, const transitions& relation, Cudd* manager,
                              const BDD& space) {
  return strong_basin(target, excluded, v, pv, relation, manager, space, false);
}

BDD basin_space(const BDD& restriction, std::vector<BDD>* v, std::vector<BDD>* pv,
                const transitions& relation, Cudd* manager) {
  if (restriction.IsOne()) return restriction;
  const BDD none = manager->bddZero(), all = manager->bddOne();
  const BDD image = compute_onestep_successors_new(restriction, none, v, pv, relation, manager, all);
  if ((image & !restriction).IsZero()) return restriction;
  return restriction | compute_successors_new(restriction, none, v, pv, relation, manager, all);
}

namespace {

// The basin within the space of the restriction, narrowed to the restriction with the target.
BDD basin_within(const BDD& target, const BDD& excluded, std::vector<BDD>* v, std::vector<BDD>* pv,
                 const transitions& relation, Cudd* manager, const BDD& restriction, bool keep_target) {
  const state_moves moves(relation, *v, *pv, manager);
  const BDD space = basin_space(restriction, v, pv, moves.moves(), manager);
  const BDD basin = strong_basin(target, excluded, v, pv, moves.moves(), manager, space, keep_target);
  return space == restriction ? basin : (basin & restriction) | target;
}

}  // namespace

BDD compute_asy_basin(BDD target, BDD excluded, std::vector<BDD>* v, std::vector<BDD>* pv,
                      const transitions& relation, Cudd* manager, BDD restriction) {
  return basin_within(target, excluded, v, pv, relation, manager, restriction, false);
}

BDD compute_strong_basin_general(BDD target, BDD excluded, std::vector<BDD>* v, std::vector<BDD>* pv,
                                 const transitions& relation, Cudd* manager, BDD restriction) {
  return basin_within(target, excluded, v, pv, relation, manager, restriction, true);
}

state_moves::state_moves(const transitions& moves, const std::vector<BDD>& v, const std::vector<BDD>& pv,
                         Cudd* manager)
    : chosen(moves) {
  // Without variables besides the state variables, nothing can be a choice.
  if (moves.relation == nullptr || static_cast<size_t>(manager->ReadSize()) == v.size() + pv.size()) return;
  std::vector<char> is_state(static_cast<size_t>(manager->ReadSize()), 0);
  for (const std::vector<BDD>* vars : {&v, &pv})
    for (const BDD& var : *vars) is_state[var.SupportIndices().front()] = 1;
  BDD choices = manager->bddOne();
  for (const BDD& part : *moves.relation)
    for (unsigned index : part.SupportIndices())
      if (!is_state[index]) choices &= manager->bddVar(static_cast<int>(index));
  if (choices.IsOne()) return;
  BDD conjunction = manager->bddOne();
  for (const BDD& part : *moves.relation) conjunction &= part;
  joined = {conjunction.ExistAbstract(choices)};
  chosen = transitions(&joined);
}
