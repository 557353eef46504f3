#pragma once
// The strong basin of a target computed block by block over the decomposition: each block's
// basin is taken over the variables of the block and its ancestors, with the ancestors
// confined to the basin found for them, and the result is the conjunction of those basins.
// One procedure for every decomposition: the plain SCC blocks (every block's ancestors move as
// the relations of all its ancestors allow), or the merged groups of a merge file (as those of
// its parent groups allow); each block is read through its frame with its ancestors.
#include <functional>
#include <map>
#include <optional>
#include <vector>

#include "dd/dd.h"
#include "utilities/encoding/dynamics.h"
#include "utilities/decomposition/decomposition.h"

// The network's SCC blocks in `top_order` (it must have its blocks); each block's ancestors move
// as the relations of all its transitive ancestors allow.
const decomposition& plain_basin_blocks(const dynamics& network);

// Whether the network has its blocks, the plain blocks' relations and the network's relation
// parts were built, which the block-wise basin reads: a run that searches the network's
// functions builds neither.
bool plain_block_relations_built(const dynamics& network);

// The network's merged blocks of the merge file (`groups`) in index order, parents first; each
// block's ancestors move as the relations of its parent blocks allow. None, after a message, when
// the merged tables do not describe every one of the groups (they are built for control runs
// only).
std::optional<decomposition> merged_basin_blocks(const std::vector<std::vector<int>>* groups,
                                                 const dynamics& network);

// Where a block-wise basin starts: the basin so far and the relations already stored for
// some blocks. Empty, the basin is every state and no block has a stored relation.
struct basin_seed {
  std::optional<BDD> basin;
  std::map<int, BDD> stored;
};

// How a walk departs from the plain procedure; the defaults are the plain procedure.
struct basin_walk_variant {
  // A block the caller settles without computing it: its factor of the basin, or none to
  // compute the block. A settled block prints no trace.
  std::function<std::optional<BDD>(int block)> settled;
  // The ancestors of a block move anywhere inside the basin found for them, in the current and
  // in the next state, whatever their relations allow; a root block moves by its own relation
  // without the protocol.
  bool free_ancestors = false;
  // Each block's basin is taken within the restriction projected onto the block and its
  // ancestors, instead of the whole restriction.
  bool projected_restriction = false;
  // Each traced block also prints a start line before its end line.
  bool start_lines = true;
};

// The strong basin of `target` within `restriction`, block by block, under the network's
// dynamics, which must keep its moves as a relation. The relation of each block is the
// network's environment part (entry 0) together with the network agent's protocol
// (dynamics::network_protocol) AND the block's own relation, its ancestors confined. The nodes that `held`
// fixes keep its values before and after every move (true holds nothing). The walk starts from
// `seed` and departs from the plain procedure as `variant` says. At verbosity
// `trace_threshold` and above every block prints a start and an end line naming it by its
// index.
BDD block_wise_basin(const dynamics& network, const BDD& target, const decomposition& blocks,
                     int trace_threshold, const BDD& restriction, const BDD& held,
                     const basin_seed& seed = {}, const basin_walk_variant& variant = {});
// The same with nothing held.
BDD block_wise_basin(const dynamics& network, const BDD& target, const decomposition& blocks,
                     int trace_threshold, const BDD& restriction, const basin_seed& seed = {});
