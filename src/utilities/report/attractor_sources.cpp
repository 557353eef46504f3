// Source attractors expanded into single source states.
#include "utilities/report/attractor_sources.h"

#include <algorithm>

namespace {

// Linear search, so the exclusion lists need not be sorted, and duplicate entries change nothing.
bool contains(const std::vector<int>& positions, int position) {
  return std::find(positions.begin(), positions.end(), position) != positions.end();
}

}  // namespace

void choose_attractor_sources(Cudd*, std::vector<BDD>* state_vars, std::vector<int>& excluded_sources,
                              std::vector<int>& excluded_targets, std::vector<BDD>& source_attractors,
                              std::vector<BDD>& target_attractors, std::vector<BDD>* source_states,
                              std::vector<std::vector<int>>* target_lists) {
  for (int i = 0; i < static_cast<int>(source_attractors.size()); ++i) {
    if (contains(excluded_sources, i)) continue;
    std::vector<int> targets;
    // The target list is built once per source and copied for each of that source's states. For
    // example, with three targets, source 1 and no exclusions, the list is {0, 2}.
    for (int j = 0; j < static_cast<int>(target_attractors.size()); ++j)
      if (j != i && !contains(excluded_targets, j)) targets.push_back(j);
    // Each round picks one full assignment of state_vars and removes it from rest, so each state
    // of the attractor is listed once. A zero attractor adds nothing.
    for (BDD rest = source_attractors[i]; !rest.IsZero();) {
      BDD state = rest.PickOneMinterm(*state_vars);
      source_states->push_back(state);
      rest &= !state;
      target_lists->push_back(targets);
    }
  }
}
