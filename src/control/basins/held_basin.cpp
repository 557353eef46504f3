// Strong basins block by block, under the own dynamics or with nodes held.
#include "control/basins/held_basin.h"

#include <climits>
#include <map>

#include "control/basins/block_wise_basin.h"
#include "utilities/detection/strong_basin.h"
#include "utilities/encoding/hold_variables.h"

BDD strong_basin_by_blocks(const dynamics& network, const BDD& target, const BDD& restriction) {
  return block_wise_basin(network, target, plain_basin_blocks(network), 2, restriction,
                          network.manager()->bddOne());
}

namespace {

// The held basin by blocks, the walk ending early as `variant` says.
BDD held_walk(const dynamics& network, const BDD& target, const BDD& restriction, const BDD& control,
              const basin_walk_variant& variant) {
  const BDD all = network.manager()->bddOne();
  return block_wise_basin(network, target, plain_basin_blocks(network), INT_MAX, restriction, all, control,
                          {}, variant);
}

}  // namespace

BDD held_strong_basin_by_blocks(const dynamics& network, const BDD& target, const BDD& restriction,
                                const BDD& control) {
  return held_walk(network, target, restriction, control, {});
}

BDD held_strong_basin_global(const dynamics& network, const BDD& target, const BDD& restriction,
                             const BDD& control) {
  return strong_basin(network.within(control), target, restriction);
}

namespace {

// The moves with held bits frozen, made once per manager for the same network part, lines and
// variables (every level of every pair of a run asks for them).
struct frozen_moves {
  line_relation from;
  std::vector<BDD> variables;
  transitions moves;
};
using frozen_table = std::map<std::vector<const void*>, frozen_moves>;

transitions frozen(const dynamics& network) {
  const std::vector<BDD>& v = network.state_vars();
  const std::vector<BDD>& pv = network.next_state_vars();
  const line_relation part = network_part(network.moves);
  std::vector<BDD> variables = v;
  variables.insert(variables.end(), pv.begin(), pv.end());
  std::vector<const void*> key{part.relation.getNode(), part.lines.get()};
  for (const BDD& var : variables) key.push_back(var.getNode());
  for (const BDD& other : *network.moves.relation) key.push_back(other.getNode());
  frozen_table& known = network.manager()->Attached<frozen_table>();
  auto found = known.find(key);
  if (found == known.end()) {
    const std::vector<BDD>& held = hold_variables_of(network);
    transitions moves =
        network.moves.with_network_part(relation_with_held_bits(network.manager(), part, held, v, pv));
    moves.chained = true;
    found = known.emplace(key, frozen_moves{part, variables, moves}).first;
  }
  return found->second.moves;
}

}  // namespace

BDD held_basins(const dynamics& network, const BDD& target, const BDD& restriction) {
  return strong_basin(network.with(frozen(network)), target, restriction);
}

BDD compute_strong_basin_decomp(BDD target, BDD restriction, std::vector<BDD>* v, std::vector<BDD>* pv,
                                Cudd* manager, const transitions& moves) {
  return strong_basin_by_blocks(with_table_blocks(dynamics_over(manager, *v, *pv, moves)), target,
                                restriction);
}

BDD compute_strong_basin_control(BDD target, BDD restriction, std::vector<BDD>* v, std::vector<BDD>* pv,
                                 Cudd* manager, const transitions& moves, BDD control) {
  return held_strong_basin_by_blocks(with_table_blocks(dynamics_over(manager, *v, *pv, moves)), target,
                                     restriction, control);
}
