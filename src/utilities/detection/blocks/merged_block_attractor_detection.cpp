// Attractor detection over the merged blocks of a merge file.
#include "utilities/detection/blocks/merged_block_attractor_detection.h"

#include <iostream>
#include <optional>
#include <string>

#include "utilities/common/bdd_utilities.h"
#include "utilities/common/options.h"
#include "utilities/decomposition/block_variables.h"
#include "utilities/decomposition/decomposition.h"
#include "utilities/detection/blocks/block_detection.h"
#include "utilities/detection/blocks/block_moves.h"
#include "utilities/detection/blocks/block_walk.h"
#include "utilities/detection/reduction/initial_reach.h"
#include "utilities/detection/search/move_search.h"
#include "utilities/model/domains.h"
#include "utilities/report/attractor_report.h"

namespace {

// Prints a line naming the block's index and its nodes' names, between rules of eighteen '+'
// signs, shown only when the verbosity is above 1.
void print_block_start(int index, const decomposition_block& block) {
  const std::string rule(18, '+');
  std::cout << rule << " Start to process block " << index << ": ";
  for (basictype* node : block.nodes()) std::cout << node->get_name() << "  ";
  std::cout << rule << std::endl;
}

void print_block_end(int block, double seconds) {
  const std::string rule(18, '+');
  std::cout << rule << " End of processing block " << block << " :" << seconds << " seconds." << rule
            << std::endl;
}

}  // namespace

// The returned network is this by-value copy, with its iteration limits ended and its blocks
// replaced below, so the caller's tables stay untouched.
detection_result detect_attractor_asy_merge(const BDD& in_st, dynamics network, const search_policy& policy) {
  end_iteration_limits(&network);
  const std::vector<BDD>* state_vars = &network.state_vars();
  const std::vector<BDD>* next_state_vars = &network.next_state_vars();
  Cudd* manager = network.manager();
  const clock_reading start = read_clock();
  const std::string rule(24, '=');
  const bool verbose = options["verbosity"] > 1;
  if (options["verbosity"] > 0)
    std::cout << rule << " Start attractor detection (decomposition-based -- merge) " << rule << "\n"
              << std::endl;
  // Replaced before `merged()` is read, so that `groups` and the returned network both hold the
  // blocks as searched.
  network.blocks = network.blocks->as_searched(std::nullopt);
  const decomposition& groups = network.blocks->merged();
  block_detection blocks(network, policy);
  // Searched as for all states (or a closed cube of initial states); the attractors the
  // initial states reach are kept at the end.
  const BDD all = block_search_states(network, in_st);
  // The blocks' moves from the network's lines when it has them, else their relations.
  std::optional<block_moves> moves;
  // Line-based moves are used only when the network has lines and the block search's environment
  // stays put; otherwise each block searches its own relation.
  std::optional<std::vector<union_line>> lines = network_lines(network.moves, state_vars->size());
  if (lines && blocks.environment_stays()) moves.emplace(network, std::move(*lines), all);
  // The join starts from all states, so the first block's attractors are joined with no
  // restriction.
  joined_attractors combined(manager->bddOne());
  // The block being searched: its relation on its frame, its attractors.
  const decomposition_block* block = nullptr;
  BDD block_relation;
  attractor_list found;
  int count = 0;

  block_walk walk;
  walk.order = groups.order();
  walk.is_root = [&](int i) { return groups.at(i).parents.empty(); };
  // Resets `found` and `count` once per block, so every projection searched for one block adds to
  // the same list and shares one counter.
  walk.enter = [&](int i) {
    block = &groups.at(i);
    if (moves) moves->enter(*block);
    if (!moves) block_relation = block->space->moves_on(block->relation);
    found.clear();
    count = 0;
    if (verbose) print_block_start(i, *block);
  };
  // Every block is driven by all attractors joined so far, not only those of its parents.
  walk.driving = [&](int) { return combined.all(); };
  walk.projection = [&](int, const BDD& g) { return block->driving.moves_on(g); };
  // A negative `driver` marks a search with no driving projection. Without lines, a driven search
  // keeps only the moves whose current and next states both lie in `start_set`; the next-state
  // copy comes from swapping the variables.
  walk.search = [&](int, const BDD& projection, int driver) {
    const BDD start_set = projection & all;
    if (moves)
      blocks.realise(moves->moves(driver < 0 ? manager->bddOne() : projection));
    else if (driver < 0)
      blocks.realise(block_relation & blocks.network_protocol());
    else
      blocks.realise(block_relation & start_set & start_set.SwapVariables(*state_vars, *next_state_vars));
    const attractor_list searched = blocks.search(start_set, block->space, start_set, &count);
    found.insert(found.end(), searched.begin(), searched.end());
  };
  walk.leave = [&](int i, double seconds) {
    // Root blocks are joined without a driving frame. Driven blocks are joined through their
    // driving nodes, so their attractors line up with the projections they grew from.
    combined.add(found, walk.is_root(i) ? nullptr : &block->driving);
    if (verbose) print_block_end(i, seconds);
  };
  walk_blocks(all, walk);

  // Only the joined attractors that `in_st` reaches are reported, timed from `start`.
  attractor_list result = report_attractors(blocks.reached_from(combined.all(), in_st), state_vars, manager,
                                            report_style(), start);
  if (options["verbosity"] > 0)
    std::cout << "\n" << rule << " End attractor detection " << std::string(31, '=') << "\n\n" << std::endl;
  return {result, network};
}
