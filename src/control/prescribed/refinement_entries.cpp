// The entry points of the split checks of the source refinement.
#include "control/prescribed/refinement_entries.h"

#include "control/common/source_refinement.h"
#include "utilities/common/options.h"

void check_split(bool* split, std::vector<int> positions, std::vector<BDD>* v, std::vector<BDD>* pv, Cudd*,
                 attractor_list attractors, int block, int reference) {
  // The single block is wrapped as a one-element group, so both checks share split_below. Printing
  // is on whenever "verbosity" is above 0. The manager argument is unread.
  split_below(split, positions, v, pv, attractors, {block}, reference, options["verbosity"] > 0);
}

void check_split_merge(bool* split, std::vector<int> positions, std::vector<BDD>* v, std::vector<BDD>* pv,
                       Cudd*, attractor_list attractors, std::vector<int> group, int, int reference) {
  // The unnamed merged-block index is dropped, so the group alone decides which children are
  // compared.
  split_below(split, positions, v, pv, attractors, group, reference, options["verbosity"] > 0);
}
