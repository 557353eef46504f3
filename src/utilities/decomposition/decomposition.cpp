// The blocks of the decomposition, read from the decomposition tables.
#include "utilities/decomposition/decomposition.h"

#include <algorithm>
#include <iostream>

#include "utilities/common/options.h"
#include "utilities/decomposition/decomposition_queries.h"
#include "utilities/decomposition/decomposition_tables.h"
#include "utilities/model/domains.h"

namespace {

// The union of the nodes of the given sets.
template <class sets>
node_set union_of(const sets& all) {
  node_set nodes;
  for (const node_set* set : all) nodes.insert(set->begin(), set->end());
  return nodes;
}

BDD entry_or_empty(const std::map<int, BDD>* table, int key) {
  if (table == nullptr) return BDD();
  const auto found = table->find(key);
  return found == table->end() ? BDD() : found->second;
}

// The ancestral frame of a block from the tables of its nodes and relation, when built.
std::optional<ancestral_block> ancestral(const std::vector<node_set*>* nodes,
                                         const std::vector<node_set*>* ancestor_nodes,
                                         const std::vector<std::vector<BDD>*>* current,
                                         const std::vector<std::vector<BDD>*>* next,
                                         const std::map<int, BDD>* relations, int b,
                                         std::vector<int> confining, const std::vector<BDD>& v,
                                         const std::vector<BDD>& pv) {
  const size_t at = static_cast<size_t>(b);
  if (nodes == nullptr || ancestor_nodes == nullptr || current == nullptr || next == nullptr ||
      relations == nullptr || at >= nodes->size() || at >= ancestor_nodes->size() || at >= current->size() ||
      at >= next->size() || (*nodes)[at]->empty())
    return std::nullopt;
  return ancestral_block{
      space_of(*(*ancestor_nodes)[at], v, pv),
      std::make_shared<const state_space>(space_of(*(*nodes)[at], v, pv, *(*current)[at], *(*next)[at])),
      entry_or_empty(relations, b), std::move(confining)};
}

}  // namespace

node_set decomposition_block::nodes() const { return space->nodes; }

bool decomposition::built() { return allnodesccs != nullptr && scc_bdd != nullptr; }

std::optional<decomposition> decomposition::plain_nodes() {
  if (!built()) return std::nullopt;
  decomposition blocks;
  blocks.order_ = *top_order;
  const int count = static_cast<int>(alltypesccs->size());
  for (int b = 0; b < count; ++b) {
    decomposition_block block;
    block.own = *(*alltypesccs)[b];
    block.names = *(*allnodesccs)[b];
    block.own_current = *(*vsccs)[b];
    block.own_next = *(*pvsccs)[b];
    block.parents = *(*rev_topology)[b];
    for (int p : block.parents) {
      const node_set& regulating = *(*topology)[p]->at(b);
      block.regulators[p] = regulating;
      block.drivers.insert(regulating.begin(), regulating.end());
    }
    get_parent_sccs(b, &block.ancestors);
    blocks.blocks_.push_back(std::move(block));
  }
  return blocks;
}

decomposition decomposition::plain(const std::vector<BDD>& v, const std::vector<BDD>& pv) {
  decomposition blocks = *plain_nodes();
  for (size_t at = 0; at < blocks.blocks_.size(); ++at) {
    decomposition_block& block = blocks.blocks_[at];
    const int b = static_cast<int>(at);
    block.space = std::make_shared<const state_space>(
        widened(space_of(block.own, v, pv, block.own_current, block.own_next), block.drivers, v, pv));
    block.own_bits = block.own_current.size();
    block.driving = space_of(block.drivers, v, pv);
    if (scc_bdd != nullptr && at < scc_bdd->size()) block.relation = (*scc_bdd)[b];
    if (scc_xeqy_bdd != nullptr && at < scc_xeqy_bdd->size()) block.stays = (*scc_xeqy_bdd)[b];
    block.so_far = entry_or_empty(partial_scc_evol, b);
    block.with_ancestors = ancestral(allblocknodes, allparentnodes, vall_blocks, pvall_blocks, all_block_evol,
                                     b, block.ancestors, v, pv);
  }
  return blocks;
}

decomposition decomposition::merged_nodes() {
  decomposition blocks;
  for (size_t g = 0; m_topology != nullptr && g < m_topology->size(); ++g) {
    decomposition_block block;
    block.drivers = *(*mparentnodes)[g];
    block.own = without(*(*mblocknodes)[g], block.drivers);
    block.parents = *(*m_topology)[g];
    block.ancestors.assign(block.parents.begin(), block.parents.end());
    blocks.order_.push_back(static_cast<int>(g));
    blocks.blocks_.push_back(std::move(block));
  }
  return blocks;
}

decomposition decomposition::merged(const std::vector<BDD>& v, const std::vector<BDD>& pv) {
  decomposition blocks = merged_nodes();
  for (size_t g = 0; g < blocks.blocks_.size(); ++g) {
    decomposition_block& block = blocks.blocks_[g];
    const int index = static_cast<int>(g);
    const state_space own = space_of(block.own, v, pv);
    block.own_current = own.current;
    block.own_next = own.next;
    block.own_bits = own.current.size();
    block.space = std::make_shared<const state_space>(widened(own, block.drivers, v, pv));
    block.driving = space_of(block.drivers, v, pv);
    block.relation = entry_or_empty(mblock_evol, index);
    block.with_ancestors = ancestral(mallblocknodes, mallparentnodes, mvall_blocks, mpvall_blocks,
                                     mall_block_evol, index, block.ancestors, v, pv);
  }
  return blocks;
}

bool decomposition::with_ancestors() const {
  for (const decomposition_block& block : blocks_)
    if (!block.with_ancestors) return false;
  return true;
}

std::vector<int> decomposition::children(int b) const {
  std::vector<int> children;
  for (size_t c = 0; c < blocks_.size(); ++c)
    if (blocks_[c].parents.count(b)) children.push_back(static_cast<int>(c));
  return children;
}

decomposition decomposition::narrowed(const BDD& within, const std::vector<BDD>& v) const {
  decomposition blocks = *this;
  // The variables of the bits outside `nodes`.
  const auto outside = [&](const node_set& nodes) {
    std::vector<bool> kept(v.size(), false);
    for (basictype* node : nodes)
      for (int k = node->get_index_begin(); k <= node->get_index_end(); ++k)
        kept[static_cast<size_t>(k)] = true;
    std::vector<BDD> others;
    for (size_t k = 0; k < v.size(); ++k)
      if (!kept[k]) others.push_back(v[k]);
    return others;
  };
  node_set before;
  for (int b : order_) {
    decomposition_block& block = blocks.blocks_.at(static_cast<size_t>(b));
    if (block.relation.getNode() != nullptr) block.relation &= within.ExistAbstractVars(outside(block.own));
    if (block.so_far.getNode() != nullptr) block.so_far &= within.ExistAbstractVars(outside(before));
    before.insert(block.own.begin(), block.own.end());
  }
  return blocks;
}

decomposition decomposition::in_order(const std::vector<int>& order) const {
  decomposition blocks = *this;
  blocks.order_ = order;
  std::vector<size_t> position(blocks_.size(), blocks_.size());
  for (size_t i = 0; i < order.size(); ++i) position.at(static_cast<size_t>(order[i])) = i;
  const auto earlier = [&](int a, int b) { return position[a] < position[b]; };
  for (decomposition_block& block : blocks.blocks_) {
    std::stable_sort(block.ancestors.begin(), block.ancestors.end(), earlier);
    if (block.with_ancestors)
      std::stable_sort(block.with_ancestors->confining.begin(), block.with_ancestors->confining.end(),
                       earlier);
  }
  return blocks;
}

const decomposition& network_blocks::sccs() const {
  std::call_once(sccs_read_, [this] { sccs_ = decomposition::plain(v_, pv_); });
  return *sccs_;
}

const decomposition& network_blocks::merged() const {
  std::call_once(merged_read_, [this] { merged_ = decomposition::merged(v_, pv_); });
  return *merged_;
}

std::shared_ptr<const network_blocks> network_blocks_of(const std::vector<BDD>& v,
                                                        const std::vector<BDD>& pv) {
  if (!decomposition::built()) return nullptr;
  return std::make_shared<const network_blocks>(v, pv);
}

std::shared_ptr<const network_blocks> network_blocks::as_searched(const std::optional<BDD>& within) const {
  auto blocks = std::make_shared<network_blocks>(v_, pv_);
  decomposition searched = decomposition::plain(v_, pv_);
  if (within) searched = searched.narrowed(*within, v_);
  blocks->within_ = within;
  if (options["newtoporder"] == 1 && newTopOrder != nullptr) {
    if (options["verbosity"] > 0) std::cout << "Manually adjust topological order!" << std::endl;
    searched = searched.in_order(*newTopOrder);
    blocks->reordered_ = true;
  }
  std::call_once(blocks->sccs_read_, [&] { blocks->sccs_ = std::move(searched); });
  return blocks;
}
