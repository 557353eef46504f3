// The search for one-step controls by Hamming-distance levels.
#include "control/common/candidate_search.h"

#include <algorithm>

#include "utilities/common/bdd_utilities.h"
#include "utilities/detection/reachability.h"
#include "utilities/model/domains.h"

BDD control_region(const BDD& target, const BDD& restriction, std::vector<BDD>* v,
                   std::vector<BDD>* pv, Cudd* manager, std::vector<BDD>* relation) {
  return compute_predecessors_new(target, manager->bddZero(), v, pv, relation, manager,
                                  restriction) |
         target;
}

BDD driver_values(Cudd* manager, const BDD& set, const node_set& drivers, std::vector<BDD>* v) {
  std::vector<BDD> quantified = *v;
  for (basictype* node : drivers)
    for (int bit = node->get_index_begin(); bit <= node->get_index_end(); ++bit)
      quantified[bit] = manager->bddOne();
  return Exists(manager, &quantified, set);
}

std::vector<control_alternative> search_control_levels(Cudd* manager, BDD region,
                                                       const BDD& source, std::vector<BDD>* v,
                                                       int bound, const control_test& valid,
                                                       int* last_distance, int max_distance) {
  std::vector<control_alternative> found;
  bool done = false;
  int distance = 0;
  while (!done && !region.IsZero()) {
    const std::vector<control_alternative> level =
        compute_driver_nodes_all(manager, region, source, v, &distance);
    // An empty source has no distance to anything.
    if (level.empty() || distance > max_distance) break;
    BDD covered = manager->bddZero();
    for (const control_alternative& candidate : level) {
      covered |= candidate.first;
      if (!valid(candidate)) continue;
      found.push_back(candidate);
      if (distance >= bound) done = true;
    }
    region &= !covered;
  }
  if (last_distance) *last_distance = std::max(distance, 0);
  return found;
}
