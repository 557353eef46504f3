// Strong basins block by block, under the own dynamics or with nodes held.
#include "control/basins/held_basin.h"

#include <climits>

#include "control/basins/block_wise_basin.h"
#include "utilities/detection/strong_basin.h"
#include "utilities/encoding/union_relation.h"

BDD compute_strong_basin_decomp(BDD target, BDD restriction, std::vector<BDD>* v,
                                std::vector<BDD>* pv, Cudd* manager, std::vector<BDD>* relation) {
  return block_wise_basin(target, plain_basin_blocks(), 2, restriction, v, pv, (*relation)[0],
                          manager->bddOne(), manager);
}

BDD compute_strong_basin_control(BDD target, BDD restriction, std::vector<BDD>* v,
                                 std::vector<BDD>* pv, Cudd* manager,
                                 std::vector<BDD>* relation, BDD control) {
  return block_wise_basin(target, plain_basin_blocks(), INT_MAX, restriction, v, pv,
                          (*relation)[0], manager->bddOne(), control, manager);
}

BDD held_strong_basin_global(BDD target, BDD restriction, std::vector<BDD>* v,
                             std::vector<BDD>* pv, Cudd* manager, std::vector<BDD>* relation,
                             BDD control) {
  std::vector<BDD> held{(*relation)[0], relation_within(manager, (*relation)[1], control, *v, *pv)};
  return compute_asy_basin(target, manager->bddZero(), v, pv, &held, manager, restriction);
}
