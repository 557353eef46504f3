// The driver-node report over the merged blocks of a merge file.
#include "control/common/merged_block_driver_report.h"

#include <iostream>
#include <memory>

#include "control/common/driver_nodes.h"
#include "utilities/common/bdd_utilities.h"
#include "utilities/decomposition/decomposition.h"
#include "utilities/model/domains.h"
#include "utilities/report/set_cover.h"

namespace {

const char* const trace_rule = "++++++++++++++++++";
// The positions the report reads: the fourth attractor and the second basin.
const size_t source_position = 3;
const size_t target_position = 1;

// The SCCs of the decomposition tables, none when the run made none.
decomposition table_sccs() { return decomposition::plain_nodes().value_or(decomposition()); }

// An SCC number is rejected when negative or past the end; the sign is tested before the cast so a
// negative int never becomes a huge size_t that could pass the bound.
bool known_scc(const decomposition& sccs, int scc) {
  return scc >= 0 && static_cast<size_t>(scc) < sccs.size();
}

// Appends the variables of the SCCs of `group` to the two lists.
void append_group_variables(const decomposition& sccs, const std::vector<int>& group,
                            std::vector<BDD>* current, std::vector<BDD>* next) {
  for (int scc : group) {
    // A number outside the tables adds no variables instead of letting at() throw.
    if (!known_scc(sccs, scc)) continue;
    const decomposition_block& block = sccs.at(scc);
    current->insert(current->end(), block.own_current.begin(), block.own_current.end());
    next->insert(next->end(), block.own_next.begin(), block.own_next.end());
  }
}

// What keeps the report from reading its inputs, or an empty text.
std::string report_problem(const attractor_list& attractors, const std::vector<BDD>& basins,
                           const std::vector<std::vector<int>>* groups, const decomposition& sccs) {
  // Positions count from zero, so attractor 3 and basin 1 need sizes of at least 4 and 2: with
  // exactly 3 attractors, 3 <= 3 reports the problem.
  if (attractors.size() <= source_position || basins.size() <= target_position)
    return "the merged-block driver report needs at least 4 attractors and 2 basins";
  const size_t merged_blocks = decomposition::merged_nodes().size();
  // A null `groups` fails here before any dereference, and there must be one group per merged
  // block.
  if (!groups || merged_blocks == 0 || groups->size() != merged_blocks)
    return "the merge groups do not match the merged blocks";
  for (const std::vector<int>& group : *groups)
    for (int scc : group)
      if (!known_scc(sccs, scc)) return "the merge groups name a component that does not exist";
  // The empty text means no problem, so later code may use at() on every SCC of every group.
  return "";
}

// Per group, in group order, appends the variables of its SCCs and those of every other group's
// (construct_v_pv_scc).
void group_variables(const decomposition& sccs, const std::vector<std::vector<int>>& groups,
                     std::vector<std::vector<BDD>*>* group_v, std::vector<std::vector<BDD>*>* group_pv,
                     std::vector<std::vector<BDD>*>* other_v, std::vector<std::vector<BDD>*>* other_pv) {
  for (size_t i = 0; i < groups.size(); ++i) {
    // Each list is held by unique_ptr until all four for group i are filled, then released to the
    // caller, who deletes them.
    auto own_current = std::make_unique<std::vector<BDD>>(), own_next = std::make_unique<std::vector<BDD>>();
    auto rest_current = std::make_unique<std::vector<BDD>>(),
         rest_next = std::make_unique<std::vector<BDD>>();
    append_group_variables(sccs, groups[i], own_current.get(), own_next.get());
    // With groups 0, 1, 2 and i = 1, the rest lists get group 0's variables, then group 2's.
    for (size_t j = 0; j < groups.size(); ++j)
      if (j != i) append_group_variables(sccs, groups[j], rest_current.get(), rest_next.get());
    group_v->push_back(own_current.release());
    group_pv->push_back(own_next.release());
    other_v->push_back(rest_current.release());
    other_pv->push_back(rest_next.release());
  }
}

// Owns the lists that construct_v_pv_scc makes.
struct group_lists {
  std::vector<std::vector<BDD>*> group_v, group_pv, other_v, other_pv;
  // Deletes every list that group_variables pushed into the four vectors.
  ~group_lists() {
    for (auto* lists : {&group_v, &group_pv, &other_v, &other_pv})
      for (std::vector<BDD>* list : *lists) delete list;
  }
};

void print_names(const node_set& nodes) {
  for (basictype* node : nodes) std::cout << node->get_name() << " ";
  std::cout << std::endl;
}

// The nodes of the SCCs of a merge group.
node_set group_nodes(const decomposition& sccs, const std::vector<int>& group) {
  node_set nodes;
  // at() cannot throw here, since report_problem has checked every SCC of every group.
  for (int scc : group) nodes.insert(sccs.at(scc).own.begin(), sccs.at(scc).own.end());
  return nodes;
}

// The closest target states of a group, each with the group's nodes that must change for it.
void print_solutions(const std::vector<BDD>& states, const std::vector<node_set>& drivers) {
  std::cout << "\nSolutions:" << std::endl;
  // `states` and `drivers` are parallel: entry k of each comes from the same closest state.
  for (size_t k = 0; k < states.size(); ++k) {
    std::cout << "solution " << k << std::endl;
    print_cover(states[k]);
    std::cout << "driver nodes" << std::endl;
    print_names(drivers[k]);
  }
}

}  // namespace

void construct_v_pv_scc(std::vector<std::vector<int>>* groups, std::vector<std::vector<BDD>*>* group_v,
                        std::vector<std::vector<BDD>*>* group_pv, std::vector<std::vector<BDD>*>* other_v,
                        std::vector<std::vector<BDD>*>* other_pv) {
  // Reads the tables afresh; the caller owns and must delete the lists pushed.
  group_variables(table_sccs(), *groups, group_v, group_pv, other_v, other_pv);
}

void merged_block_driver_report(std::vector<BDD>* state_vars, Cudd* manager, const attractor_list& attractors,
                                const std::vector<BDD>& basins, std::vector<std::vector<int>>* groups,
                                int trace) {
  // One copy of the tables serves both the check and the variable lists, so they cannot disagree.
  const decomposition sccs = table_sccs();
  const std::string problem = report_problem(attractors, basins, groups, sccs);
  if (!problem.empty()) {
    std::cout << "Error: " << problem << "." << std::endl;
    return;
  }
  group_lists lists;
  // Lists are built once; index i of each list vector belongs to group i.
  group_variables(sccs, *groups, &lists.group_v, &lists.group_pv, &lists.other_v, &lists.other_pv);
  for (size_t i = 0; i < groups->size(); ++i) {
    std::cout << trace_rule << " Start to process scc " << i << " " << trace_rule << "\n" << std::endl;
    // Quantifying away every other group's current and next variables projects the basin onto
    // group i's variables.
    const BDD basin = Exists(manager, lists.other_v[i], lists.other_pv[i], basins[target_position]);
    std::cout << "projection of the basin" << std::endl;
    print_cover(basin);
    const BDD source = Exists(manager, lists.other_v[i], lists.other_pv[i], attractors[source_position]);
    std::cout << "projection of the source" << std::endl;
    print_cover(source);
    // When the projections meet, some source state already lies in the basin on this block, so
    // only disjoint projections get a driver search.
    if ((basin & source).IsZero()) {
      // -1 is the distance left when no region state is in reach.
      int distance = -1;
      std::vector<BDD> states;
      std::vector<node_set> drivers;
      // group_v[i] as the minterm variables picks states over this group's bits only, and
      // group_nodes limits drivers to this group's nodes.
      compute_driver_nodes_all_block(manager, basin, source, state_vars, lists.group_v[i],
                                     group_nodes(sccs, (*groups)[i]), &distance, &states, &drivers, trace);
      print_solutions(states, drivers);
    } else {
      std::cout << "In this scc, no node needs to be perturbed." << std::endl;
    }
    std::cout << "\n"
              << trace_rule << " Finish processing scc " << i << " " << trace_rule << " \n"
              << std::endl;
  }
}
