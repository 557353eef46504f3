/*
 * Tests backward reachability from a target set on function graphs, where each state has one
 * successor. compute_predecessors_vec returns the predecessors layer by layer, one layer per
 * distance, and ends with an empty layer. compute_predecessors_rec returns the union of those
 * layers without the target. Expected answers come from an explicit walk that measures each
 * state's distance to the target. Other tests vary the frontier splitting, by random blocks
 * through -block or by key variables through the key_var and key_vars globals, and check that the
 * result stays the same, that the printed lines match, and that excluded states and empty targets
 * behave as the cases expect.
 */
#include "utilities/detection/synchronous/split_reachability.h"

#include <gtest/gtest.h>

#include <map>
#include <regex>
#include <string>

#include "support/explicit_graph.h"
#include "support/run_options.h"
#include "utilities/common/bdd_parameters.h"
#include "utilities/model/domains.h"
#include "utilities/model/globals.h"
#include "utilities/common/options.h"

using namespace test_graphs;

namespace {

class SplitReachability : public ::testing::Test {
 protected:
  void SetUp() override { test_options::use(); }
  // The tests set these run globals; later tests in the same process expect the defaults.
  void TearDown() override {
    states_count = 0;
    key_var = nullptr;
    key_vars = nullptr;
    parameters = nullptr;
  }
};

// Distance of every state to the target set (0 inside it, -1 when it never gets there) in a
// function graph.
std::vector<int> distances(const successor_lists& graph, const state_list& target) {
  // Every state starts unreached (-1); target states get distance 0 before any walk begins.
  std::vector<int> distance(graph.size(), -1);
  for (uint32_t t : target) distance[t] = 0;
  for (uint32_t s = 0; s < graph.size(); ++s) {
    int steps = 0;
    uint32_t x = s;
    // The walk follows the single successor graph[x][0]. It is capped at graph.size()+1 steps, so
    // a state whose path cycles without touching the target stops and stays at -1. Positive
    // distances found earlier are not reused, so each walk starts again from s.
    while (distance[x] != 0 && steps <= static_cast<int>(graph.size())) {
      x = graph[x][0];
      ++steps;
    }
    // The distance[s] != 0 check keeps target states at 0. Example: for 2 -> 1 -> 0 with target
    // {0}, state 2 lands on 0 after 2 steps and gets distance 2.
    if (distance[x] == 0 && distance[s] != 0) distance[s] = steps;
  }
  return distance;
}

}  // namespace

TEST_F(SplitReachability, LayersAreTheStatesAtEachDistanceFromACycle) {
  std::mt19937 rng(17);
  bit_space space(7);
  for (int round = 0; round < 30; ++round) {
    int bits = 2 + round % 6;
    successor_lists graph = random_function(bits, rng);
    std::vector<state_list> cycles = function_cycles(graph);
    // A function graph on a finite set always has at least one cycle, so the modulo is never by
    // zero; it rotates which cycle is the target from round to round.
    const state_list& cycle = cycles[round % cycles.size()];
    std::vector<int> distance = distances(graph, cycle);
    std::map<int, state_list> by_distance;
    state_list basin;
    for (uint32_t s = 0; s < graph.size(); ++s)
      if (distance[s] > 0) {
        by_distance[distance[s]].push_back(s);
        basin.push_back(s);
      }
    space.use(bits);
    std::vector<BDD> relation{space.relation(graph)};
    std::vector<BDD> no_actions;
    Cudd* m = space.manager;
    BDD target = space.set(cycle);

    std::vector<BDD> layers = compute_predecessors_vec(target, &space.vars, &space.next_vars, &no_actions,
                                                       &relation, m, m->bddOne());
    // One layer for each distinct positive distance, plus the trailing empty layer that ends the
    // search. Layer i holds the states at distance i+1.
    ASSERT_EQ(layers.size(), by_distance.size() + 1);
    for (size_t i = 0; i + 1 < layers.size(); ++i) EXPECT_EQ(space.states_of(layers[i]), by_distance[i + 1]);
    EXPECT_TRUE(layers.back().IsZero());

    // The union must be exactly the states at a positive distance, in ascending order as states_of
    // lists them.
    EXPECT_EQ(space.states_of(compute_predecessors_rec(target, m->bddZero(), &space.vars, &space.next_vars,
                                                       &no_actions, &relation, m, m->bddOne())),
              basin);
  }
}

// For each block count, random frontier splitting is turned on with no time limit. The union found
// must not depend on how the frontiers were cut.
TEST_F(SplitReachability, SplittingEveryFrontierChangesNothingButTheOrderOfWork) {
  std::mt19937 rng(23);
  bit_space space(6);
  for (int blocks : {1, 2, 3, 5}) {
    ASSERT_TRUE(test_options::use({"-timelimit", "0", "-block", std::to_string(blocks)}));
    for (int round = 0; round < 8; ++round) {
      int bits = 3 + round % 4;
      successor_lists graph = random_function(bits, rng);
      state_list cycle = function_cycles(graph)[0];
      space.use(bits);
      std::vector<BDD> relation{space.relation(graph)};
      std::vector<BDD> no_actions;
      Cudd* m = space.manager;
      BDD target = space.set(cycle);
      std::vector<int> distance = distances(graph, cycle);
      state_list expected;
      for (uint32_t x = 0; x < graph.size(); ++x)
        if (distance[x] > 0) expected.push_back(x);
      testing::internal::CaptureStdout();
      BDD found = compute_predecessors_rec(target, m->bddZero(), &space.vars, &space.next_vars, &no_actions,
                                           &relation, m, m->bddOne());
      // The splitting progress text is captured only to keep it off the test output; only the
      // result is checked.
      testing::internal::GetCapturedStdout();
      EXPECT_EQ(space.states_of(found), expected) << blocks << " blocks, round " << round;
    }
  }
}

TEST_F(SplitReachability, ASplitIntoOneBlockKeepsTheWholeFrontier) {
  ASSERT_TRUE(test_options::use({"-timelimit", "0", "-block", "1"}));
  bit_space space(2);
  // 3 -> 1 -> 0 -> 0 and 2 -> 0: the layers {3} and then the empty one are split.
  std::vector<BDD> relation{space.relation({{0}, {0}, {0}, {1}})};
  std::vector<BDD> no_actions;
  Cudd* m = space.manager;
  // The random split counts frontier states over states_count bits; this matches the two-bit
  // space, so {3} counts as 1.
  states_count = 2;
  testing::internal::CaptureStdout();
  BDD found = compute_predecessors_rec(space.set({0}), m->bddZero(), &space.vars, &space.next_vars,
                                       &no_actions, &relation, m, m->bddOne());
  std::string output = testing::internal::GetCapturedStdout();
  EXPECT_EQ(found, space.set({1, 2, 3}));
  // Timings vary from run to run, so the seconds figure is masked before the exact string
  // comparison.
  std::string masked = std::regex_replace(output, std::regex("done: [0-9.e-]+ seconds"), "done: T seconds");
  EXPECT_EQ(masked,
            "\n      ---- splitting frontier randomly ---- \n blocks[0] = 1\n"
            "done: T seconds, 1 in new frontier\n"
            "\n      ---- splitting frontier randomly ---- \n blocks[0] = 0\n"
            "done: T seconds, 0 in new frontier\n");
}

TEST_F(SplitReachability, EmptyTargetsAndTargetsWithoutPredecessors) {
  bit_space space(2);
  std::vector<BDD> relation{space.relation({{1}, {2}, {3}, {3}})};
  std::vector<BDD> no_actions;
  Cudd* m = space.manager;
  options["verbosity"] = 3;
  testing::internal::CaptureStdout();
  // An empty target gives an empty union and an empty layer vector, and prints nothing even at
  // verbosity 3.
  EXPECT_TRUE(compute_predecessors_rec(m->bddZero(), m->bddZero(), &space.vars, &space.next_vars, &no_actions,
                                       &relation, m, m->bddOne())
                  .IsZero());
  EXPECT_TRUE(compute_predecessors_vec(m->bddZero(), &space.vars, &space.next_vars, &no_actions, &relation, m,
                                       m->bddOne())
                  .empty());
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  options["verbosity"] = 0;
  // Nothing maps to 0 in 0->1, 1->2, 2->3, 3->3, so the union is empty and the layer vector holds
  // just the terminating empty layer.
  EXPECT_TRUE(compute_predecessors_rec(space.set({0}), m->bddZero(), &space.vars, &space.next_vars,
                                       &no_actions, &relation, m, m->bddOne())
                  .IsZero());
  std::vector<BDD> layers = compute_predecessors_vec(space.set({0}), &space.vars, &space.next_vars,
                                                     &no_actions, &relation, m, m->bddOne());
  ASSERT_EQ(layers.size(), 1u);
  EXPECT_TRUE(layers[0].IsZero());
}

TEST_F(SplitReachability, ATargetOnACycleStillEnds) {
  // 0 -> 1 -> 0 and 2 -> 1, 3 -> 2: layers from {0} would lead back into the target.
  bit_space space(2);
  std::vector<BDD> relation{space.relation({{1}, {0}, {1}, {2}})};
  std::vector<BDD> no_actions;
  Cudd* m = space.manager;
  // State 1's predecessors are 0 (the target) and 2. The search must not re-enter the target, so
  // the chain stops at {1}, {2}, {3}.
  EXPECT_EQ(compute_predecessors_rec(space.set({0}), m->bddZero(), &space.vars, &space.next_vars, &no_actions,
                                     &relation, m, m->bddOne()),
            space.set({1, 2, 3}));
  std::vector<BDD> layers = compute_predecessors_vec(space.set({0}), &space.vars, &space.next_vars,
                                                     &no_actions, &relation, m, m->bddOne());
  // Three non-empty layers plus the empty one that ends the search.
  ASSERT_EQ(layers.size(), 4u);
  EXPECT_EQ(layers[0], space.set({1}));
  EXPECT_EQ(layers[1], space.set({2}));
  EXPECT_EQ(layers[2], space.set({3}));
}

TEST_F(SplitReachability, ExcludedStatesLeaveTheFirstLayerOnlyUnderSplit) {
  // 1 -> 0, 2 -> 0, 3 -> 2.
  bit_space space(2);
  std::vector<BDD> relation{space.relation({{0}, {0}, {0}, {2}})};
  std::vector<BDD> no_actions;
  Cudd* m = space.manager;
  // {2} is passed as the excluded set. With split 1 it drops 2 from the first layer {1,2}, and 3,
  // reached only through 2, goes with it. With split 0 the exclusion has no effect and 1, 2 and 3
  // all come back.
  for (int split : {0, 1}) {
    options["split"] = split;
    BDD found = compute_predecessors_rec(space.set({0}), space.set({2}), &space.vars, &space.next_vars,
                                         &no_actions, &relation, m, m->bddOne());
    EXPECT_EQ(found, split == 1 ? space.set({1}) : space.set({1, 2, 3}));
  }
}

TEST_F(SplitReachability, ARandomSplitIntoNoBlockEndsTheRun) {
  // A block count of 0 makes the random split end the whole process with exit code 1, so the run
  // is checked in a death test.
  ASSERT_TRUE(test_options::use({"-timelimit", "0", "-block", "0"}));
  EXPECT_EXIT(
      {
        bit_space space(2);
        std::vector<BDD> relation{space.relation({{0}, {0}, {0}, {1}})};
        std::vector<BDD> no_actions;
        Cudd* m = space.manager;
        compute_predecessors_rec(space.set({0}), m->bddZero(), &space.vars, &space.next_vars, &no_actions,
                                 &relation, m, m->bddOne());
      },
      ::testing::ExitedWithCode(1), "");
}

TEST_F(SplitReachability, SplittingByKeyVariablesKeepsTheResult) {
  ASSERT_TRUE(test_options::use({"-timelimit", "0"}));
  std::mt19937 rng(29);
  bit_space space(5);
  // Key splitting reads the state variables through the global parameters record. It is pointed at
  // a local record and cleared again before the test returns, so it does not outlive that record.
  bdd_parameters record;
  record.state_vars = &space.vars;
  parameters = &record;
  std::string first_name = "a", second_name = "b";
  basictype first(&first_name), second(&second_name);
  // Key a covers bit 0 alone and key b covers bit 3 alone. This gives 2 partitions for a and 4 for
  // a and b together, as the expected announcements state.
  first.set_index_begin(0);
  first.set_index_end(0);
  second.set_index_begin(3);
  second.set_index_end(3);
  std::vector<basictype*> both{&first, &second};
  struct case_ {
    basictype* key;
    std::vector<basictype*>* keys;
    const char* announced;
  } cases[] = {{&first, nullptr, "by a (2 partitions) ---- "},
               {nullptr, &both, "by a, b (4 partitions) ---- "}};
  for (int round = 0; round < 6; ++round) {
    successor_lists graph = random_function(5, rng);
    std::vector<BDD> relation{space.relation(graph)};
    std::vector<BDD> no_actions;
    Cudd* m = space.manager;
    BDD target = space.set(function_cycles(graph)[0]);
    // Both key globals are cleared so that the reference union is computed with no key splitting
    // at all.
    key_var = nullptr;
    key_vars = nullptr;
    testing::internal::CaptureStdout();
    BDD whole = compute_predecessors_rec(target, m->bddZero(), &space.vars, &space.next_vars, &no_actions,
                                         &relation, m, m->bddOne());
    testing::internal::GetCapturedStdout();
    for (const auto& c : cases) {
      key_var = c.key;
      key_vars = c.keys;
      testing::internal::CaptureStdout();
      BDD found = compute_predecessors_rec(target, m->bddZero(), &space.vars, &space.next_vars, &no_actions,
                                           &relation, m, m->bddOne());
      std::string output = testing::internal::GetCapturedStdout();
      // Splitting by either key must give exactly the same BDD as the unsplit run.
      EXPECT_EQ(found, whole);
      // Every frontier is split, the first layer's too when there is one.
      if (!whole.IsZero()) {
        EXPECT_NE(output.find(c.announced), std::string::npos) << output;
      }
    }
  }
  key_var = nullptr;
  key_vars = nullptr;
  parameters = nullptr;
}
