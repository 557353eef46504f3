// Searches that share one prune, one in each region that unchanged bits cut.
#include "utilities/detection/settle/settle_regions.h"

#include <algorithm>
#include <optional>

#include "utilities/common/worker_processes.h"
#include "utilities/detection/bottom_components/bottom_by_sets.h"
#include "utilities/detection/bottom_components/carried_component.h"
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

// The regions of `set`: a cube over the bits `unchanged` for each value of them that its states
// hold.
std::vector<BDD> regions_of(Cudd* manager, const BDD& set, const std::vector<BDD>& unchanged) {
  std::vector<BDD> regions;
  for (BDD values = values_of(manager, set, unchanged); !values.IsZero(); values &= !regions.back())
    regions.push_back(values.PickOneMinterm(unchanged));
  return regions;
}

// Takes `component`, a bottom component found without a search, into `s` as a search under
// `policy` would: settled, newly settled when the policy grows those, found and reported.
void take_found(settlement& s, const BDD& component, const search_policy& policy) {
  s.settled |= component;
  if (policy.grow_newly_settled) s.newly_settled |= component;
  s.found.push_back(component);
  if (policy.bottom_found) policy.bottom_found(component);
}

// The explicit searches from `starts`, each in a region of its own, under `policy`, taken into
// `s`. They run as parts of one work, so that what each finds does not hang on the order in
// which they run. What a search reports of its bottom component is reported when its part is
// taken, which is where the search would have reported it: a search that stops at its first
// bottom component reports it last.
void search_from_starts(settlement& s, const dynamics& searched, const dynamics& picked,
                        const std::vector<BDD>& starts, const search_policy& policy) {
  search_policy unreported = policy;
  unreported.bottom_found = nullptr;
  work_parts<std::vector<BDD>> parts;
  parts.run = [&](size_t k) {
    const search_outcome outcome =
        search_bottom_components(searched, own_bits(picked), starts[k], s.settled, unreported);
    std::vector<BDD> sets{outcome.settled - s.settled, outcome.newly_settled};
    sets.insert(sets.end(), outcome.found.begin(), outcome.found.end());
    return sets;
  };
  parts.encode = SaveDiagrams;
  parts.decode = LoadDiagrams;
  run_parts<std::vector<BDD>>(starts.size(), parts, [&](size_t, const std::vector<BDD>& sets) {
    s.settled |= sets[0];
    s.newly_settled |= sets[1];
    for (size_t k = 2; k < sets.size(); ++k) {
      s.found.push_back(sets[k]);
      if (policy.bottom_found) policy.bottom_found(sets[k]);
    }
  });
}

// One round over the regions of the remaining set of `s` (settle_regions), with `known` the
// bottom components found so far, made anew when the moves or their unchanged bits changed.
// Returns the bottom components found.
size_t settle_round(settlement& s, const std::shared_ptr<const state_space>& frame,
                    const search_policy& policy, const continuation& then, std::mt19937* walks,
                    std::optional<carried_components>& known) {
  const dynamics searched = s.moves;
  const dynamics picked = frame ? searched.of_block(frame, searched.moves) : searched;
  const std::vector<BDD>& pick = picked.state_vars();
  const network_functions& functions = *searched.moves.functions();
  const std::vector<BDD> unchanged = unchanged_bits(functions, pick);
  if (unchanged.empty()) return 0;
  const std::vector<BDD> regions = regions_of(picked.manager(), s.remaining, unchanged);
  if (regions.size() < 2) return 0;
  const size_t found_before = s.found.size();
  s.newly_settled = picked.manager()->bddZero();
  if (!known || !known->serves(searched.moves.shared_functions(), unchanged)) {
    known.emplace(picked.manager(), searched.moves.shared_functions(), unchanged);
    for (const BDD& component : s.found) known->add(component);
  }
  // The states a region takes its components from; what this round settles elsewhere lies in
  // other regions.
  const BDD room = s.remaining & !s.settled;
  // Each region takes every known bottom component carried into it; a region that takes none
  // is searched from where a walk from one of its states ends, each region's walk drawn from a
  // generator of its own, so that where it ends does not hang on the order of the regions.
  const std::mt19937::result_type seed = (*walks)();
  std::vector<BDD> starts;
  for (size_t k = 0; k < regions.size(); ++k) {
    const std::vector<BDD> carried = known->into(regions[k], room);
    for (const BDD& component : carried) take_found(s, component, policy);
    if (!carried.empty()) continue;
    std::mt19937 region_walks(seed + static_cast<std::mt19937::result_type>(k));
    const BDD start =
        walk_end(picked, (s.remaining & regions[k]).PickOneMinterm(pick), s.remaining, region_walks);
    const std::optional<BDD> component = component_by_sets(picked, start, s.settled);
    if (!component) {
      starts.push_back(start);
      continue;
    }
    take_found(s, *component, policy);
    known->add(*component, regions[k]);
  }
  const size_t searched_from = s.found.size();
  search_from_starts(s, searched, picked, starts, policy);
  for (size_t j = searched_from; j < s.found.size(); ++j) known->add(s.found[j]);
  s.remaining &= !s.settled;
  then.completed(s);
  return s.found.size() - found_before;
}

}  // namespace

void settle_regions(settlement& s, const std::shared_ptr<const state_space>& frame,
                    const search_policy& policy, const continuation& then, std::mt19937* walks) {
  std::optional<carried_components> known;
  while (settle_round(s, frame, policy, then, walks, known) > 0) {
  }
}
