// The decomposition of the network before its relation is encoded.
#include "utilities/decomposition/decomposition_setup.h"

#include <iostream>
#include <string>

#include "utilities/decomposition/merge_file.h"
#include "utilities/model/basic_agent.h"
#include "utilities/common/bdd_parameters.h"
#include "utilities/common/clock.h"
#include "utilities/decomposition/decomposition_tables.h"
#include "utilities/decomposition/dependency_graph.h"
#include "utilities/model/globals.h"
#include "utilities/common/options.h"
#include "utilities/common/stop.h"

std::vector<std::vector<int>>* merge_groups = nullptr;

void reset_merge_groups() {
  // Deleting null does nothing, so this can run when no merge was read.
  delete merge_groups;
  merge_groups = nullptr;
}

void refuse_merge_without_blocks() {
  if (options["merge"] == 1 && options["compositional"] < 2)
    stop_with_message("Error: -merge \"" + merge_file + "\" needs -compositional 2.");
}

void set_up_decomposition(bdd_parameters* params) {
  const bool merged = options["merge"] == 1;
  // The tables describe one dependency graph: that of the one agent with evolution lines.
  int evolving = 0;
  // Counts agents whose evolution exists and is non-empty. Agents with none do not count.
  for (basic_agent* agent : *agents)
    if (agent->get_evolution() && !agent->get_evolution()->empty()) ++evolving;
  if (evolving > 1)
    stop_with_message("Error: -compositional needs a model in which a single agent has evolution lines.");
  const clock_reading start = read_clock();
  // The tables must exist before the agents' compute_node_sccs runs. The order check and the
  // relation sizing below read rev_topology and top_order after it.
  create_decomposition_tables(merged);
  for (basic_agent* agent : *agents) agent->compute_node_sccs(params);
  if (options["newtoporder"] == 1) {
    // A null newTopOrder is checked as an empty list, so the check reports the problem instead of
    // dereferencing null.
    const std::string problem =
        check_component_order(newTopOrder ? *newTopOrder : std::vector<int>{}, *rev_topology);
    if (!problem.empty()) stop_with_message("Error in the order given with -newtoporder: " + problem + ".");
  }
  if (merged) {
    merge_groups = new std::vector<std::vector<int>>;
    // A non-empty string is the error message, and it is printed as given.
    const std::string problem = merge(merge_file, merge_groups);
    if (!problem.empty()) stop_with_message(problem);
  }
  // One entry per SCC in top_order: relations start as the manager's zero, and the stays-in-place
  // relations as its one.
  scc_bdd->assign(top_order->size(), params->manager->bddZero());
  scc_xeqy_bdd->assign(top_order->size(), params->manager->bddOne());
  if (options["verbosity"] > 2) {
    const std::string rule(65, '=');
    std::cout << rule << std::endl
              << "It took " << seconds_since(start)
              << " seconds to perform SCC decomposition on Boolean network." << std::endl
              << rule << std::endl;
  }
}

BDD encode_evolution_by_blocks(basic_agent* agent, bdd_parameters* params,
                               std::vector<std::vector<int>>* merge_groups,
                               std::shared_ptr<const union_form>* lines) {
  // Each branch computes the block variables before encoding, and the encoder is given
  // `scc_indices`. The merged branch uses the `merge_groups` argument, not the global.
  if (options["merge"] == 1) {
    agent->compute_vpv_block_merge(params, merge_groups);
    return agent->encode_evolution_block_merge(scc_indices, params, merge_groups, lines);
  }
  agent->compute_vpv_block(params);
  return agent->encode_evolution_block(scc_indices, params, lines);
}

void set_up_blocks_without_relations(basic_agent* agent, bdd_parameters* params) {
  // With -merge, returns after computing the merged block variables, and no headers are printed.
  if (options["merge"] == 1) return agent->compute_vpv_block_merge(params, merge_groups);
  agent->compute_vpv_block(params);
  agent->print_block_headers();
}
