#pragma once
// The entry points of the basins (attractor_basins.h, held_basin.h), with the variables, the
// relation and the manager given one by one.
#include <vector>

#include "dd/dd.h"
#include "utilities/encoding/dynamics.h"
#include "utilities/report/attractor_order.h"

// The strong basins of the attractors (strong_basins_global, strong_basins_by_blocks,
// strong_basins_by_merged_blocks), the basin of one target by blocks (target_basin_by_blocks)
// and the weak basins (weak_basins), over the dynamics each builds (with the network agent's
// protocol entry 1 of `protocols`, when given).
std::vector<BDD> compute_basins_global(BDD initial_states, std::vector<BDD>* v, std::vector<BDD>* pv,
                                       Cudd* manager, attractor_list attractors, const transitions& moves);
std::vector<BDD> compute_basins_bts(BDD initial_states, std::vector<BDD>* v, std::vector<BDD>* pv,
                                    std::vector<BDD>* protocols, Cudd* manager, attractor_list attractors,
                                    const transitions& moves);
std::vector<BDD> compute_basins_bts_merge(BDD initial_states, std::vector<BDD>* v, std::vector<BDD>* pv,
                                          std::vector<BDD>* protocols, Cudd* manager,
                                          attractor_list attractors, const transitions& moves,
                                          std::vector<std::vector<int>>* groups);
BDD compute_target_basin_decomp(BDD initial_states, std::vector<BDD>* v, std::vector<BDD>* pv,
                                std::vector<BDD>* protocols, Cudd* manager, BDD target,
                                const transitions& moves);
std::vector<BDD> compute_weak_basins_global(BDD initial_states, std::vector<BDD>* v, std::vector<BDD>* pv,
                                            Cudd* manager, attractor_list attractors,
                                            const transitions& moves);

// The strong basin block by block (strong_basin_by_blocks) and the one with a control held
// (held_strong_basin_by_blocks), over the dynamics each builds.
BDD compute_strong_basin_decomp(BDD target, BDD restriction, std::vector<BDD>* v, std::vector<BDD>* pv,
                                Cudd* manager, const transitions& moves);
BDD compute_strong_basin_control(BDD target, BDD restriction, std::vector<BDD>* v, std::vector<BDD>* pv,
                                 Cudd* manager, const transitions& moves, BDD control);
