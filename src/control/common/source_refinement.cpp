// Source states rebuilt from pieces, and attractors compared on parts of the network.
#include "control/common/source_refinement.h"

#include <algorithm>
#include <iostream>

#include "utilities/common/bdd_utilities.h"
#include "utilities/decomposition/decomposition.h"
#include "utilities/model/domains.h"
#include "utilities/model/globals.h"

namespace {

// The current-state variables of the bits of the nodes of a that b also holds, and those
// of every other bit, both in bit order.
struct common_bits {
  std::vector<BDD> common, others;
  common_bits(const node_set& a, const node_set& b, const std::vector<BDD>& v) {
    std::vector<bool> marked(states_count, false);
    for (basictype* node : a)
      if (b.count(node))
        for (int bit = node->get_index_begin(); bit <= node->get_index_end(); ++bit) marked[bit] = true;
    for (int bit = 0; bit < states_count; ++bit) (marked[bit] ? common : others).push_back(v[bit]);
  }
};

// One state of x with the common bits left free.
BDD picked_without(Cudd* manager, common_bits* bits, const BDD& x, std::vector<BDD>* picks) {
  return Exists(manager, &bits->common, x.PickOneMinterm(*picks));
}

// The SCCs of the decomposition tables, which these entry points read.
decomposition table_sccs() { return *decomposition::plain_nodes(); }

// The frame of the nodes of the listed SCCs.
state_space space_of_sccs(const decomposition& sccs, const std::vector<int>& listed, std::vector<BDD>* v,
                          std::vector<BDD>* pv) {
  node_set nodes;
  for (int scc : listed) nodes.insert(sccs.at(scc).own.begin(), sccs.at(scc).own.end());
  return space_of(nodes, *v, *pv);
}

// Sets *split when an attractor at `positions` differs from the reference on the nodes of
// the `children` blocks (none: the block has no child).
void report_split(bool* split, const std::vector<int>& positions, std::vector<BDD>* v, std::vector<BDD>* pv,
                  const attractor_list& attractors, const decomposition& sccs,
                  const std::vector<int>& children, int reference, bool verbose) {
  if (children.empty()) {
    if (verbose) std::cout << "This block has no child." << std::endl;
    return;
  }
  const state_space on_children = space_of_sccs(sccs, children, v, pv);
  const BDD expected = on_children.moves_on(attractors[reference]);
  for (int i : positions)
    if (on_children.moves_on(attractors[i]) != expected) {
      if (verbose) std::cout << "There is a split." << std::endl;
      *split = true;
      return;
    }
}

// The SCCs outside `group` that an SCC of the group regulates, ascending.
std::vector<int> children_outside(const std::vector<int>& group, const decomposition& sccs) {
  std::vector<int> children;
  for (int e : group)
    for (int child : sccs.children(e))
      if (std::find(group.begin(), group.end(), child) == group.end()) children.push_back(child);
  std::sort(children.begin(), children.end());
  children.erase(std::unique(children.begin(), children.end()), children.end());
  return children;
}

}  // namespace

BDD update_source(Cudd* manager, node_set a, node_set b, BDD x, BDD, attractor_list attractors,
                  std::vector<BDD>* v, std::vector<BDD>* picks, std::set<int>* attractor_set,
                  std::vector<int> positions) {
  common_bits bits(a, b, *v);
  const BDD state = picked_without(manager, &bits, x, picks);
  if (attractor_set->size() == 1) positions = {*attractor_set->begin()};
  BDD values = manager->bddOne();
  for (int p : positions) values &= Exists(manager, &bits.others, attractors[p]);
  return state & values;
}

BDD update_source2(Cudd* manager, node_set a, node_set b, BDD x, BDD, std::vector<BDD>* v,
                   std::vector<BDD>* picks, BDD values) {
  common_bits bits(a, b, *v);
  return picked_without(manager, &bits, x, picks) & values;
}

void find_same_restriction(std::vector<int>* out, std::vector<BDD>* v, std::vector<BDD>* pv, Cudd*,
                           attractor_list attractors, int block, int reference) {
  const decomposition sccs = table_sccs();
  std::vector<int> blocks = sccs.ancestors(block);
  blocks.push_back(block);
  const state_space on_blocks = space_of_sccs(sccs, blocks, v, pv);
  const BDD expected = on_blocks.moves_on(attractors[reference]);
  for (int i = 0; i < static_cast<int>(attractors.size()); ++i)
    if (i != reference && on_blocks.moves_on(attractors[i]) == expected) out->push_back(i);
}

void split_below(bool* split, const std::vector<int>& positions, std::vector<BDD>* v, std::vector<BDD>* pv,
                 const attractor_list& attractors, const std::vector<int>& group, int reference,
                 bool verbose) {
  const decomposition sccs = table_sccs();
  report_split(split, positions, v, pv, attractors, sccs, children_outside(group, sccs), reference, verbose);
}
