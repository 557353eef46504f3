// Source states rebuilt from pieces, and attractors compared on parts of the network.
#include "control/common/source_refinement.h"

#include <algorithm>
#include <iostream>

#include "utilities/common/bdd_utilities.h"
#include "utilities/common/options.h"
#include "utilities/decomposition/block_variables.h"
#include "utilities/decomposition/decomposition_queries.h"
#include "utilities/decomposition/decomposition_tables.h"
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

// The nodes of the listed blocks.
node_set nodes_of(const std::vector<int>& blocks) {
  node_set nodes;
  for (int b : blocks) nodes.insert((*alltypesccs)[b]->begin(), (*alltypesccs)[b]->end());
  return nodes;
}

// Projections of attractors onto a node set.
class projection {
 public:
  projection(const node_set& nodes, std::vector<BDD>* v, std::vector<BDD>* pv, Cudd* manager)
      : manager(manager) {
    construct_v_pv(nodes, &current, &next, v, pv);
  }
  BDD of(const BDD& set) { return Exists(manager, &current, &next, set); }

 private:
  Cudd* manager;
  std::vector<BDD> current, next;
};

// Sets *split when an attractor at `positions` differs from the reference on the nodes of
// the `children` blocks (none: the block has no child).
void report_split(bool* split, const std::vector<int>& positions, std::vector<BDD>* v, std::vector<BDD>* pv,
                  Cudd* manager, const attractor_list& attractors, const std::vector<int>& children,
                  int reference) {
  const bool verbose = options["verbosity"] > 0;
  if (children.empty()) {
    if (verbose) std::cout << "This block has no child." << std::endl;
    return;
  }
  projection on_children(nodes_of(children), v, pv, manager);
  const BDD expected = on_children.of(attractors[reference]);
  for (int i : positions)
    if (on_children.of(attractors[i]) != expected) {
      if (verbose) std::cout << "There is a split." << std::endl;
      *split = true;
      return;
    }
}

// The blocks outside `group` that a block of the group regulates, ascending.
std::vector<int> children_outside(const std::vector<int>& group) {
  std::vector<int> children;
  for (int e : group)
    for (const auto& [child, regulators] : *(*topology)[e])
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

void find_same_restriction(std::vector<int>* out, std::vector<BDD>* v, std::vector<BDD>* pv, Cudd* manager,
                           attractor_list attractors, int block, int reference) {
  std::vector<int> blocks;
  get_parent_sccs(block, &blocks);
  blocks.push_back(block);
  projection on_blocks(nodes_of(blocks), v, pv, manager);
  const BDD expected = on_blocks.of(attractors[reference]);
  for (int i = 0; i < static_cast<int>(attractors.size()); ++i)
    if (i != reference && on_blocks.of(attractors[i]) == expected) out->push_back(i);
}

void check_split(bool* split, std::vector<int> positions, std::vector<BDD>* v, std::vector<BDD>* pv,
                 Cudd* manager, attractor_list attractors, int block, int reference) {
  report_split(split, positions, v, pv, manager, attractors, children_outside({block}), reference);
}

void check_split_merge(bool* split, std::vector<int> positions, std::vector<BDD>* v, std::vector<BDD>* pv,
                       Cudd* manager, attractor_list attractors, std::vector<int> group, int, int reference) {
  report_split(split, positions, v, pv, manager, attractors, children_outside(group), reference);
}
