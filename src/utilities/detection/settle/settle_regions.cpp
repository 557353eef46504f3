// Searches that share one prune, one in each region that unchanged bits cut.
#include "utilities/detection/settle/settle_regions.h"

#include <algorithm>

#include "utilities/detection/bottom_components/bottom_by_sets.h"
#include "utilities/encoding/network_functions.h"

namespace {

// The pick bits that no move of `functions` changes.
std::vector<BDD> unchanged_bits(const network_functions& functions, const std::vector<BDD>& pick) {
  std::vector<unsigned> moved;
  for (const network_move& move : functions.moves)
    for (unsigned b : move.bits) moved.push_back(functions.state_vars[b].NodeReadIndex());
  std::sort(moved.begin(), moved.end());
  std::vector<BDD> unchanged;
  for (const BDD& bit : pick)
    if (!std::binary_search(moved.begin(), moved.end(), bit.NodeReadIndex())) unchanged.push_back(bit);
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
  const std::vector<BDD> unchanged = unchanged_bits(*searched.moves.functions, pick);
  if (unchanged.empty()) return 0;
  BDD regions = values_of(picked.manager(), s.remaining, unchanged);
  if (regions.IsZero() || regions == regions.PickOneMinterm(unchanged)) return 0;
  const size_t found_before = s.found.size();
  s.newly_settled = picked.manager()->bddZero();
  while (!regions.IsZero()) {
    const BDD region = regions.PickOneMinterm(unchanged);
    regions &= !region;
    const BDD in_region = s.remaining & region;
    if (in_region.IsZero()) continue;
    const search_outcome outcome =
        search_from(searched, picked, in_region.PickOneMinterm(pick), s.remaining, s.settled, policy, walks);
    s.settled = outcome.settled;
    s.newly_settled |= outcome.newly_settled;
    s.found.insert(s.found.end(), outcome.found.begin(), outcome.found.end());
    s.remaining &= !s.settled;
  }
  then.completed(s);
  return s.found.size() - found_before;
}
