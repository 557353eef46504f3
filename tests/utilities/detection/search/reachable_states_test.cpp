// Forward reachable sets under each loop variant.
#include <gtest/gtest.h>

#include <random>

#include "support/network_relation.h"
#include "support/run_options.h"
#include "utilities/common/options.h"
#include "utilities/detection/search/reachable_states.h"

using namespace test_networks;

namespace {

// Depth-first worklist over async_successors; the start states are always in the result, which
// comes back ascending.
state_set explicit_reach(const boolean_network& net, const state_set& start) {
  std::vector<bool> seen(1u << net.size());
  std::vector<uint32_t> todo(start);
  for (uint32_t s : start) seen[s] = true;
  while (!todo.empty()) {
    uint32_t s = todo.back();
    todo.pop_back();
    for (uint32_t t : async_successors(net, s))
      if (!seen[t]) seen[t] = true, todo.push_back(t);
  }
  state_set out;
  for (uint32_t s = 0; s < seen.size(); ++s)
    if (seen[s]) out.push_back(s);
  return out;
}

// Through the relation alone each loop variant builds the set image by image, counting its
// steps; through the lines the set is saturated, and no step is counted.
TEST(ComputeReach, EveryWayGivesTheReachableStates) {
  for (unsigned seed = 1; seed <= 6; ++seed) {
    std::mt19937 rng(seed);
    boolean_network net = random_network(7, 3, rng);
    encoded_network enc(net);
    // Two start states, e.g. {1, 3} for seed 1 and {6, 18} for seed 6, all below the 128 states of
    // seven nodes.
    state_set start{seed, 3 * seed};
    for (bool by_lines : {false, true})
      for (const char* experiment : {"1", "2", "3", "8"}) {
        test_options::use({"-e", experiment, "-q"});
        // The counter starts at 1; the relation-only loops must leave it above 1, the line-based
        // saturation at 1.
        unsigned steps = 1;
        unsigned long word = 0;
        // Either the lines from enc.moves() or the whole relation in one transitions value.
        const transitions moves = by_lines ? enc.moves() : transitions(enc.relation);
        BDD reached =
            compute_reach(enc.states(start), &enc.v, &enc.pv, &enc.a, moves, &enc.manager, &steps, 1, &word);
        EXPECT_EQ(enc.decode(reached), explicit_reach(net, start)) << experiment << " " << seed;
        EXPECT_EQ(steps > 1, !by_lines) << experiment << " " << seed;
      }
  }
}

// The messages follow the search that runs: a depth line per image of the loop, none from a
// saturation.
TEST(ComputeReach, EmptyStartAndMessages) {
  struct message_case {
    std::vector<std::string> words;
    bool by_lines;
    unsigned steps;  // the counter after a search from the empty set
    std::string output;
  };
  // From the empty start, experiments 2 and 3 through the relation still take one image, printing
  // depth 1 and counting to 2, while experiment 1 counts nothing; through the lines only verbosity
  // 3's "Done" appears.
  const message_case cases[] = {
      {{"-e", "1", "-q"}, false, 1, ""},
      {{"-e", "2", "-q", "-v", "1"}, false, 2, "    Computing depth 1\n"},
      {{"-e", "3", "-q", "-v", "3"}, false, 2, "    Computing depth 1\nDone\n"},
      {{"-e", "2", "-q", "-v", "1", "-parallel"}, false, 2, "    Thread 1: Computing depth 1\n"},
      {{"-e", "2", "-q", "-v", "1"}, true, 1, ""},
      {{"-e", "3", "-q", "-v", "3"}, true, 1, "Done\n"},
  };
  for (const message_case& c : cases) {
    test_options::use(c.words);
    boolean_network net{{"a"}, {{0}}, {{true, false}}};
    encoded_network enc(net);
    unsigned steps = 1;
    unsigned long word = 0;
    const transitions moves = c.by_lines ? enc.moves() : transitions(enc.relation);
    testing::internal::CaptureStdout();
    EXPECT_TRUE(
        compute_reach(enc.manager.bddZero(), &enc.v, &enc.pv, &enc.a, moves, &enc.manager, &steps, 1, &word)
            .IsZero());
    EXPECT_EQ(testing::internal::GetCapturedStdout(), c.output)
        << testing::PrintToString(c.words) << " " << c.by_lines;
    EXPECT_EQ(steps, c.steps);
  }
  // With the default options and a nonempty start, the timing line is printed.
  test_options::use();
  boolean_network net{{"a"}, {{0}}, {{true, false}}};
  encoded_network enc(net);
  unsigned steps = 1;
  unsigned long word = 0;
  testing::internal::CaptureStdout();
  compute_reach(enc.state(0), &enc.v, &enc.pv, &enc.a, enc.moves(), &enc.manager, &steps, 1, &word);
  std::string out = testing::internal::GetCapturedStdout();
  EXPECT_EQ(out.rfind("Thread 1: it took ", 0), 0u) << out;
  // The last 34 characters are exactly " seconds to generate state space." with its newline.
  EXPECT_EQ(out.substr(out.size() - 34), " seconds to generate state space.\n") << out;
}

}  // namespace
