// A bottom component recognised from sets, and the detectors' search step.
#include "utilities/detection/bottom_by_sets.h"

#include "utilities/common/bdd_utilities.h"
#include "utilities/detection/random_descent.h"
#include "utilities/detection/reachability.h"

namespace {

// Where a walk ends, with what it reaches (itself included).
struct descent {
  BDD state, reach;
};

// Walks from `state` within `within` and walks on, within what the last walk's end reaches,
// while each walk ends at a state that reaches less: a walk that ended in a transient region of
// many states goes on down, and one that ended in a bottom component stays in it.
descent walk_down(const dynamics& picked, const BDD& state, const BDD& within, int moves,
                  std::mt19937& walks) {
  descent at;
  at.state = random_descent(picked, state, within, moves, walks);
  at.reach = reached_from(picked, at.state) | at.state;
  for (;;) {
    const BDD next = random_descent(picked, at.state, within & at.reach, moves, walks);
    const BDD reach = reached_from(picked, next) | next;
    if (reach == at.reach) return at;
    at = {next, reach};
  }
}

}  // namespace

std::optional<search_outcome> settled_by_sets(const dynamics& picked, BDD start, BDD component,
                                              const BDD& settled, const search_policy& policy) {
  if (!(component & settled).IsZero()) return std::nullopt;
  for (;;) {
    const BDD back = Exists(picked.manager(), &picked.action_vars(), reaching(picked, start, component));
    const BDD below = component & !back & !start;
    if (below.IsZero()) break;
    start = below.PickOneMinterm(picked.state_vars());
    component = reached_from(picked, start) | start;
  }
  search_outcome outcome;
  outcome.settled = settled | component;
  outcome.newly_settled = policy.grow_newly_settled ? component : picked.manager()->bddZero();
  policy.bottom_found(component);
  outcome.found = 1;
  outcome.stopped = policy.stop_at_attractor;
  return outcome;
}

search_outcome search_from(const dynamics& d, const dynamics& picked, const BDD& state, const BDD& within,
                           const BDD& settled, const search_policy& policy, std::mt19937* walks) {
  if (walks == nullptr) return search_bottom_components(d, own_bits(picked), state, settled, policy);
  const descent end =
      walk_down(picked, state, within, 10 * static_cast<int>(picked.state_vars().size()), *walks);
  std::optional<search_outcome> by_sets = settled_by_sets(picked, end.state, end.reach, settled, policy);
  return by_sets ? *by_sets : search_bottom_components(d, own_bits(picked), end.state, settled, policy);
}
