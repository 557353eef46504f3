// The blocks of the decomposition, read from the decomposition tables.
#include "utilities/decomposition/decomposition.h"

#include <algorithm>
#include <functional>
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

// The default-constructed BDD stands for "none". A missing table and a missing key give the same
// result, and callers such as narrowed test for it with getNode() != nullptr.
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
                                         const std::function<std::vector<int>()>& confining,
                                         const std::shared_ptr<const state_bits>& bits) {
  // A negative `b` converts to a huge size_t, so it fails every bounds check below and gives no
  // frame. For example, b = -1 becomes SIZE_MAX.
  const size_t at = static_cast<size_t>(b);
  // No frame when any of the five tables is null, when `b` is past the end of any of the four
  // vectors, or when the block's node set is empty. create_decomposition_tables makes only the
  // SCC-side or only the merged-side tables, so the other side's tables are null.
  if (nodes == nullptr || ancestor_nodes == nullptr || current == nullptr || next == nullptr ||
      relations == nullptr || at >= nodes->size() || at >= ancestor_nodes->size() || at >= current->size() ||
      at >= next->size() || (*nodes)[at]->empty())
    return std::nullopt;
  // `confining` is called only here, after the checks pass, so a block without a frame never
  // computes its ancestor list.
  return ancestral_block{
      space_of(*(*ancestor_nodes)[at], bits),
      std::make_shared<const state_space>(space_of(*(*nodes)[at], bits, *(*current)[at], *(*next)[at])),
      entry_or_empty(relations, b), confining()};
}

}  // namespace

// Reads the frame, so the block must come from plain or merged, which set `space`. The *_nodes
// builders leave it null.
node_set decomposition_block::nodes() const { return space->nodes; }

// Both tables are created by create_decomposition_tables in either mode, so this does not tell SCC
// runs from merged runs.
bool decomposition::built() { return allnodesccs != nullptr && scc_bdd != nullptr; }

std::optional<decomposition> decomposition::plain_nodes() {
  if (!built()) return std::nullopt;
  decomposition blocks;
  // Each SCC table is indexed by SCC number. `b` is both the block's index in `blocks_` and its
  // row in alltypesccs, allnodesccs, vsccs, pvsccs and rev_topology.
  const int count = static_cast<int>(alltypesccs->size());
  for (int b = 0; b < count; ++b) {
    decomposition_block block;
    block.own = *(*alltypesccs)[b];
    block.names = *(*allnodesccs)[b];
    block.own_current = *(*vsccs)[b];
    block.own_next = *(*pvsccs)[b];
    block.parents = *(*rev_topology)[b];
    for (int p : block.parents) {
      // topology[p] maps each block that p regulates to p's regulating nodes. `at` throws if p is
      // listed as a parent of `b` but has no entry for it.
      const node_set& regulating = *(*topology)[p]->at(b);
      block.regulators[p] = regulating;
      // The drivers are the union over all parents. For example, parent 0 giving {x} and parent 3
      // giving {y, z} yields drivers {x, y, z}.
      block.drivers.insert(regulating.begin(), regulating.end());
    }
    blocks.blocks_.push_back(std::move(block));
  }
  // Also fills `position_`, which `ancestors` needs when the frames are built in plain.
  blocks.set_order(*top_order);
  return blocks;
}

decomposition decomposition::plain(const std::vector<BDD>& v, const std::vector<BDD>& pv) {
  // Dereferences without a check, so built() must hold.
  decomposition blocks = *plain_nodes();
  // One set of state bits is shared by every block frame and every ancestral frame of this
  // decomposition.
  blocks.bits_ = std::make_shared<const state_bits>(v, pv);
  for (size_t at = 0; at < blocks.blocks_.size(); ++at) {
    decomposition_block& block = blocks.blocks_[at];
    const int b = static_cast<int>(at);
    block.space = std::make_shared<const state_space>(
        widened(space_of(block.own, blocks.bits_, block.own_current, block.own_next), block.drivers));
    block.own_bits = block.own_current.size();
    block.driving = space_of(block.drivers, blocks.bits_);
    // Size guards keep a short table from indexing past its end. The entry is left empty instead.
    if (scc_bdd != nullptr && at < scc_bdd->size()) block.relation = (*scc_bdd)[b];
    if (scc_xeqy_bdd != nullptr && at < scc_xeqy_bdd->size()) block.stays = (*scc_xeqy_bdd)[b];
    block.so_far = entry_or_empty(partial_scc_evol, b);
    // The lambda captures `blocks` by reference and runs inside `ancestral` before this loop step
    // ends. Since the order is already set, `confining` comes out in top_order.
    block.with_ancestors = ancestral(
        allblocknodes, allparentnodes, vall_blocks, pvall_blocks, all_block_evol, b,
        [&] { return blocks.ancestors(b); }, blocks.bits_);
  }
  return blocks;
}

decomposition decomposition::merged_nodes() {
  decomposition blocks;
  // The null check on `m_topology` makes a run without -merge give an empty decomposition instead
  // of failing.
  for (size_t g = 0; m_topology != nullptr && g < m_topology->size(); ++g) {
    decomposition_block block;
    block.drivers = *(*mparentnodes)[g];
    // mblocknodes holds the drivers too, so they are removed to leave the block's own nodes.
    block.own = without(*(*mblocknodes)[g], block.drivers);
    block.parents = *(*m_topology)[g];
    blocks.blocks_.push_back(std::move(block));
  }
  // The identity order 0..n-1, that is, file order. For example, 3 blocks give {0, 1, 2}.
  std::vector<int> order(blocks.blocks_.size());
  for (size_t g = 0; g < order.size(); ++g) order[g] = static_cast<int>(g);
  blocks.set_order(std::move(order));
  return blocks;
}

decomposition decomposition::merged(const std::vector<BDD>& v, const std::vector<BDD>& pv) {
  decomposition blocks = merged_nodes();
  blocks.bits_ = std::make_shared<const state_bits>(v, pv);
  for (size_t g = 0; g < blocks.blocks_.size(); ++g) {
    decomposition_block& block = blocks.blocks_[g];
    const int index = static_cast<int>(g);
    // Unlike plain, the own variables come from `bits_` rather than from a per-block table. Merged
    // blocks get no `stays` or `so_far`.
    const state_space own = space_of(block.own, blocks.bits_);
    block.own_current = own.current;
    block.own_next = own.next;
    block.own_bits = own.current.size();
    block.space = std::make_shared<const state_space>(widened(own, block.drivers));
    block.driving = space_of(block.drivers, blocks.bits_);
    block.relation = entry_or_empty(mblock_evol, index);
    block.with_ancestors = ancestral(
        mallblocknodes, mallparentnodes, mvall_blocks, mpvall_blocks, mall_block_evol, index,
        [&] { return blocks.ancestors(index); }, blocks.bits_);
  }
  return blocks;
}

// An empty decomposition counts as having every frame.
bool decomposition::with_ancestors() const {
  for (const decomposition_block& block : blocks_)
    if (!block.with_ancestors) return false;
  return true;
}

// Scans every block once per call. Results are ascending because `c` only grows.
std::vector<int> decomposition::children(int b) const {
  std::vector<int> children;
  for (size_t c = 0; c < blocks_.size(); ++c)
    if (blocks_[c].parents.count(b)) children.push_back(static_cast<int>(c));
  return children;
}

decomposition decomposition::narrowed(Cudd* manager, const BDD& within) const {
  decomposition blocks = *this;
  const frame_views views(manager, within, bits_);
  // `before` marks the bits of the blocks already visited in `order_`. It is set after a block's
  // own restriction, so a block's `so_far` sees only the bits of earlier blocks. For example, with
  // order {2, 0}, block 2 sees no marked bits and block 0 sees block 2's bits. This needs non-null
  // `bits_`.
  std::vector<bool> before(bits_->current().size(), false);
  for (int b : order_) {
    decomposition_block& block = blocks.blocks_.at(static_cast<size_t>(b));
    const std::vector<int> own = bit_positions(block.own);
    // Empty relations are skipped, so a block with no relation stays empty rather than becoming a
    // conjunction.
    if (block.relation.getNode() != nullptr) block.relation &= views.on(own);
    if (block.so_far.getNode() != nullptr) block.so_far &= views.on_marked(before);
    for (int bit : own) before[static_cast<size_t>(bit)] = true;
  }
  return blocks;
}

decomposition decomposition::in_order(const std::vector<int>& order) const {
  decomposition blocks = *this;
  blocks.set_order(order);
  // Blocks missing from `order` get position size(), so they sort after every listed block.
  const auto earlier = [&](int a, int b) { return blocks.position_.at(a) < blocks.position_.at(b); };
  for (decomposition_block& block : blocks.blocks_)
    if (block.with_ancestors)
      std::stable_sort(block.with_ancestors->confining.begin(), block.with_ancestors->confining.end(),
                       earlier);
  return blocks;
}

void decomposition::set_order(std::vector<int> order) {
  order_ = std::move(order);
  // size() marks "not in the order". For example, 3 blocks with order {2, 0} give position_ = {1,
  // 3, 0}. `at` throws if the order names a block past the end.
  position_.assign(blocks_.size(), blocks_.size());
  for (size_t i = 0; i < order_.size(); ++i) position_.at(static_cast<size_t>(order_[i])) = i;
}

std::vector<int> decomposition::ancestors(int b) const {
  std::set<int> found;
  // Depth-first walk over `parents` with an explicit stack. `found` admits each block once, so
  // cycles end. `b` itself appears only if it is its own ancestor.
  std::vector<int> open{b};
  while (!open.empty()) {
    const int block = open.back();
    open.pop_back();
    for (int parent : at(block).parents)
      if (found.insert(parent).second) open.push_back(parent);
  }
  // Listed in the order; a block the order leaves out is not listed.
  std::vector<int> listed;
  for (int block : found)
    if (position_.at(static_cast<size_t>(block)) < order_.size()) listed.push_back(block);
  // Every listed block has a position below order_.size(), so the unchecked `position_[]` stays in
  // range.
  std::sort(listed.begin(), listed.end(), [&](int x, int y) { return position_[x] < position_[y]; });
  return listed;
}

const decomposition& network_blocks::sccs() const {
  // The build runs at most once per object, even with concurrent callers. If `plain` throws, the
  // flag stays unset and the next call retries.
  std::call_once(sccs_read_, [this] { sccs_ = decomposition::plain(v_, pv_); });
  return *sccs_;
}

const decomposition& network_blocks::merged() const {
  std::call_once(merged_read_, [this] { merged_ = decomposition::merged(v_, pv_); });
  return *merged_;
}

// Reads the table directly, so create_decomposition_tables must have run.
size_t network_blocks::scc_count() { return alltypesccs->size(); }

std::shared_ptr<const network_blocks> network_blocks_of(Cudd* manager, const std::vector<BDD>& v,
                                                        const std::vector<BDD>& pv) {
  if (!decomposition::built()) return nullptr;
  return std::make_shared<const network_blocks>(manager, v, pv);
}

std::shared_ptr<const network_blocks> network_blocks::as_searched(const std::optional<BDD>& within) const {
  // A fresh object, so its own once flags are unset. Its merged blocks are still built from the
  // tables when first asked for.
  auto blocks = std::make_shared<network_blocks>(manager_, v_, pv_);
  // Always rebuilt from the tables, not copied from this object's cached `sccs_`.
  decomposition searched = decomposition::plain(v_, pv_);
  if (within) searched = searched.narrowed(manager_, *within);
  blocks->within_ = within;
  if (options["newtoporder"] == 1 && newTopOrder != nullptr) {
    if (options["verbosity"] > 0) std::cout << "Manually adjust topological order!" << std::endl;
    searched = searched.in_order(*newTopOrder);
    blocks->reordered_ = true;
  }
  // Fills the new object's flag, so its `sccs()` returns these searched blocks and never rebuilds
  // them.
  std::call_once(blocks->sccs_read_, [&] { blocks->sccs_ = std::move(searched); });
  return blocks;
}
