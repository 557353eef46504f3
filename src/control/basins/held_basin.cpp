// Strong basins block by block, under the own dynamics or with nodes held.
#include "control/basins/held_basin.h"

#include <algorithm>
#include <climits>

#include "control/basins/block_wise_basin.h"
#include "control/basins/reach_widening.h"
#include "utilities/detection/search/reachability.h"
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

// The disjunction of the sets, taken pairwise so that every step joins sets of like size.
BDD balanced_union(Cudd* manager, std::vector<BDD> sets) {
  if (sets.empty()) return manager->bddZero();
  while (sets.size() > 1) {
    std::vector<BDD> joined;
    for (size_t k = 0; k + 1 < sets.size(); k += 2) joined.push_back(sets[k] | sets[k + 1]);
    if (sets.size() % 2 == 1) joined.push_back(sets.back());
    sets = std::move(joined);
  }
  return sets.front();
}

// Whether the two sets share a state.
bool meet(const BDD& a, const BDD& b) { return !ConjunctionIsZero({{&a}, {&b}}, 0); }

// The trap spaces of the held moves inside the part of one control (a cube over the state and
// the hold variables), largest first, each inside the one before: each fixes one more free bit
// at the one value that its held move cannot leave once the bits fixed before have their
// values. A bit whose move fires from both values, or from neither, is left free.
std::vector<BDD> held_trap_spaces(const network_functions& held, const BDD& control) {
  return trap_space_chain(held, control, [](const BDD& space, const BDD& var, const BDD& flip) {
    const bool stays_up = !meet(space & var, flip);
    if (stays_up == !meet(space & !var, flip)) return BDD();
    return stays_up ? var : !var;
  });
}

// The held trap spaces of a family of controls (`controls`, cubes over the state and the hold
// variables), largest first: level i is, per control, its i-th trap space (its smallest past
// the end of its chain). None when the moves are not the network's functions.
std::vector<BDD> held_family_spaces(Cudd* manager, const dynamics& held, const std::vector<BDD>& controls) {
  const network_functions* functions = held.moves.functions();
  if (functions == nullptr) return {};
  std::vector<std::vector<BDD>> chains;
  size_t levels = 0;
  for (const BDD& control : controls) {
    chains.push_back(held_trap_spaces(*functions, control));
    levels = std::max(levels, chains.back().size());
  }
  std::vector<BDD> spaces;
  for (size_t i = 0; i < levels; ++i) {
    std::vector<BDD> parts;
    for (size_t k = 0; k < chains.size(); ++k)
      parts.push_back(chains[k].empty() ? controls[k] : chains[k][std::min(i, chains[k].size() - 1)]);
    spaces.push_back(balanced_union(manager, std::move(parts)));
  }
  return spaces;
}

// The first half of a held basin over a family: the space of its searches and the states of
// the family that reach the target within it.
struct held_reach {
  dynamics moves;
  BDD aim, space, reach, reaching_kept;
};

// `controls`, when given, are the controls whose union is the family: the search then widens
// the target through their held trap spaces (reach_widening.h), from the smallest out to the
// whole space, where one search over the family from the target builds sets far larger than
// the one it ends with.
held_reach reach_within_family(const dynamics& network, const BDD& target, const BDD& restriction,
                               const BDD& family, bool basin_target, const std::vector<BDD>& controls = {}) {
  // The strong basin as strong_basin finds it: the states that reach the target, less those
  // that reach a state of the space outside them. Every set lies within the family, so the
  // basins of other controls are never built.
  dynamics held = network.holding();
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
    const std::vector<BDD> spaces = held_family_spaces(network.manager(), held, controls);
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
  const held_reach found = reach_within_family(network, target, restriction, family, basin_target);
  // The target belongs to its basin even where it lies outside the restriction.
  return (found.reaching_kept & !reaching(found.moves, found.space & !found.reach, found.space)) | found.aim;
}

std::vector<char> held_basins_meet(const dynamics& network, const BDD& target, const BDD& restriction,
                                   const std::vector<BDD>& controls, const std::vector<BDD>& cubes,
                                   bool basin_target) {
  std::vector<char> met(controls.size(), 0);
  if (controls.empty()) return met;
  Cudd* manager = network.manager();
  const held_reach found = reach_within_family(network, target, restriction,
                                               balanced_union(manager, controls), basin_target, controls);
  // A cube in the target meets the basin; one that misses the states reaching the target
  // misses it; the others are decided by the second search, over their controls alone.
  std::vector<BDD> open;
  std::vector<size_t> open_positions;
  for (size_t k = 0; k < controls.size(); ++k) {
    if (meet(cubes[k], found.aim)) {
      met[k] = 1;
    } else if (meet(cubes[k], found.reaching_kept)) {
      open.push_back(controls[k]);
      open_positions.push_back(k);
    }
  }
  if (open.empty()) return met;
  const BDD part = found.space & balanced_union(manager, open);
  const BDD basin = found.reaching_kept & !reaching(found.moves, part & !found.reach, part);
  for (size_t k : open_positions) met[k] = meet(cubes[k], basin) ? 1 : 0;
  return met;
}

BDD compute_strong_basin_decomp(BDD target, BDD restriction, std::vector<BDD>* v, std::vector<BDD>* pv,
                                Cudd* manager, const transitions& moves) {
  return strong_basin_by_blocks(entry_dynamics(manager, *v, *pv, moves), target, restriction);
}

BDD compute_strong_basin_control(BDD target, BDD restriction, std::vector<BDD>* v, std::vector<BDD>* pv,
                                 Cudd* manager, const transitions& moves, BDD control) {
  return held_strong_basin_by_blocks(entry_dynamics(manager, *v, *pv, moves), target, restriction, control);
}
