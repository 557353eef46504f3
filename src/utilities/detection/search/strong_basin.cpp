// Strong basins of a target within a restriction, and the space and moves they are taken in.
#include "utilities/detection/search/strong_basin.h"

#include <map>
#include <optional>

#include "utilities/detection/search/move_search.h"

namespace {

// Shrinks the candidates (the target and its backward-reachable states) until no candidate has
// a move out of them; `target_stays` keeps the target's states among the candidates throughout.
// Otherwise, and when searches subtract no excluded states, the candidates that the shrinking
// removes are found by one backward search instead: those that reach an allowed state outside
// the candidates (such a path leaves them by a first step, which the shrinking removes first).
BDD shrunk_basin(const dynamics& d, const BDD& target, const BDD& restriction, const BDD& excluded,
                 bool target_stays) {
  backward_search how;
  how.excluded = excluded;
  BDD candidates = predecessors(d, target, restriction, how) | target;
  if (!target_stays && !d.settings.split) {
    const BDD leaving = reaching(d, restriction & !candidates, restriction);
    return (candidates & !leaving) | target;
  }
  for (;;) {
    BDD exits = post(d, candidates, restriction, excluded) & !candidates;
    BDD leaving = pre(d, exits, restriction, excluded) & candidates;
    if (target_stays) leaving &= !target;
    if (leaving.IsZero()) break;
    candidates &= !leaving;
  }
  return candidates | target;
}

// The moves of a dynamics as pairs of states (with_state_moves), made once per frame and kept
// with the moves: every search through them then finds what was derived from them before.
struct state_moves {
  struct entry {
    bool made = false;
    // Empty when they are the moves themselves (kept here, they would keep themselves alive).
    std::optional<transitions> moves;
  };
  std::map<std::vector<const void*>, entry> by_frame;
};

std::optional<transitions> state_moves_of(const dynamics& d) {
  const transitions& moves = d.moves;
  Cudd* manager = d.manager();
  std::vector<char> kept(static_cast<size_t>(manager->ReadSize()), 0);
  for (const std::vector<BDD>* vars : {&d.state_vars(), &d.next_state_vars(), &d.space->hold})
    for (const BDD& var : *vars) kept[var.NodeReadIndex()] = 1;
  BDD choices = manager->bddOne();
  for (const BDD& part : moves.relation())
    for (unsigned index : part.SupportIndices())
      if (kept[index] == 0) choices &= manager->bddVar(static_cast<int>(index));
  if (choices.IsOne()) return std::nullopt;
  BDD conjunction = manager->bddOne();
  for (const BDD& part : moves.relation()) conjunction &= part;
  return transitions(std::vector<BDD>{conjunction.ExistAbstract(choices)}, nullptr);
}

}  // namespace

BDD strong_basin(const dynamics& d, const BDD& target, const BDD& restriction, const BDD& excluded,
                 bool target_stays) {
  const dynamics moves = with_state_moves(d);
  const BDD space = basin_space(moves, restriction);
  const BDD basin = shrunk_basin(moves, target, space, excluded, target_stays);
  return space == restriction ? basin : (basin & restriction) | target;
}

BDD basin_within_closed_space(const dynamics& d, const BDD& target, const BDD& space) {
  return shrunk_basin(d, target, space, BDD(), false);
}

BDD basin_space(const dynamics& d, const BDD& restriction) {
  if (restriction.IsOne() || closed_under(d, restriction)) return restriction;
  return restriction | successors(d, restriction, d.manager()->bddOne());
}

dynamics with_state_moves(const dynamics& d) {
  const transitions& moves = d.moves;
  const variable_space& space = *d.space;
  // Over every state bit of a space that declares all the moves read and no action, nothing
  // can be a choice.
  if (!moves.has_relation() ||
      (space.complete && space.actions.empty() && d.state_vars().size() == space.state.size()))
    return d;
  std::vector<const void*> frame;
  for (const std::vector<BDD>* vars : {&d.state_vars(), &d.next_state_vars(), &space.hold})
    for (const BDD& var : *vars) frame.push_back(var.getNode());
  state_moves::entry& found = moves.derived<state_moves>().by_frame[frame];
  if (!found.made) found = {true, state_moves_of(d)};
  return found.moves ? d.with(*found.moves) : d;
}

BDD compute_asy_basin(BDD target, BDD excluded, std::vector<BDD>* v, std::vector<BDD>* pv,
                      const transitions& moves, Cudd* manager, BDD restriction) {
  return strong_basin(entry_dynamics(manager, *v, *pv, moves), target, restriction, excluded);
}

BDD compute_strong_basin_general(BDD target, BDD excluded, std::vector<BDD>* v, std::vector<BDD>* pv,
                                 const transitions& moves, Cudd* manager, BDD restriction) {
  return strong_basin(entry_dynamics(manager, *v, *pv, moves), target, restriction, excluded, true);
}
