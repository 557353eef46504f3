#pragma once
// The walk over the blocks of a decomposition that the block-wise detectors (and the control
// code) share: blocks in order, parents first; a root block searched from the initial states, a
// driven block once per distinct projection of the attractors that drive it; and the join of
// attractor lists that agree on the nodes between them.
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "dd/dd.h"
#include "utilities/decomposition/block_variables.h"
#include "utilities/report/attractor_order.h"

// What the walk calls at each block. The searches are the caller's; the walk decides which
// run, and from where.
struct block_walk {
  // The blocks in processing order: every block after the blocks that drive it.
  std::vector<int> order;
  // True for a block that no other block drives.
  std::function<bool(int block)> is_root;
  // Prepares a block before its searches (and prints its header); optional.
  std::function<void(int block)> enter;
  // The attractors that drive a driven block: those of its parents, joined where they agree.
  std::function<attractor_list(int block)> driving;
  // What one driving attractor shows the block, the start of its search; attractors that
  // show the same are searched once.
  std::function<BDD(int block, const BDD& attractor)> projection;
  // Searches the block from `start`: for a root the initial states (`driver` -1), else one
  // distinct projection and the index in the driving list of the first attractor giving it.
  std::function<void(int block, const BDD& start, int driver)> search;
  // Ends a block after its searches (joins its attractors, prints its footer); optional.
  // `seconds` is the time since the block was entered.
  std::function<void(int block, double seconds)> leave;
};

// Runs the walk.
void walk_blocks(const BDD& initial, const block_walk& walk);

// Calls `meet(i, j)` for every attractor i of `first` and j of `second` (i outer) that agree
// on the nodes between them: whose projections onto `between` are equal, or, with `between`
// null, whose conjunction is not empty.
void for_agreeing_pairs(const attractor_list& first, const attractor_list& second, const state_space* between,
                        const std::function<void(size_t i, size_t j)>& meet);

// The conjunctions of the agreeing pairs; with `between`, each set once.
attractor_list join_block(const attractor_list& first, const attractor_list& second,
                          const state_space* between);

// The attractors of the blocks walked so far, joined. The lists of the blocks that nothing drives
// (over bits no other list reads) wait apart, and are joined in pairs, then pairs of pairs, once a
// driven block or the end asks for all: no conjunction then walks a product as large as the
// result once for every block. The list comes out in the order of joining the lists one by one.
class joined_attractors {
 public:
  explicit joined_attractors(const BDD& one) : combined_{one} {}
  // Joins a block's list: with `between` (its drivers), where the attractors agree on them.
  void add(const attractor_list& list, const state_space* between);
  // The attractors of every block added.
  const attractor_list& all();

 private:
  attractor_list combined_;
  std::vector<attractor_list> waiting_;  // lists added without `between`, not yet in combined_
};

// "<rule> Processing scc <block>: <names> <rule>" at verbosity above 0.
void print_scc_header(int block, const std::set<std::string>& names);
// "End of processing scc <block>: <seconds> seconds<suffix>" at verbosity above 0.
void print_scc_footer(int block, double seconds, const char* suffix);
// "   parent sccs: <blocks>" at verbosity above 0.
void print_parent_sccs(const std::vector<int>& blocks);
