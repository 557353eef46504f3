/*
 * Finds attractors block by block over the decomposition held in m_topology, mblocknodes,
 * mparentnodes, mblock_evol, mvblocks and mpvblocks, taking the blocks in index order. For each
 * block, its evolution is taken with the variables built from its nodes quantified, a single
 * block_detection object searches it, and join_block merges the attractors found into the running
 * list `combined`. A root block is searched once, from the initial states under the network
 * protocol. Any other block is searched once per distinct projection of the combined attractors
 * onto its parents' variables. adopt_new_top_order runs before the block_detection object is
 * built.
 */
#include <algorithm>
#include <iostream>
#include <string>

#include "utilities/common/bdd_utilities.h"
#include "utilities/detection/block_detection.h"
#include "utilities/decomposition/block_variables.h"
#include "utilities/detection/decomposition_attractor_detection.h"
#include "utilities/decomposition/decomposition_tables.h"
#include "utilities/model/domains.h"
#include "utilities/common/options.h"

namespace {

// Prints the names of the block's nodes between two rules of plus signs.
void print_block_start(int block) {
  const std::string rule(18, '+');
  std::cout << rule << " Start to process block " << block << ": ";
  for (basictype* node : *(*mblocknodes)[block]) std::cout << node->get_name() << "  ";
  std::cout << rule << std::endl;
}

}  // namespace

attractor_list detect_attractor_asy_merge(BDD in_st, std::vector<BDD>* state_vars,
                                          std::vector<BDD>* next_state_vars, std::vector<BDD>* action_vars,
                                          std::vector<BDD>* transition_parts, std::vector<BDD>* protocols,
                                          Cudd* manager) {
  // Setting enableLimit to 0 turns off the iteration limits of the layered searches for this whole
  // run, since iteration_limits only acts when the option is 1.
  options["enableLimit"] = 0;
  const clock_reading start = read_clock();
  const std::string rule(24, '=');
  if (options["verbosity"] > 0)
    std::cout << rule << " Start attractor detection (decomposition-based -- merge) " << rule << "\n" << std::endl;
  adopt_new_top_order();
  block_detection blocks(state_vars, next_state_vars, action_vars, transition_parts, protocols, manager);
  // A single all-states entry, so the first join starts from no constraint at all.
  attractor_list combined{manager->bddOne()};
  for (int i = 0; i < static_cast<int>(m_topology->size()); ++i) {
    const clock_reading block_start = read_clock();
    std::vector<BDD> outside_block, next_outside_block, outside_parents, next_outside_parents;
    // Variable vectors are built from the block's own nodes and from its parents' nodes; the first
    // pair is quantified from the block's evolution, and the second from each combined attractor.
    construct_v_pv(*(*mblocknodes)[i], &outside_block, &next_outside_block, state_vars, next_state_vars);
    construct_v_pv(*(*mparentnodes)[i], &outside_parents, &next_outside_parents, state_vars, next_state_vars);
    const BDD block_relation = Exists(manager, &outside_block, &next_outside_block, mblock_evol->at(i));
    attractor_list found;
    int count = 0;
    if (options["verbosity"] > 1) print_block_start(i);
    // A block whose topology entry is empty is handled as a root.
    const bool root = (*m_topology)[i]->empty();
    if (root) {
      blocks.realise(block_relation & blocks.network_protocol());
      blocks.search(in_st, (*mvblocks)[i], (*mpvblocks)[i], in_st, &count, &found);
    } else {
      std::vector<BDD> projections;
      // Attractors that agree on the parent variables share one projection and so one search; for
      // example, three combined attractors with two distinct projections give two searches.
      for (const BDD& g : combined) {
        const BDD projection = Exists(manager, &outside_parents, &next_outside_parents, g);
        if (std::find(projections.begin(), projections.end(), projection) == projections.end())
          projections.push_back(projection);
      }
      for (const BDD& projection : projections) {
        const BDD start_set = projection & in_st;
        // The relation is cut so that both the current and the next state lie in the start set,
        // which keeps the search inside it.
        blocks.realise(block_relation & start_set & start_set.SwapVariables(*state_vars, *next_state_vars));
        blocks.search(start_set, (*mvblocks)[i], (*mpvblocks)[i], start_set, &count, &found);
      }
    }
    // Roots join without parent variables, so nullptr is passed in place of the parent vector.
    combined = join_block(combined, found, root ? nullptr : &outside_parents, manager);
    if (options["verbosity"] > 1)
      std::cout << std::string(18, '+') << " End of processing block " << i << " :" << seconds_since(block_start)
                << " seconds." << std::string(18, '+') << std::endl;
  }
  // The final list is reported with the time measured from `start`.
  attractor_list result = report_attractors(combined, state_vars, manager, start, "");
  if (options["verbosity"] > 0)
    std::cout << "\n" << rule << " End attractor detection " << std::string(31, '=') << "\n\n" << std::endl;
  return result;
}
