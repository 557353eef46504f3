// Searches that share one prune, one in each region that unchanged bits cut.
#include "utilities/detection/settle/settle_regions.h"

#include <algorithm>

#include "utilities/common/worker_processes.h"
#include "utilities/detection/bottom_components/bottom_by_sets.h"
#include "utilities/encoding/network_functions.h"

namespace {

// The pick bits that no move of `functions` changes.
std::vector<BDD> unchanged_bits(const network_functions& functions, const std::vector<BDD>& pick) {
  std::vector<BDD> unchanged;
  for (const BDD& var : pick) {
    const int bit = functions.bit_of(var.NodeReadIndex());
    if (bit < 0 || functions.fixed[static_cast<size_t>(bit)] != 0) unchanged.push_back(var);
  }
  return unchanged;
}

// The values of the bits `kept` that states of `set` hold: `set` with every other variable
// quantified.
BDD values_of(Cudd* manager, const BDD& set, const std::vector<BDD>& kept) {
  std::vector<unsigned> keep;
  for (const BDD& bit : kept) keep.push_back(bit.NodeReadIndex());
  std::sort(keep.begin(), keep.end());
  std::vector<BDD> others;
  for (unsigned index : set.SupportIndices())
    if (!std::binary_search(keep.begin(), keep.end(), index))
      others.push_back(manager->bddVar(static_cast<int>(index)));
  return set.ExistAbstract(manager->bddComputeCube(others));
}

}  // namespace

size_t settle_regions(settlement& s, const std::shared_ptr<const state_space>& frame,
                      const search_policy& policy, const continuation& then, std::mt19937* walks) {
  const dynamics searched = s.moves;
  const dynamics picked = frame ? searched.of_block(frame, searched.moves) : searched;
  const std::vector<BDD>& pick = picked.state_vars();
  const std::vector<BDD> unchanged = unchanged_bits(*searched.moves.functions(), pick);
  if (unchanged.empty()) return 0;
  BDD values = values_of(picked.manager(), s.remaining, unchanged);
  if (values.IsZero() || values == values.PickOneMinterm(unchanged)) return 0;
  std::vector<BDD> regions;
  for (; !values.IsZero(); values &= !regions.back()) regions.push_back(values.PickOneMinterm(unchanged));
  const size_t found_before = s.found.size();
  s.newly_settled = picked.manager()->bddZero();
  // The searches run as parts of one work, each region's walks drawn from a generator of its
  // own, so that what each finds does not hang on the order in which they run. What a search
  // reports of its bottom component is reported when its part is taken, which is where the
  // search would have reported it: a search that stops at its first bottom component reports
  // it last.
  const std::mt19937::result_type seed = (*walks)();
  search_policy unreported = policy;
  unreported.bottom_found = nullptr;
  work_parts<std::vector<BDD>> parts;
  parts.run = [&](size_t k) {
    std::mt19937 region_walks(seed + static_cast<std::mt19937::result_type>(k));
    const search_outcome outcome =
        search_from(searched, picked, (s.remaining & regions[k]).PickOneMinterm(pick), s.remaining, s.settled,
                    unreported, &region_walks);
    std::vector<BDD> sets{outcome.settled - s.settled, outcome.newly_settled};
    sets.insert(sets.end(), outcome.found.begin(), outcome.found.end());
    return sets;
  };
  parts.encode = SaveDiagrams;
  parts.decode = LoadDiagrams;
  run_parts<std::vector<BDD>>(regions.size(), parts, [&](size_t, const std::vector<BDD>& sets) {
    s.settled |= sets[0];
    s.newly_settled |= sets[1];
    for (size_t k = 2; k < sets.size(); ++k) {
      s.found.push_back(sets[k]);
      if (policy.bottom_found) policy.bottom_found(sets[k]);
    }
  });
  s.remaining &= !s.settled;
  then.completed(s);
  return s.found.size() - found_before;
}
