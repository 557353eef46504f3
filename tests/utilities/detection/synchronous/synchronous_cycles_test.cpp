/*
 * Checks synchronous cycle detection. On random function graphs, every listed combination of
 * experiment, selfloop, split and debug options must report exactly the graph's cycles.
 * compute_syn_attractors splits what it finds between a returned BDD of fixed points and a list of
 * cycle BDDs, and the tests check how each method divides them. Other tests cover a walk from a
 * transient state, an empty start set, and the progress output at each verbosity. Options come
 * from test_options::use or are set directly in the options map; the fixture resets them to quiet
 * before each test.
 */
#include "utilities/detection/synchronous/synchronous_cycles.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "support/explicit_graph.h"
#include "support/run_options.h"
#include "utilities/model/globals.h"
#include "utilities/common/options.h"

using namespace test_graphs;

namespace {

// One option combination to test; describe turns it into the text of the failure trace.
struct method {
  int experiment;
  int selfloop;
  int split;
  int debug;
};

std::string describe(const method& m) {
  return "experiment " + std::to_string(m.experiment) + ", selfloop " + std::to_string(m.selfloop) +
         ", split " + std::to_string(m.split) + ", debug " + std::to_string(m.debug);
}

class SynchronousCycles : public ::testing::Test {
 protected:
  void SetUp() override { test_options::use({"-q"}); }
};

}  // namespace

TEST_F(SynchronousCycles, EveryMethodFindsExactlyTheCyclesOfAFunctionGraph) {
  // Each entry is {experiment, selfloop, split, debug}: experiments 1 to 4 and 7, with the flags
  // turned on one at a time and in combination.
  const method methods[] = {
      {1, 0, 0, 0}, {1, 1, 0, 0}, {2, 0, 0, 0}, {2, 1, 0, 0}, {3, 0, 0, 0}, {3, 1, 0, 0}, {3, 0, 0, 1},
      {3, 0, 1, 0}, {3, 0, 1, 1}, {3, 1, 2, 0}, {4, 0, 0, 0}, {4, 1, 0, 0}, {7, 1, 0, 1},
  };
  std::mt19937 rng(3);
  bit_space space(7);
  for (int round = 0; round < 12; ++round) {
    int bits = 2 + round % 6;
    successor_lists graph = random_function(bits, rng);
    std::vector<state_list> expected = function_cycles(graph);
    for (const method& m : methods) {
      SCOPED_TRACE(describe(m) + ", round " + std::to_string(round));
      std::vector<std::string> words{"-q", "-e", std::to_string(m.experiment), "-split",
                                     std::to_string(m.split)};
      if (m.selfloop == 1) words.push_back("-selfloop");
      if (m.debug == 1) words.push_back("-debug");
      ASSERT_TRUE(test_options::use(words));
      space.use(bits);
      states_count = bits;  // the random splits count the frontier over these bits
      std::vector<BDD> relation{space.relation(graph)};
      std::vector<BDD> no_actions, found;
      BDD all = space.all_states();
      BDD fixed = compute_syn_attractors(&found, all, &space.vars, &space.next_vars, &no_actions, &relation,
                                         &space.next_add_vars, space.manager, all);
      std::vector<state_list> cycles;
      // The fixed points arrive as one BDD. Each becomes a singleton cycle, so both outputs can be
      // compared as one sorted list against function_cycles.
      for (uint32_t s : space.states_of(fixed)) cycles.push_back({s});
      for (const BDD& cycle : found) cycles.push_back(space.states_of(cycle));
      std::sort(cycles.begin(), cycles.end());
      EXPECT_EQ(cycles, expected);
      // With experiment 1 or -selfloop, fixed points come back in the BDD, so the list must hold
      // only cycles of two or more states. Otherwise the BDD must be empty, and the fixed points
      // must therefore be in the list.
      bool splits_fixed_points = m.experiment == 1 || m.selfloop == 1;
      if (!splits_fixed_points) {
        EXPECT_TRUE(fixed.IsZero());
      } else {
        for (const BDD& cycle : found) EXPECT_GT(space.states_of(cycle).size(), 1u);
      }
    }
  }
}

TEST_F(SynchronousCycles, AWalkFromATransientStateReportsOnlyTheCycleItRunsInto) {
  options["experiment"] = 3;
  bit_space space(2);
  // 0 -> 1 -> 2 -> 3 -> 2
  std::vector<BDD> relation{space.relation({{1}, {2}, {3}, {2}})};
  std::vector<BDD> no_actions, found;
  // Starting from {0}, the walk passes 1 and 2 and then loops on 2 <-> 3. Only {2,3} is appended;
  // the transient states 0 and 1 are not reported.
  compute_nontrivial_sccs(space.set({0}), &space.vars, &space.next_vars, &no_actions, &relation,
                          space.manager, space.all_states(), &found);
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(found[0], space.set({2, 3}));
}

TEST_F(SynchronousCycles, AnEmptyStartSetAppendsNothing) {
  bit_space space(2);
  // For each experiment, an empty start set returns an empty fixed-point BDD and leaves found
  // untouched.
  for (int experiment : {1, 2, 3, 4}) {
    options["experiment"] = experiment;
    std::vector<BDD> relation{space.relation({{1}, {0}, {3}, {3}})};
    std::vector<BDD> no_actions, found;
    BDD none = space.manager->bddZero();
    EXPECT_TRUE(compute_syn_attractors(&found, none, &space.vars, &space.next_vars, &no_actions, &relation,
                                       &space.next_add_vars, space.manager, none)
                    .IsZero());
    EXPECT_TRUE(found.empty());
  }
}

TEST_F(SynchronousCycles, ProgressLinesFollowTheirVerbosity) {
  options["experiment"] = 3;
  struct case_ {
    int verbosity;
    const char* output;
  } cases[] = {{1, ""}, {2, "    Computing nontrivial loops ............ "}};
  bit_space space(1);
  for (const auto& c : cases) {
    options["verbosity"] = c.verbosity;
    std::vector<BDD> relation{space.relation({{1}, {0}})};
    std::vector<BDD> no_actions, found;
    testing::internal::CaptureStdout();
    compute_nontrivial_sccs(space.all_states(), &space.vars, &space.next_vars, &no_actions, &relation,
                            space.manager, space.all_states(), &found);
    std::string output = testing::internal::GetCapturedStdout();
    // At verbosity 1 nothing at all is printed; above, the backward search adds its own text
    // after the title, and the line is ended without a time.
    if (c.verbosity == 1) {
      EXPECT_EQ(output, "");
    } else {
      EXPECT_EQ(output.substr(0, std::string(c.output).size()), c.output);
      EXPECT_EQ(output.back(), '\n');
      EXPECT_EQ(output.find("seconds"), std::string::npos);
    }
    // At either verbosity the one cycle 0 <-> 1 of the one-bit space is still found.
    EXPECT_EQ(found.size(), 1u);
  }
}
