// The entry points of the basins.
#include "control/prescribed/basin_entries.h"

#include "control/basins/attractor_basins.h"
#include "control/basins/held_basin.h"

// Each entry here builds the dynamics from the manager, the two variable vectors and the relation,
// then forwards the call. `v` and `pv` are dereferenced, so they must be non-null.
std::vector<BDD> compute_basins_global(BDD initial_states, std::vector<BDD>* v, std::vector<BDD>* pv,
                                       Cudd* manager, attractor_list attractors, const transitions& moves) {
  // The global variant adds no protocol to the moves.
  return strong_basins_global(entry_dynamics(manager, *v, *pv, moves), initial_states, attractors);
}

std::vector<BDD> compute_basins_bts(BDD initial_states, std::vector<BDD>* v, std::vector<BDD>* pv,
                                    std::vector<BDD>* protocols, Cudd* manager, attractor_list attractors,
                                    const transitions& moves) {
  // The by-blocks variants add the network agent's protocol to the moves before the basins are
  // computed.
  return strong_basins_by_blocks(entry_dynamics(manager, *v, *pv, with_network_protocol(moves, protocols)),
                                 initial_states, attractors);
}

std::vector<BDD> compute_basins_bts_merge(BDD initial_states, std::vector<BDD>* v, std::vector<BDD>* pv,
                                          std::vector<BDD>* protocols, Cudd* manager,
                                          attractor_list attractors, const transitions& moves,
                                          std::vector<std::vector<int>>* groups) {
  // `groups` is passed through unchanged to say which blocks are merged.
  return strong_basins_by_merged_blocks(
      entry_dynamics(manager, *v, *pv, with_network_protocol(moves, protocols)), initial_states, attractors,
      groups);
}

// This returns a single basin, of the one target set, rather than one basin per attractor.
BDD compute_target_basin_decomp(BDD initial_states, std::vector<BDD>* v, std::vector<BDD>* pv,
                                std::vector<BDD>* protocols, Cudd* manager, BDD target,
                                const transitions& moves) {
  return target_basin_by_blocks(entry_dynamics(manager, *v, *pv, with_network_protocol(moves, protocols)),
                                initial_states, target);
}

std::vector<BDD> compute_weak_basins_global(BDD initial_states, std::vector<BDD>* v, std::vector<BDD>* pv,
                                            Cudd* manager, attractor_list attractors,
                                            const transitions& moves) {
  // The weak basins use the plain moves, with no protocol, like the global strong basins.
  return weak_basins(entry_dynamics(manager, *v, *pv, moves), initial_states, attractors);
}

BDD compute_strong_basin_decomp(BDD target, BDD restriction, std::vector<BDD>* v, std::vector<BDD>* pv,
                                Cudd* manager, const transitions& moves) {
  // Unlike compute_basins_bts, no protocol is added here. The basin is limited to `restriction`.
  return strong_basin_by_blocks(entry_dynamics(manager, *v, *pv, moves), target, restriction);
}

BDD compute_strong_basin_control(BDD target, BDD restriction, std::vector<BDD>* v, std::vector<BDD>* pv,
                                 Cudd* manager, const transitions& moves, BDD control) {
  // `control` is the set the network is held in while the strong basin is computed.
  return held_strong_basin_by_blocks(entry_dynamics(manager, *v, *pv, moves), target, restriction, control);
}
