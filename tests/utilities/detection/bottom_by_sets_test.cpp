// Bottom components found from sets on random graphs, against the explicit forward closures:
// from any start, transient or not, the component reported is one that the start reaches.
#include "utilities/detection/bottom_by_sets.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "support/explicit_graph.h"

using namespace test_graphs;

TEST(BottomBySets, FindsABottomComponentBelowEveryStart) {
  bit_space space(6);
  std::mt19937 rng(23);
  std::vector<BDD> no_actions;
  for (int trial = 0; trial < 40; ++trial) {
    space.use(3 + trial % 4);
    const successor_lists successors = random_graph(space.bits(), 2, rng);
    std::vector<BDD> relation{space.manager->bddOne(), space.relation(successors)};
    const dynamics d = dynamics_over(space.manager, space.vars, space.next_vars, &relation, no_actions);
    const uint32_t start = rng() % space.state_count();
    const state_list below = forward_closure(successors, {start});
    std::vector<BDD> reported;
    search_policy policy;
    policy.bottom_found = [&](const BDD& component) { reported.push_back(component); };
    const auto outcome =
        settled_by_sets(d, space.state(start), space.set(below), space.manager->bddZero(), policy);
    ASSERT_TRUE(outcome.has_value()) << "trial " << trial;
    ASSERT_EQ(reported.size(), 1u);
    const state_list component = space.states_of(reported[0]);
    ASSERT_FALSE(component.empty());
    for (uint32_t s : component) {
      EXPECT_TRUE(std::binary_search(below.begin(), below.end(), s)) << "trial " << trial;
      EXPECT_EQ(forward_closure(successors, {s}), component)
          << "trial " << trial << ": not one bottom component";
    }
    EXPECT_EQ(outcome->settled, reported[0]);
    EXPECT_EQ(outcome->found, 1);
    // A start that reaches a settled state is left to the state-by-state search.
    const uint32_t settled = below[rng() % below.size()];
    EXPECT_FALSE(settled_by_sets(d, space.state(start), space.set(below), space.state(settled), policy));
  }
}
