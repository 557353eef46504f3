#include "control/held_basin.h"

#include <iostream>

#include "utilities/common/bdd_utilities.h"
#include "utilities/common/options.h"
#include "utilities/decomposition/block_variables.h"
#include "utilities/decomposition/decomposition_queries.h"
#include "utilities/decomposition/decomposition_tables.h"
#include "utilities/detection/strong_basin.h"
#include "utilities/encoding/union_relation.h"
#include "utilities/model/domains.h"

namespace {

void print_block_start(int block) {
  std::cout << "++++++++++++++++++ Start to process block " << block << ": ";
  for (basictype* node : *(*allblocknodes)[block]) std::cout << node->get_name() << "  ";
  std::cout << "++++++++++++++++++" << std::endl;
}

// The moves the ancestors of `block` may make: their recorded relations, projected onto the
// ancestor nodes, between states of the basin found for them so far.
BDD ancestor_relation(int block, const std::vector<BDD>& recorded, const BDD& basin_so_far,
                      std::vector<BDD>* v, std::vector<BDD>* pv, Cudd* manager) {
  std::vector<BDD> outside, outside_next;
  construct_v_pv(*(*allparentnodes)[block], &outside, &outside_next, v, pv);
  std::vector<int> ancestors;
  get_parent_sccs(block, &ancestors);
  BDD moves = manager->bddOne();
  for (int ancestor : ancestors) moves &= recorded[ancestor];
  moves = Exists(manager, &outside, &outside_next, moves);
  const BDD ancestor_basin = Exists(manager, &outside, &outside_next, basin_so_far);
  return relation_within(manager, moves, ancestor_basin, *v, *pv);
}

// The block-wise basin of both entries; `control` true and `trace` set give the plain basin.
BDD block_wise_basin(const BDD& target, const BDD& restriction, std::vector<BDD>* v,
                     std::vector<BDD>* pv, Cudd* manager, std::vector<BDD>* relation,
                     const BDD& control, bool trace) {
  BDD basin = manager->bddOne();
  std::vector<BDD> recorded(allnodesccs->size(), manager->bddZero());
  for (int block : *top_order) {
    std::vector<BDD> outside, outside_next;
    construct_v_pv(*(*allblocknodes)[block], &outside, &outside_next, v, pv);
    const BDD block_target = Exists(manager, &outside, target);
    const BDD block_control = Exists(manager, &outside, control);
    BDD block_relation = Exists(manager, &outside, &outside_next, all_block_evol->at(block));
    if (!block_control.IsOne())
      block_relation = relation_within(manager, block_relation, block_control, *v, *pv);
    // The encoded relations let a node of a block stay put only when none of its lines is
    // enabled, so the ancestors' relations, conjoined below, would forbid every move of the
    // block's own nodes while an ancestor node could change. Staying moves leave reachability
    // and basins as they are, and give each block's moves the ancestors' stay they need.
    block_relation |= manager->Xeqy(*(*vall_blocks)[block], *(*pvall_blocks)[block]);
    if (trace) print_block_start(block);
    if (!(*rev_topology)[block]->empty())
      block_relation &= ancestor_relation(block, recorded, basin, v, pv, manager);
    recorded[block] |= block_relation;
    std::vector<BDD> parts{(*relation)[0], block_relation};
    basin &= compute_asy_basin(block_target, manager->bddZero(), (*vall_blocks)[block],
                               (*pvall_blocks)[block], &parts, manager, restriction);
    if (trace)
      std::cout << "++++++++++++++++++ End of processing block " << block
                << " ++++++++++++++++++" << std::endl;
  }
  return basin;
}

}  // namespace

BDD compute_strong_basin_decomp(BDD target, BDD restriction, std::vector<BDD>* v,
                                std::vector<BDD>* pv, Cudd* manager, std::vector<BDD>* relation) {
  return block_wise_basin(target, restriction, v, pv, manager, relation, manager->bddOne(),
                          options["verbosity"] >= 2);
}

BDD compute_strong_basin_control(BDD target, BDD restriction, std::vector<BDD>* v,
                                 std::vector<BDD>* pv, Cudd* manager,
                                 std::vector<BDD>* relation, BDD control) {
  return block_wise_basin(target, restriction, v, pv, manager, relation, control, false);
}

BDD held_strong_basin_global(BDD target, BDD restriction, std::vector<BDD>* v,
                             std::vector<BDD>* pv, Cudd* manager, std::vector<BDD>* relation,
                             BDD control) {
  std::vector<BDD> held{(*relation)[0], relation_within(manager, (*relation)[1], control, *v, *pv)};
  return compute_asy_basin(target, manager->bddZero(), v, pv, &held, manager, restriction);
}
