#pragma once
// The blocks of the network's decomposition as the analyses read them: each block's own nodes,
// the nodes outside it that drive it, its parent and ancestor blocks, the frames its sets live
// over and the relations the encoder gave it, with an order that puts every block after its
// parents. Built from the decomposition tables, which the encoders write: for the run's
// network (network_blocks, read when first asked for, and again once a detection has narrowed
// the tables), or by the entry points given their variables one by one; the analyses read the
// blocks through this value, not the tables.
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "dd/dd.h"
#include "utilities/decomposition/block_variables.h"
#include "utilities/model/node_set.h"

// A block together with all its ancestors: the frame of a block-wise basin, present when the
// encoder built the tables of control and basin runs.
struct ancestral_block {
  state_space ancestors;  // the nodes of every ancestor
  // The block's own nodes and its ancestors', shared with the searches that view the network
  // over them.
  std::shared_ptr<const state_space> space;
  BDD relation;  // the relation of the block and its ancestors over them (empty when none)
  // The blocks whose relations confine the ancestors' moves: every ancestor of an SCC block, the
  // parent blocks of a merged block (whose relations hold their own ancestors').
  std::vector<int> confining;
};

struct decomposition_block {
  // The block's own nodes (under synchronous update, an SCC's with its ancestors', as the
  // synchronous encoders make them), and an SCC block's names in name order.
  node_set own;
  std::set<std::string> names;
  node_set drivers;                    // the nodes outside the block that regulate it
  std::set<int> parents;               // the blocks that hold those nodes
  std::map<int, node_set> regulators;  // SCC blocks: per parent, its nodes that regulate the block
  // The frame of its searches: its own bits first (`own_bits` of them; an SCC's in the order of
  // its names), then its drivers'. Shared with the searches that view the network over it.
  std::shared_ptr<const state_space> space;
  size_t own_bits = 0;
  state_space driving;  // its drivers' frame: what an attractor that drives it shows it
  BDD relation;         // the block's relation, when the encoder built one (else empty)
  // SCC blocks: the block's bits keep their values (its frame), and, for a block with several
  // parents, the relation of every block encoded up to it (else empty).
  BDD stays, so_far;
  std::optional<ancestral_block> with_ancestors;

  // The current- and next-state variables of its own bits, in the order of its frame.
  std::vector<BDD> own_current, own_next;

  // Its own nodes and its drivers.
  node_set nodes() const;
};

class decomposition {
 public:
  // Whether the run decomposed the network (the SCC tables and relations exist).
  static bool built();
  // The SCC blocks, in `top_order`, over the state vectors `v` and `pv` (the run must have
  // decomposed the network).
  static decomposition plain(const std::vector<BDD>& v, const std::vector<BDD>& pv);
  // The SCC blocks, in `top_order`, with their nodes, names, own bits, drivers, parents and
  // ancestors only (no frames, no relations): for the entry points given no state vectors. None
  // when the run did not decompose the network.
  static std::optional<decomposition> plain_nodes();
  // The merged blocks of the merge file, in file order.
  static decomposition merged(const std::vector<BDD>& v, const std::vector<BDD>& pv);
  // The same with their nodes, drivers and parents only.
  static decomposition merged_nodes();

  const std::vector<int>& order() const { return order_; }
  const decomposition_block& at(int b) const { return blocks_.at(static_cast<size_t>(b)); }
  size_t size() const { return blocks_.size(); }
  // The state bits the blocks' frames are over (null for blocks of nodes only).
  const std::shared_ptr<const state_bits>& bits() const { return bits_; }
  // Every block `b` descends from, in the decomposition's order.
  std::vector<int> ancestors(int b) const;
  // Whether every block has its ancestral frame and relation.
  bool with_ancestors() const;
  // The blocks that `b` regulates, ascending.
  std::vector<int> children(int b) const;

  // The same blocks with the relations narrowed to the states of `within`, as
  // project_in_st_2_scc narrows the tables: each block's relation to the projection of `within`
  // on its own bits, each relation encoded up to a block to the projection on the bits of the
  // blocks before it.
  decomposition narrowed(Cudd* manager, const BDD& within) const;
  // The same blocks in `order` (a permutation of theirs), each one's ancestors listed in it.
  decomposition in_order(const std::vector<int>& order) const;

 private:
  void set_order(std::vector<int> order);

  std::vector<int> order_;
  std::vector<size_t> position_;  // each block's place in the order
  std::vector<decomposition_block> blocks_;
  std::shared_ptr<const state_bits> bits_;  // the state bits the frames are over (none for nodes only)
};

// The blocks of one run's network, read from the tables when first asked for and kept: a run
// that never reads them never builds them.
class network_blocks {
 public:
  // The blocks over the state vectors `v` and `pv` of `manager`.
  network_blocks(Cudd* manager, std::vector<BDD> v, std::vector<BDD> pv)
      : manager_(manager), v_(std::move(v)), pv_(std::move(pv)) {}

  // The number of SCC blocks, read from the tables without building the blocks.
  static size_t scc_count();
  // The SCC blocks, in `top_order`.
  const decomposition& sccs() const;
  // The merged blocks of the merge file, in file order (none without one).
  const decomposition& merged() const;

  // The blocks as a block-wise detection searches them, the SCC blocks read now: their relations
  // narrowed to the states of `within` when given, in the order of option `newtoporder` when it
  // gives one (which prints "Manually adjust topological order!" at verbosity above 0). The
  // tables stay as they are: the run brings them in line once the detection is done.
  std::shared_ptr<const network_blocks> as_searched(const std::optional<BDD>& within) const;
  // What the blocks were narrowed to, and whether they follow the order of option `newtoporder`.
  const std::optional<BDD>& narrowed_to() const { return within_; }
  bool reordered() const { return reordered_; }

 private:
  Cudd* manager_;
  std::vector<BDD> v_, pv_;
  std::optional<BDD> within_;
  bool reordered_ = false;
  mutable std::once_flag sccs_read_, merged_read_;
  mutable std::optional<decomposition> sccs_, merged_;
};

// The blocks over the state vectors `v` and `pv` of `manager`; null when the run did not
// decompose the network.
std::shared_ptr<const network_blocks> network_blocks_of(Cudd* manager, const std::vector<BDD>& v,
                                                        const std::vector<BDD>& pv);
