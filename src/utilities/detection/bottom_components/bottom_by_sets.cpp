// A bottom component recognised from sets, and the detectors' search step.
#include "utilities/detection/bottom_components/bottom_by_sets.h"

#include "utilities/common/bdd_utilities.h"
#include "utilities/detection/bottom_components/random_descent.h"
#include "utilities/detection/search/move_search.h"

namespace {

// The outcome of a search under `policy` that found `component` and nothing else.
search_outcome found_alone(const dynamics& picked, const BDD& component, const BDD& settled,
                           const search_policy& policy) {
  search_outcome outcome;
  outcome.settled = settled | component;
  outcome.newly_settled = policy.grow_newly_settled ? component : picked.manager()->bddZero();
  if (policy.bottom_found) policy.bottom_found(component);
  outcome.found = {component};
  outcome.stopped = policy.stop_at_attractor;
  return outcome;
}

}  // namespace

std::optional<BDD> component_by_sets(const dynamics& picked, const BDD& start, const BDD& settled) {
  const BDD component = reached_from(picked, start) | start;
  if (!(component & settled).IsZero()) return std::nullopt;
  // A start that moves nowhere else is a component of its own, with nothing to reach back.
  if (component != start) {
    const BDD back = Exists(picked.manager(), &picked.action_vars(), reaching(picked, start, component));
    if (!(component & !back & !start).IsZero()) return std::nullopt;
  }
  return component;
}

BDD walk_end(const dynamics& picked, const BDD& state, const BDD& within, std::mt19937& walks) {
  return random_descent(picked, state, within, 10 * static_cast<int>(picked.state_vars().size()), walks);
}

search_outcome search_from(const dynamics& d, const dynamics& picked, const BDD& state, const BDD& within,
                           const BDD& settled, const search_policy& policy, std::mt19937* walks) {
  if (walks == nullptr) return search_bottom_components(d, own_bits(picked), state, settled, policy);
  const BDD start = walk_end(picked, state, within, *walks);
  const std::optional<BDD> component = component_by_sets(picked, start, settled);
  return component ? found_alone(picked, *component, settled, policy)
                   : search_bottom_components(d, own_bits(picked), start, settled, policy);
}
