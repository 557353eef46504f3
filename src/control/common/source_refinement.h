#pragma once
// A library operation: no command line reaches it.
// Comparing attractors on parts of the network and rebuilding a source state from pieces:
// one state of a set with the values of the nodes two node sets share replaced, the
// attractors that agree with one on a block and its ancestors, and whether some attractors
// differ from one on the blocks that a block (or a merged block) regulates. Positions and
// block numbers must lie inside their lists and the plain block tables, and the set a state
// is picked from must not be empty.
#include <set>
#include <vector>

#include "dd/dd.h"
#include "utilities/model/node_set.h"
#include "utilities/report/attractor_order.h"

// One state of x (picked over `picks`) with the bits of the nodes of a that b also holds left
// free, then conjoined with the projection onto those bits of the attractor that
// `attractor_set` names when it names exactly one, otherwise of every attractor at
// `positions`. y is not read.
BDD update_source(Cudd* manager, node_set a, node_set b, BDD x, BDD y, attractor_list attractors,
                  std::vector<BDD>* v, std::vector<BDD>* picks, std::set<int>* attractor_set,
                  std::vector<int> positions);

// One state of x (picked over `picks`) with the bits of the nodes of a that b also holds left
// free, conjoined with `values`. y is not read.
BDD update_source2(Cudd* manager, node_set a, node_set b, BDD x, BDD y, std::vector<BDD>* v,
                   std::vector<BDD>* picks, BDD values);

// Appends, ascending, every position other than `reference` whose attractor equals the
// reference attractor on the nodes of `block` and of all its ancestor blocks.
void find_same_restriction(std::vector<int>* out, std::vector<BDD>* v, std::vector<BDD>* pv, Cudd* manager,
                           attractor_list attractors, int block, int reference);

// Sets *split when the attractor at one of `positions` differs from the reference attractor
// on the nodes of the blocks outside `group` that a block of `group` regulates, printing "There
// is a split." when `verbose`; without such a block prints "This block has no child." when
// `verbose`. Otherwise *split is left alone.
void split_below(bool* split, const std::vector<int>& positions, std::vector<BDD>* v, std::vector<BDD>* pv,
                 const attractor_list& attractors, const std::vector<int>& group, int reference,
                 bool verbose);
