// The report on one control set of the full-control search.
#include "control/one_step/control_set_influence.h"

#include <algorithm>
#include <iostream>
#include <iterator>
#include <map>

#include "control/common/driver_nodes.h"
#include "utilities/model/domains.h"

namespace {

// Counters filled by count_uses and printed as used-needed.
struct node_use {
  int used = 0;
  int needed = 0;
};

// Counts, for one pair, the nodes the allowed moves of each sub-block change inside the
// reachable part: every changed node is used, and needed when every such move changes it.
void count_uses(const node_set& control_set, const std::vector<control_matrix*>& matrices, int source,
                int target, const BDD& reached, std::map<basictype*, node_use>* uses) {
  // Each matrix is one sub-block, so a node can be counted once per sub-block for the same pair.
  for (control_matrix* matrix : matrices) {
    node_set all, every;
    bool first = true;
    for (const block_move& move : (*matrix)[source][target]) {
      // Moves that need a node outside the set, or whose states miss the reachable part, are left
      // out.
      if (!is_included(&move.first, &control_set) || (move.second & reached).IsZero()) continue;
      all.insert(move.first.begin(), move.first.end());
      // The first kept move seeds the intersection and later ones narrow it. Moves {a,b} and {b}
      // give all {a,b} and every {b}, so a counts as used and b as used and needed.
      if (first) {
        every = move.first;
      } else {
        node_set common;
        std::set_intersection(every.begin(), every.end(), move.first.begin(), move.first.end(),
                              std::inserter(common, common.end()), node_order());
        every = common;
      }
      first = false;
    }
    // With no kept move both sets stay empty and this sub-block counts nothing.
    for (basictype* node : all) {
      ++(*uses)[node].used;
      if (every.count(node)) ++(*uses)[node].needed;
    }
  }
}

// The number of driver nodes of the first closest state of the reachable part, over the care
// nodes of the target; -1 when the part is empty.
int distance_of(const BDD& reached, const BDD& source, std::vector<BDD>* state_vars,
                const std::vector<std::vector<BDD>>& target_care_vars, const node_set& all_nodes,
                const node_set& dont_care, Cudd* manager, int trace) {
  std::vector<BDD> care;
  // The care variables of all sub-blocks are joined into one list for the driver search.
  for (const std::vector<BDD>& block : target_care_vars) care.insert(care.end(), block.begin(), block.end());
  int distance = -1;
  std::vector<BDD> states;
  std::vector<node_set> drivers;
  // Nodes that are don't-care for the target are taken out of the candidates before the search.
  compute_driver_nodes_all_block(manager, reached, source, state_vars, &care, without(all_nodes, dont_care),
                                 &distance, &states, &drivers, trace);
  // Only the first driver set found is measured.
  return drivers.empty() ? -1 : static_cast<int>(drivers.front().size());
}

}  // namespace

void control_set_influence(node_set& control_set, std::vector<control_matrix*>& control_matrices,
                           std::vector<std::vector<int>>& target_lists, std::vector<BDD>& targets,
                           std::vector<BDD>& attractor_states, std::vector<BDD>* state_vars,
                           std::vector<std::vector<std::vector<BDD>>>& care_vars, node_set& all_nodes,
                           std::vector<node_set>& dont_care_nodes, Cudd* manager, int trace) {
  size_t pairs = 0;
  // The total of listed pairs is the denominator printed after each node's counts.
  for (const std::vector<int>& list : target_lists) pairs += list.size();
  // The same control set stands for every sub-block's matrix.
  const std::vector<node_set*> sets(control_matrices.size(), &control_set);
  // Unlisted pairs keep default BDDs; only listed pairs are filled and read.
  std::vector<std::vector<BDD>> reached(target_lists.size(), std::vector<BDD>(targets.size()));
  for (size_t i = 0; i < target_lists.size(); ++i)
    for (int j : target_lists[i])
      reached[i][j] = reachable_part(control_matrices, targets, static_cast<int>(i), j, sets, manager);
  std::map<basictype*, node_use> uses;
  for (size_t i = 0; i < target_lists.size(); ++i) {
    // Progress is printed as the source number over the last source number.
    std::cout << i << " / " << static_cast<int>(attractor_states.size()) - 1 << std::endl;
    for (int j : target_lists[i])
      count_uses(control_set, control_matrices, static_cast<int>(i), j, reached[i][j], &uses);
  }
  std::vector<std::vector<int>> distances(target_lists.size());
  // Distances are stored in list order, so distances[i][p] belongs to target_lists[i][p].
  for (size_t i = 0; i < target_lists.size(); ++i)
    for (int j : target_lists[i])
      distances[i].push_back(distance_of(reached[i][j], attractor_states[i], state_vars, care_vars[j],
                                         all_nodes, dont_care_nodes[j], manager, trace));
  // The map's operator[] yields zero counters for a node that was never used, printed as 0-0.
  for (basictype* node : control_set)
    std::cout << node->get_name() << " (" << node->get_index_begin() << "), used " << uses[node].used << "-"
              << uses[node].needed << " / " << pairs << std::endl;
  std::cout << "Attractor distances with this C_A :" << std::endl;
  for (size_t i = 0; i < target_lists.size(); ++i)
    for (size_t p = 0; p < target_lists[i].size(); ++p)
      std::cout << i << "->" << target_lists[i][p] << " : " << distances[i][p] << std::endl;
}
