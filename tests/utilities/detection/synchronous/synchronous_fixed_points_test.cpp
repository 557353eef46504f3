/*
 * Checks the synchronous fixed-point routines against explicit computations. These are steady
 * states (the set the image sequence settles on), self-loops, branching states (states with two or
 * more successors inside the set), and genuine SCCs (the set minus everything forward-reachable
 * from a branching state). Random function graphs and random multi-successor graphs supply most
 * cases. Small hand-built graphs pin the empty-set results, the single progress line of a set that
 * is already its own image, a set that settles elsewhere, and a set whose images alternate, which
 * ends the process.
 */
#include "utilities/detection/synchronous/synchronous_fixed_points.h"

#include <gtest/gtest.h>

#include <set>

#include "support/explicit_graph.h"
#include "support/run_options.h"
#include "utilities/common/options.h"

using namespace test_graphs;

namespace {

class SynchronousFixedPoints : public ::testing::Test {
 protected:
  void SetUp() override { test_options::use({"-q"}); }
};

// The states of `set` whose successors inside `set` number at least two.
state_list branching(const successor_lists& graph, const state_list& set) {
  // Only successors inside the set count. A state with one successor inside and one outside is not
  // branching.
  std::set<uint32_t> inside(set.begin(), set.end());
  state_list result;
  for (uint32_t s : set) {
    int count = 0;
    for (uint32_t t : graph[s]) count += inside.count(t);
    if (count >= 2) result.push_back(s);
  }
  return result;
}

// The explicit image sequence of a closed set, until a set equals its image.
state_list steady(const successor_lists& graph, state_list set) {
  // It is called only on forward-closed sets. Their image is always a subset, so the sequence of
  // sets shrinks and must stop.
  while (true) {
    std::set<uint32_t> image;
    for (uint32_t s : set) image.insert(graph[s].begin(), graph[s].end());
    state_list next(image.begin(), image.end());
    if (next == set) return set;
    set = next;
  }
}

state_list difference(const state_list& a, const state_list& b) {
  state_list result;
  std::set_difference(a.begin(), a.end(), b.begin(), b.end(), std::back_inserter(result));
  return result;
}

}  // namespace

// In a function graph every state has exactly one successor. So no state branches, the genuine
// SCCs are the whole space, the steady states are the states on cycles, and the self-loops are the
// length-one cycles.
TEST_F(SynchronousFixedPoints, FunctionGraphsLeaveTheirCyclesAndFixedPoints) {
  std::mt19937 rng(11);
  bit_space space(6);
  for (int round = 0; round < 40; ++round) {
    int bits = 2 + round % 5;
    successor_lists graph = random_function(bits, rng);
    space.use(bits);
    std::vector<BDD> relation{space.relation(graph)};
    BDD all = space.all_states();
    state_list on_cycles, fixed;
    for (const state_list& cycle : function_cycles(graph)) {
      on_cycles.insert(on_cycles.end(), cycle.begin(), cycle.end());
      if (cycle.size() == 1) fixed.push_back(cycle[0]);
    }
    std::sort(on_cycles.begin(), on_cycles.end());
    Cudd* m = space.manager;
    EXPECT_EQ(space.states_of(compute_steady_states(all, &space.vars, &space.next_vars, &relation, m)),
              on_cycles);
    EXPECT_EQ(space.states_of(compute_selfloops(all, &space.vars, &space.next_vars, &relation, m)), fixed);
    EXPECT_TRUE(
        compute_branching_states(all, &space.vars, &space.next_vars, &relation, &space.next_add_vars, m)
            .IsZero());
    std::vector<BDD> no_actions;
    EXPECT_EQ(compute_genuine_sccs_syn(all, &space.vars, &space.next_vars, &no_actions, &relation,
                                       &space.next_add_vars, m),
              all);
  }
}

TEST_F(SynchronousFixedPoints, BranchingSelfLoopsAndSimpleLoopsOfRandomGraphs) {
  std::mt19937 rng(5);
  std::vector<BDD> no_actions;
  bit_space space(5);
  for (int round = 0; round < 40; ++round) {
    int bits = 2 + round % 4;
    successor_lists graph = random_graph(bits, 3, rng);
    state_list set = random_states(bits, rng);
    space.use(bits);
    std::vector<BDD> relation{space.relation(graph)};
    Cudd* m = space.manager;
    BDD s = space.set(set);

    state_list expected_branching = branching(graph, set);
    EXPECT_EQ(space.states_of(compute_branching_states(s, &space.vars, &space.next_vars, &relation,
                                                       &space.next_add_vars, m)),
              expected_branching);

    state_list self_loops;
    for (uint32_t x : set)
      if (std::count(graph[x].begin(), graph[x].end(), x)) self_loops.push_back(x);
    EXPECT_EQ(space.states_of(compute_selfloops(s, &space.vars, &space.next_vars, &relation, m)), self_loops);

    // The expected genuine SCCs are the set minus the forward closure of its branching states.
    state_list downstream = forward_closure(graph, expected_branching);
    EXPECT_EQ(space.states_of(compute_genuine_sccs_syn(s, &space.vars, &space.next_vars, &no_actions,
                                                       &relation, &space.next_add_vars, m)),
              difference(set, downstream));

    // The steady-state routine is given the forward closure of the set, where the explicit image
    // sequence is known to end.
    state_list closed = forward_closure(graph, set);
    EXPECT_EQ(space.states_of(
                  compute_steady_states(space.set(closed), &space.vars, &space.next_vars, &relation, m)),
              steady(graph, closed));
  }
}

TEST_F(SynchronousFixedPoints, EmptySetGivesEmptyResults) {
  bit_space space(2);
  std::vector<BDD> relation{space.relation({{1}, {2}, {3}, {0}})};
  std::vector<BDD> no_actions;
  Cudd* m = space.manager;
  BDD none = m->bddZero();
  // Even at verbosity 3, the empty set prints nothing.
  options["verbosity"] = 3;
  testing::internal::CaptureStdout();
  EXPECT_TRUE(compute_steady_states(none, &space.vars, &space.next_vars, &relation, m).IsZero());
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  options["verbosity"] = 0;
  EXPECT_TRUE(compute_selfloops(none, &space.vars, &space.next_vars, &relation, m).IsZero());
  EXPECT_TRUE(
      compute_branching_states(none, &space.vars, &space.next_vars, &relation, &space.next_add_vars, m)
          .IsZero());
  EXPECT_TRUE(compute_genuine_sccs_syn(none, &space.vars, &space.next_vars, &no_actions, &relation,
                                       &space.next_add_vars, m)
                  .IsZero());
}

TEST_F(SynchronousFixedPoints, AUnionOfCyclesTakesOneImageStep) {
  bit_space space(2);
  // 0 -> 1 -> 0, 2 -> 2, 3 -> 2
  std::vector<BDD> relation{space.relation({{1}, {0}, {2}, {2}})};
  // {0,1,2} maps onto itself (0->1, 1->0, 2->2). So a single depth line, showing its 3 states, is
  // the whole output at verbosity 2.
  options["verbosity"] = 2;
  testing::internal::CaptureStdout();
  BDD cycles = space.set({0, 1, 2});
  EXPECT_EQ(compute_steady_states(cycles, &space.vars, &space.next_vars, &relation, space.manager), cycles);
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "    Computing depth 1 for steady states: 3 states ............ \n");
}

TEST_F(SynchronousFixedPoints, ASetThatIsNotClosedButSettlesGivesWhereItSettles) {
  bit_space space(2);
  // 0 -> 1 -> 2 -> 2: the images of {0} are {1}, {2}, {2}.
  std::vector<BDD> relation{space.relation({{1}, {2}, {2}, {3}})};
  // The result is the first set that equals its own image, not the union of the images passed on
  // the way.
  EXPECT_EQ(compute_steady_states(space.set({0}), &space.vars, &space.next_vars, &relation, space.manager),
            space.set({2}));
}

// The images {1} and {0} alternate and never settle, and the routine ends the process with exit
// code 1 instead of stepping on.
TEST_F(SynchronousFixedPoints, ASetWhoseImagesCycleEndsTheRunInsteadOfLoopingForEver) {
  // 0 -> 1 -> 0: the images of {0} alternate between {1} and {0}.
  EXPECT_EXIT(
      {
        bit_space space(1);
        std::vector<BDD> relation{space.relation({{1}, {0}})};
        compute_steady_states(space.set({0}), &space.vars, &space.next_vars, &relation, space.manager);
      },
      ::testing::ExitedWithCode(1), "");
}
