#pragma once
// The blocks of the network's decomposition as the analyses read them: each block's own nodes,
// the nodes outside it that drive it, its parent and ancestor blocks, the frames its sets live
// over and the relations the encoder gave it, with an order that puts every block after its
// parents. Built from the decomposition tables, which the encoders write; the analyses read the
// blocks through this value, not the tables.
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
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
  // synchronous encoders make them).
  node_set own;
  node_set drivers;                    // the nodes outside the block that regulate it
  std::set<int> parents;               // the blocks that hold those nodes
  std::map<int, node_set> regulators;  // SCC blocks: per parent, its nodes that regulate the block
  std::vector<int> ancestors;          // every block it descends from, in the decomposition's order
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

  // Its own nodes and its drivers.
  node_set nodes() const;
};

class decomposition {
 public:
  // Whether the run decomposed the network (the SCC tables and relations exist).
  static bool built();
  // The SCC blocks, in `top_order`, over the state vectors `v` and `pv`.
  static decomposition plain(const std::vector<BDD>& v, const std::vector<BDD>& pv);
  // The merged blocks of the merge file, in file order.
  static decomposition merged(const std::vector<BDD>& v, const std::vector<BDD>& pv);

  const std::vector<int>& order() const { return order_; }
  const decomposition_block& at(int b) const { return blocks_.at(static_cast<size_t>(b)); }
  size_t size() const { return blocks_.size(); }
  // Whether every block has its ancestral frame and relation.
  bool with_ancestors() const;
  // The blocks that `b` regulates, ascending.
  std::vector<int> children(int b) const;

 private:
  std::vector<int> order_;
  std::vector<decomposition_block> blocks_;
};

// Single SCCs of the decomposition, for the analyses that read them one by one rather than as
// blocks: their number (0 when the run made none), and SCC `scc`'s nodes, their names in name
// order, and their current- and next-state variables, node after node in name order.
size_t scc_count();
const node_set& scc_nodes(int scc);
const std::set<std::string>& scc_node_names(int scc);
const std::vector<BDD>& scc_bits(int scc);
const std::vector<BDD>& scc_next_bits(int scc);

// The number of merged blocks of the merge file (0 without one).
size_t merged_block_count();

// Whether the SCC blocks have their ancestral frames and relations, for every SCC.
bool plain_blocks_with_ancestors_built();

// Narrows the SCC relations to the states of `initial` (project_in_st_2_scc), as the SCC
// detection leaves them.
void narrow_to(const BDD& initial, const std::vector<BDD>* state_vars, Cudd* manager);

// With option `newtoporder` 1, puts the order given on the command line in place of
// `top_order`.
void adopt_new_top_order();

// Records the relation each SCC block was last searched under (`vRTsccs`).
void record_realised_relations(const std::vector<BDD>& relations);
