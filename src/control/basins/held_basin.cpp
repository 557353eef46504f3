// Strong basins block by block, under the own dynamics or with nodes held.
#include "control/basins/held_basin.h"

#include <climits>

#include "control/basins/block_wise_basin.h"
#include "utilities/detection/strong_basin.h"

BDD compute_strong_basin_decomp(BDD target, BDD restriction, std::vector<BDD>* v, std::vector<BDD>* pv,
                                Cudd* manager, const transitions& moves) {
  return block_wise_basin(target, plain_basin_blocks(), 2, restriction, v, pv, moves, manager->bddOne(),
                          manager);
}

BDD compute_strong_basin_control(BDD target, BDD restriction, std::vector<BDD>* v, std::vector<BDD>* pv,
                                 Cudd* manager, const transitions& moves, BDD control) {
  return block_wise_basin(target, plain_basin_blocks(), INT_MAX, restriction, v, pv, moves, manager->bddOne(),
                          control, manager);
}

BDD held_strong_basin_global(BDD target, BDD restriction, std::vector<BDD>* v, std::vector<BDD>* pv,
                             Cudd* manager, const transitions& moves, BDD control) {
  return strong_basin(dynamics{manager, v, pv, nullptr, moves}.within(control), target, restriction);
}
