// Strong basins block by block, under the own dynamics or with nodes held.
#include "control/basins/held_basin.h"

#include <climits>
#include <optional>

#include "control/basins/block_wise_basin.h"
#include "control/basins/escape_walks.h"
#include "control/basins/reach_widening.h"
#include "utilities/detection/search/move_search.h"
#include "utilities/detection/search/strong_basin.h"
#include "utilities/encoding/network_functions.h"

BDD strong_basin_by_blocks(const dynamics& network, const BDD& target, const BDD& restriction,
                           int trace_threshold) {
  if (!plain_block_relations_built(network)) return strong_basin(network, target, restriction);
  return block_wise_basin(network, target, plain_basin_blocks(network), trace_threshold, restriction);
}

BDD held_strong_basin_by_blocks(const dynamics& network, const BDD& target, const BDD& restriction,
                                const BDD& control) {
  if (!plain_block_relations_built(network))
    return held_strong_basin_global(network, target, restriction, control);
  return block_wise_basin(network, target, plain_basin_blocks(network), INT_MAX, restriction, control);
}

BDD held_strong_basin_global(const dynamics& network, const BDD& target, const BDD& restriction,
                             const BDD& control) {
  return strong_basin(network.within(control), target, restriction);
}

namespace {

// The most states of a cube that walks look at before its second search: the temporary control
// asks about single states.
constexpr double states_walked = 4;

// The first half of a held basin over a family: the space of its searches and the states of
// the family that reach the target within it.
struct held_reach {
  dynamics moves;
  BDD aim, space, reach, reaching_kept;
};

// `held` is the network's dynamics with the held bits kept (dynamics::holding). `controls`, when
// given, are parts of the family that no held move leaves, whose union is the family: the search
// then widens the target through their held trap spaces (reach_widening.h), from the smallest out
// to the whole space, where one search over the family from the target builds sets far larger
// than the one it ends with.
held_reach reach_within_family(dynamics held, const BDD& target, const BDD& restriction, const BDD& family,
                               bool basin_target, const std::vector<BDD>& controls = {}) {
  // The strong basin as strong_basin finds it: the states that reach the target, less those
  // that reach a state of the space outside them. Every set lies within the family, so the
  // basins of other controls are never built.
  held.settings.saturation.chained = basin_target;
  held_reach found{with_state_moves(held), target & family, {}, {}, {}};
  const BDD within = restriction & family;
  found.space = basin_space(found.moves, within);
  // First one search over the whole family, as far as a search that ends there goes; past that,
  // the target widens through the controls' held trap spaces, each search going back to the
  // lowest move after every move that adds states (from the small sets of the first spaces, the
  // rounds of every move of a chained search take far more steps). The last search, over the
  // whole space, is the one a search without trap spaces makes, from its fixpoint when the
  // first search ended.
  dynamics widening = found.moves;
  widening.settings.saturation.chained = false;
  BDD inner = found.aim;
  search_else_widen(found.moves, widening, inner, found.space, true, [&] {
    const std::vector<BDD> spaces = held_family_spaces(held.manager(), held, controls);
    // Without trap spaces nothing widens: the search below finds every state.
    if (spaces.empty()) return widening_route{{}, found.aim};
    return widening_route{{spaces.begin() + 1, spaces.end()}, spaces.front() & found.space};
  });
  found.reach = predecessors(found.moves, inner, found.space) | inner;
  found.reaching_kept = found.space == within ? found.reach : found.reach & within;
  return found;
}

}  // namespace

BDD held_basin_of_family(const dynamics& network, const BDD& target, const BDD& restriction,
                         const BDD& family, bool basin_target) {
  const held_reach found = reach_within_family(network.holding(), target, restriction, family, basin_target);
  // The target belongs to its basin even where it lies outside the restriction.
  return (found.reaching_kept & !reaching(found.moves, found.space & !found.reach, found.space)) | found.aim;
}

namespace {

// Whether every state of `states` (over `vars`, at most states_walked of them) has a walk that
// leaves `reach`: then none of them lies in the strong basin of what `reach` reaches.
bool every_state_escapes(escape_walks& walks, const BDD& states, const std::vector<BDD>& vars,
                         const BddTable& reach) {
  if (states.CountMinterm(static_cast<int>(vars.size())) > states_walked) return false;
  for (BDD left = states; !left.IsZero();) {
    const BDD state = left.PickOneMinterm(vars);
    if (!walks.leave(state, reach)) return false;
    left -= state;
  }
  return true;
}

}  // namespace

std::vector<char> held_basins_meet(const dynamics& network, const BDD& target, const BDD& restriction,
                                   const std::vector<BDD>& controls, const std::vector<BDD>& cubes,
                                   bool basin_target) {
  std::vector<char> met(controls.size(), 0);
  if (controls.empty()) return met;
  Cudd* manager = network.manager();
  const dynamics held = network.holding();
  const network_functions* functions = held.moves.functions();
  // Every run from a cube stays within the held trap space around it: the searches cover those
  // spaces, not the controls' whole parts.
  std::vector<BDD> parts = controls;
  if (functions != nullptr)
    for (size_t k = 0; k < controls.size(); ++k)
      parts[k] = controls[k] & trap_space_around(*functions, cubes[k]);
  const held_reach found =
      reach_within_family(held, target, restriction, balanced_union(manager, parts), basin_target, parts);
  // A cube in the target meets the basin; one that misses the states reaching the target
  // misses it; one whose trap space reaches the target everywhere meets it; one whose every
  // state has a run leaving the reach (found by a walk, few states only) misses it. The others
  // are decided by the second search, over their trap spaces alone.
  std::vector<BDD> vars = network.state_vars();
  vars.insert(vars.end(), network.hold_variables().begin(), network.hold_variables().end());
  std::optional<escape_walks> walks;
  std::optional<BddTable> reach;
  std::vector<BDD> open;
  std::vector<size_t> open_positions;
  for (size_t k = 0; k < controls.size(); ++k) {
    if (meet(cubes[k], found.aim)) {
      met[k] = 1;
      continue;
    }
    const BDD starts = cubes[k] & found.reaching_kept;
    if (starts.IsZero()) continue;
    if (!meet(parts[k] & found.space, !found.reach)) {
      met[k] = 1;
      continue;
    }
    if (functions != nullptr) {
      if (!walks) {
        walks.emplace(manager, *functions);
        reach.emplace(found.reach);
      }
      if (every_state_escapes(*walks, starts, vars, *reach)) continue;
    }
    open.push_back(parts[k]);
    open_positions.push_back(k);
  }
  if (open.empty()) return met;
  const BDD part = found.space & balanced_union(manager, open);
  const BDD basin = found.reaching_kept & !reaching(found.moves, part & !found.reach, part);
  for (size_t k : open_positions) met[k] = meet(cubes[k], basin) ? 1 : 0;
  return met;
}
