// The search for one-step controls by distance levels.
#include "control/common/candidate_search.h"

#include <algorithm>
#include <map>

#include "utilities/common/bdd_utilities.h"
#include "utilities/detection/search/move_search.h"
#include "utilities/detection/search/strong_basin.h"
#include "utilities/model/domains.h"

BDD control_region(const dynamics& network, const BDD& target, const BDD& restriction) {
  // The actions are part of each move: searched through moves that still read them, the set
  // would keep them as parameters, held fixed along a whole run, and keep the codes that name
  // no action; a control search reads its states only.
  return predecessors(with_state_moves(network), target, restriction) | target;
}

BDD driver_values(Cudd* manager, const BDD& set, const node_set& drivers, const std::vector<BDD>* v) {
  std::vector<BDD> quantified = *v;
  for (basictype* node : drivers)
    for (int bit = node->get_index_begin(); bit <= node->get_index_end(); ++bit)
      quantified[bit] = manager->bddOne();
  return Exists(manager, &quantified, set);
}

std::vector<control_alternative> search_control_levels(Cudd* manager, BDD region, const BDD& source,
                                                       const std::vector<BDD>* v, int bound,
                                                       const control_test& valid, int* last_distance,
                                                       int max_distance, BDD* left) {
  // The levels' searches and tests make and drop many sets; reordering set off by them would
  // pass over every live node again and again for little gain.
  reordering_paused paused(manager);
  std::vector<control_alternative> found;
  bool done = false;
  int distance = 0;
  while (!done && !region.IsZero()) {
    const std::vector<control_alternative> level =
        compute_driver_nodes_all(manager, region, source, v, &distance);
    // An empty source has no distance to anything.
    if (level.empty() || distance > max_distance) break;
    const std::vector<char> passed = valid(level);
    BDD covered = manager->bddZero();
    for (size_t k = 0; k < level.size(); ++k) {
      covered |= level[k].first;
      if (passed[k] == 0) continue;
      found.push_back(level[k]);
      if (distance >= bound) done = true;
    }
    region &= !covered;
  }
  if (last_distance) *last_distance = std::max(distance, 0);
  if (left) *left = region;
  return found;
}
