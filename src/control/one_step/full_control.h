#pragma once
// A library operation: no command line reaches it.
// Full control: one set of nodes whose instantaneous perturbation moves every source state into
// each target set listed for it. The network's nodes are cut into sub-blocks of at most
// "maxsize" nodes; per sub-block the node sets that do the sub-block's share of every move are
// listed by size (its levels), and one set per sub-block is combined, by increasing total
// size, until a union does every move at once. Nodes are Boolean: a node is its first bit.
#include <memory>
#include <ostream>
#include <utility>
#include <vector>

#include "dd/dd.h"
#include "utilities/model/node_set.h"
#include "utilities/report/attractor_order.h"

// One way a sub-block takes part in a move: the sub-block's nodes that change (the drivers) and
// the sub-block state reached (a target projection extended to every node of the sub-block).
using block_move = std::pair<node_set, BDD>;
// The moves of one sub-block: cell [i][j] holds one move per projection of target j onto the
// sub-block when target j is listed for source i, and nothing otherwise.
using control_matrix = std::vector<std::vector<std::vector<block_move>>>;

// The size of the sub-blocks (at most `maxsize` nodes) and the trace level of the search.
struct full_control_limits {
  int maxsize = 10;
  int trace = 0;
};

// Runs the search once per attractor taken as the target (its own states as sources without
// demands, every other attractor's states as sources that must reach it), with `targets[i]`
// the set to reach for attractor i. Refuses, with a message and status 1, a target list that
// does not hold one set per attractor.
void target_full_control(std::vector<BDD>* state_vars, Cudd* manager, attractor_list attractors,
                         std::vector<BDD> targets, const full_control_limits& limits);

// The search: prints every smallest control set that moves each source state (a single state)
// into every target whose number its list holds, its progress at a trace level above 0. Reads
// the SCC nodes `alltypesccs` and `states_count`. Ends the run with a message and status 1 on
// input it cannot search: a sub-block size of 0, no SCC tables, target lists that do not match
// the sources, a listed target that does not exist or is empty, a source that is not one state,
// or nodes of more than one bit.
void full_control(std::vector<BDD>* state_vars, Cudd* manager, std::vector<BDD>& attractor_states,
                  std::vector<BDD>& targets, std::vector<std::vector<int>>& target_lists,
                  const full_control_limits& limits);

// The working data of one search over given sub-blocks, built at once by its constructor (the
// state variables and the inputs must outlive it). Indices: n source, j target, k sub-block.
struct full_control_data {
  full_control_data(std::vector<BDD>* state_vars, Cudd* manager, std::vector<BDD>& sources,
                    std::vector<BDD>& targets, std::vector<std::vector<int>>& target_lists,
                    std::vector<node_set> sub_blocks);

  std::vector<BDD>* state_vars;
  Cudd* manager;
  std::vector<BDD>& sources;
  std::vector<BDD>& targets;
  std::vector<std::vector<int>>& target_lists;
  std::vector<node_set> sub_blocks;
  node_set all_nodes;
  std::vector<node_set> dont_care_nodes;                          // [j]
  std::vector<std::vector<BDD>> block_vars;                       // [k]
  std::vector<std::vector<std::vector<BDD>>> care_vars;           // [j][k]
  std::vector<std::vector<BDD>> state_projections;                // [n][k]
  std::vector<std::vector<std::vector<BDD>>> target_projections;  // [j][k]
  std::vector<std::vector<int>> target_order;                     // [k]: targets, fewest projections first
  std::vector<std::unique_ptr<control_matrix>> matrices;          // [k]
  std::vector<control_matrix*> control_matrices;                  // [k], views of `matrices`
};

// The nodes on whose bit the target does not depend; none for an empty target.
node_set compute_Dontcare(Cudd* manager, node_set& nodes, BDD& target);
// Appends every distinct assignment of `vars` that occurs in the set, one minterm over `vars`
// each.
void compute_proj_of(BDD set, std::vector<BDD>& vars, std::vector<BDD>* out, Cudd* manager);
// Appends every subset of `size` nodes of the block that is valid: for every source i and every
// target j of `order` that i lists, some move of cell (i, j) has its drivers inside the subset.
void compute_C_A_js(int size, node_set& block_nodes, std::vector<std::vector<int>>& target_lists,
                    control_matrix* block_matrix, std::vector<int>& order, std::vector<node_set>* out);
// Appends every set of `size` nodes of nodes[position..] added to `current`, those that leave
// out earlier nodes first.
void record_subsets_of_size(unsigned size, std::vector<basictype*>& nodes, std::vector<node_set>* out,
                            unsigned position, node_set current);
// Whether every node of a is in b.
bool is_included(const node_set* a, const node_set* b);
// Appends, after `current`, every choice of one existing level per sub-block from `block` on
// whose levels add up to `budget`, the earlier sub-blocks' levels varying slowest.
void compute_step_combinations(int budget, std::vector<std::vector<std::vector<node_set>*>>& levels,
                               std::vector<std::vector<int>>* out, int block, std::vector<int> current);
// Appends, after `current`, every choice of one set from each list from `block` on.
void compute_C_A_js_unions(std::vector<std::vector<node_set>*>& lists, int block,
                           std::vector<node_set*> current, std::vector<std::vector<node_set*>>* out);
// Whether the sub-block sets of the choice together move every source into every target it
// lists.
bool is_full_control(std::vector<node_set*>& choice, std::vector<control_matrix*>& control_matrices,
                     std::vector<BDD>& targets, std::vector<std::vector<int>>& target_lists, Cudd* manager);
// Target `target`'s states that source `source` reaches with drivers inside the set that
// `sets` holds for each sub-block: the target conjoined, per sub-block, with the union of the
// block states of the moves of cell (source, target) whose drivers that set holds.
BDD reachable_part(const std::vector<control_matrix*>& control_matrices, const std::vector<BDD>& targets,
                   int source, int target, const std::vector<node_set*>& sets, Cudd* manager);
