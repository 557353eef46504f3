/*
 * Checks choose_attractor_sources. For each attractor not excluded as a source, it appends every
 * state of that attractor to states as a one-state set, each with a list of the other attractors
 * not excluded as targets. The first test runs four exclusion patterns over three fixed attractors
 * and rebuilds the expected states and lists attractor by attractor. The second shows that both
 * output vectors keep the entries they already held.
 */
#include "utilities/report/attractor_sources.h"

#include <gtest/gtest.h>

#include "support/explicit_graph.h"

using namespace test_graphs;

TEST(AttractorSources, EveryStateOfEveryKeptSourceWithItsTargets) {
  struct case_ {
    std::vector<int> excluded_sources;
    std::vector<int> excluded_targets;
    std::vector<std::vector<int>> targets_of;  // per source attractor, when kept
  } cases[] = {
      {{}, {}, {{1, 2}, {0, 2}, {0, 1}}},
      {{1}, {2}, {{1}, {}, {0, 1}}},
      {{0, 1, 2}, {}, {}},
      {{}, {0, 1, 2}, {{}, {}, {}}},
  };
  // States are numbers over four bits; attractor 0 has three states, 1 has one and 2 has two.
  const std::vector<state_list> attractors{{0, 5, 9}, {3}, {12, 13}};
  bit_space space(4);
  for (const auto& c : cases) {
    std::vector<BDD> sets;
    for (const state_list& a : attractors) sets.push_back(space.set(a));
    std::vector<BDD> states;
    std::vector<std::vector<int>> target_lists;
    std::vector<int> excluded_sources = c.excluded_sources;
    std::vector<int> excluded_targets = c.excluded_targets;
    choose_attractor_sources(space.manager, &space.vars, excluded_sources, excluded_targets, sets, sets,
                             &states, &target_lists);
    // Attractor by attractor, each of its states once (in the order they are picked).
    std::vector<state_list> expected_states, picked_states;
    std::vector<std::vector<int>> expected_lists;
    size_t next = 0;
    for (int i = 0; i < 3; ++i) {
      // An attractor excluded as a source contributes no states and no target lists.
      if (std::count(c.excluded_sources.begin(), c.excluded_sources.end(), i)) continue;
      expected_states.push_back(attractors[i]);
      state_list picked;
      // The next < states.size() guard stops reading past the output if too few states came back;
      // the size check after the loop reports that case.
      for (size_t k = 0; k < attractors[i].size() && next < states.size(); ++k, ++next) {
        state_list one = space.states_of(states[next]);
        ASSERT_EQ(one.size(), 1u);
        picked.push_back(one[0]);
        // Each picked state carries its attractor's whole target list, so target_lists has one
        // entry per state.
        expected_lists.push_back(c.targets_of[i]);
      }
      // Sorted because the test does not fix the order in which states within one attractor are
      // picked.
      std::sort(picked.begin(), picked.end());
      picked_states.push_back(picked);
    }
    EXPECT_EQ(states.size(), next);
    EXPECT_EQ(picked_states, expected_states);
    EXPECT_EQ(target_lists, expected_lists);
  }
}

TEST(AttractorSources, OutputsAreAppendedTo) {
  bit_space space(2);
  std::vector<BDD> sets{space.set({1, 2})};
  // Pre-filled entries must stay first, with the two new states and their empty target lists after
  // them.
  std::vector<BDD> states{space.manager->bddOne()};
  std::vector<std::vector<int>> target_lists{{7}};
  std::vector<int> none;
  choose_attractor_sources(space.manager, &space.vars, none, none, sets, sets, &states, &target_lists);
  ASSERT_EQ(states.size(), 3u);
  EXPECT_TRUE(states[0].IsOne());
  // Together the two appended one-state sets make up the attractor {1, 2}.
  EXPECT_EQ(states[1] | states[2], sets[0]);
  EXPECT_EQ(target_lists, (std::vector<std::vector<int>>{{7}, {}, {}}));
}
