#pragma once
// The entry points of the split checks of the source refinement (source_refinement.h), which
// print at the verbosity of the options.
#include <vector>

#include "dd/dd.h"
#include "utilities/report/attractor_order.h"

// Sets *split when the attractor at one of `positions` differs from the reference attractor
// on the nodes of the blocks that `block` regulates, printing "There is a split." at
// verbosity above 0; a block without children prints "This block has no child." at verbosity
// above 0. Otherwise *split is left alone.
void check_split(bool* split, std::vector<int> positions, std::vector<BDD>* v, std::vector<BDD>* pv,
                 Cudd* manager, attractor_list attractors, int block, int reference);

// The same for a merged block, the blocks of `group`: its children are the blocks outside
// the group that a block of the group regulates. `merged_block` takes no part.
void check_split_merge(bool* split, std::vector<int> positions, std::vector<BDD>* v, std::vector<BDD>* pv,
                       Cudd* manager, attractor_list attractors, std::vector<int> group, int merged_block,
                       int reference);
