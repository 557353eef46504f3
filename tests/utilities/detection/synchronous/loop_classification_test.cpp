/*
 * Checks two loop classification routines on small explicit graphs encoded as BDDs.
 * compute_simple_loops keeps, in input order, only the candidate sets in which no state has two
 * successors inside the set. compute_genuine_sccs_asyn returns what is left of a set's steady
 * states once its branching states are gone. The fixture resets the run options before each test,
 * so verbosity set in one test does not reach the next.
 */
#include "utilities/detection/synchronous/loop_classification.h"

#include <gtest/gtest.h>

#include "support/explicit_graph.h"
#include "support/run_options.h"
#include "utilities/common/options.h"

using namespace test_graphs;

namespace {

class LoopClassification : public ::testing::Test {
 protected:
  // Resets the shared options map to its defaults before each test.
  void SetUp() override { test_options::use(); }
};

}  // namespace

TEST_F(LoopClassification, SimpleLoopsAreTheSetsWithoutBranchingStatesInTheirOrder) {
  bit_space space(3);
  // 0 -> 1 -> 2 -> 0 is a plain cycle; 3 -> 4, 3 -> 5, 4 -> 3, 5 -> 3 branches at 3;
  // 6 -> 7, 6 -> 0, 7 -> 6 branches only with 0 inside the set.
  successor_lists graph{{1}, {2}, {0}, {4, 5}, {3}, {3}, {0, 7}, {6}};
  std::vector<BDD> relation{space.relation(graph)};
  std::vector<BDD> no_actions;
  std::vector<BDD> sets{space.set({3, 4, 5}), space.set({0, 1, 2}), space.set({6, 7}), space.set({0, 6, 7}),
                        space.manager->bddZero()};
  std::vector<BDD> simple = compute_simple_loops(sets, &space.vars, &space.next_vars, &no_actions, &relation,
                                                 &space.next_add_vars, space.manager);
  // {3,4,5} is dropped because 3 has both 4 and 5 inside it. {6,7} is kept because 6's other
  // successor, 0, lies outside. {0,6,7} is dropped because 0 is then inside and 6 branches. The
  // empty set has no branching state, so it is kept.
  std::vector<BDD> expected{sets[1], sets[2], sets[4]};
  EXPECT_EQ(simple, expected);
}

TEST_F(LoopClassification, AnEmptyListStillPrintsItsProgressLine) {
  bit_space space(1);
  std::vector<BDD> relation{space.relation({{1}, {0}})};
  std::vector<BDD> no_actions;
  // At verbosity 1 the progress title is printed and its line ended even when there are no sets to
  // classify.
  options["verbosity"] = 1;
  testing::internal::CaptureStdout();
  EXPECT_TRUE(compute_simple_loops({}, &space.vars, &space.next_vars, &no_actions, &relation,
                                   &space.next_add_vars, space.manager)
                  .empty());
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "    Computing simple loops ............ \n");
}

TEST_F(LoopClassification, GenuineLoopsAreTheSteadyStatesLeftWithoutBranchingStates) {
  bit_space space(3);
  // 0 -> 1 -> 2 -> 0; 3 -> 0 and 3 -> 1 branches into the cycle; 4 -> 4.
  successor_lists graph{{1}, {2}, {0}, {0, 1}, {4}, {5}, {6}, {7}};
  std::vector<BDD> relation{space.relation(graph)};
  std::vector<BDD> no_actions;
  Cudd* m = space.manager;
  // State 3 has two successors, 0 and 1, both inside {0,1,2,3}, so it is removed and only the
  // cycle remains. In the second call state 4 loops on itself and nothing branches.
  EXPECT_EQ(compute_genuine_sccs_asyn(space.set({0, 1, 2, 3}), &space.vars, &space.next_vars, &no_actions,
                                      &relation, &space.next_add_vars, m),
            space.set({0, 1, 2}));
  // Without branching states the whole set's steady states come back.
  EXPECT_EQ(compute_genuine_sccs_asyn(space.set({0, 1, 2, 4}), &space.vars, &space.next_vars, &no_actions,
                                      &relation, &space.next_add_vars, m),
            space.set({0, 1, 2, 4}));
}
