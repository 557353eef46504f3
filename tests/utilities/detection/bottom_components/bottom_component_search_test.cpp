// The explicit bottom-component search on small hand-made graphs and on one large attractor.
#include <gtest/gtest.h>

#include "support/network_relation.h"
#include "support/run_options.h"
#include "support/private_dynamics.h"
#include "utilities/detection/bottom_components/bottom_component_search.h"
#include "utilities/common/options.h"

using namespace test_networks;

namespace {

// Two Boolean nodes (four states) whose relation is given edge by edge.
struct small_graph {
  encoded_network enc{boolean_network{{"a", "b"}, {{0}, {1}}, {{false, true}, {false, true}}}};
  int counter = 0;
  std::vector<BDD> found, stack;
  state_numbers numbers;

  explicit small_graph(const std::vector<std::pair<uint32_t, uint32_t>>& edges) {
    BDD moves = enc.manager.bddZero();
    for (auto [s, t] : edges) moves |= enc.state(s) & enc.state(t).SwapVariables(enc.v, enc.pv);
    enc.relation = {enc.manager.bddOne(), moves};
    allsccs = newsccs = enc.manager.bddZero();
    early_return = false;
  }
  std::vector<int> search(uint32_t start) {
    std::vector<int> result = visit1(enc.state(start), 2, 1000, &stack, &numbers, &enc.v, &enc.pv, &enc.a,
                                     enc.moves(), &enc.manager, &counter, &found);
    stack.clear();
    numbers.clear();
    return result;
  }
};

struct search_case {
  const char* name;
  std::vector<std::pair<uint32_t, uint32_t>> edges;
  uint32_t settled_first;  // a state settled before the search (4: none)
  std::vector<state_set> attractors;
  std::vector<int> result;
};

TEST(BottomComponentSearch, FindsTheFirstBottomComponent) {
  test_options::use();
  const search_case cases[] = {
      {"no successor", {}, 4, {{0}}, {3, 1, 1}},
      {"only a self-loop", {{0, 0}}, 4, {{0}}, {3, 1, 1}},
      {"two-state cycle", {{0, 1}, {1, 0}}, 4, {{0, 1}}, {4, 1, 1}},
      {"path into a cycle", {{0, 1}, {1, 2}, {2, 1}}, 4, {{1, 2}}, {}},
      {"every successor settled", {{0, 1}}, 1, {}, {3, 1, 0}},
      {"cycle with an exit", {{0, 1}, {1, 0}, {1, 3}}, 4, {{3}}, {}},
  };
  for (const search_case& c : cases) {
    small_graph g(c.edges);
    if (c.settled_first < 4) allsccs = g.enc.state(c.settled_first);
    std::vector<int> result = g.search(0);
    EXPECT_EQ(decode_all(g.enc, g.found), c.attractors) << c.name;
    EXPECT_EQ(g.counter, static_cast<int>(c.attractors.size())) << c.name;
    EXPECT_EQ(result, c.result) << c.name;
  }
}

TEST(BottomComponentSearch, PathStatesAreSettledWithTheAttractor) {
  test_options::use();
  small_graph g({{0, 1}, {1, 2}, {2, 1}, {0, 3}});
  g.search(0);
  // The attractor {1, 2} is found first (successors are picked with the free bits at 0); the
  // start state is still open on the path and is not settled, state 3 is never visited.
  EXPECT_EQ(g.enc.decode(allsccs), (state_set{1, 2}));
  EXPECT_TRUE(early_return);
}

TEST(BottomComponentSearch, DepthLimitRecordsWhereItStopped) {
  struct limit_case {
    int choice;
    int depth;
    state_set visited, last;
  };
  const limit_case cases[] = {
      {0, 0, {0}, {}},
      {1, 0, {}, {0}},
      {2, 2, {0, 1, 2}, {}},  // stopped on state 2 with 0 and 1 on the path
      {1, 2, {}, {2}},
  };
  for (const limit_case& c : cases) {
    test_options::use();
    options["tarjanchoice"] = c.choice;
    options["maxdepth"] = c.depth;
    small_graph g({{0, 1}, {1, 2}, {2, 0}});
    std::vector<int> result = g.search(0);
    EXPECT_TRUE(result.empty());
    EXPECT_TRUE(early_return);
    EXPECT_EQ(allvisited ? g.enc.decode(*allvisited) : state_set{}, c.visited) << c.choice;
    EXPECT_EQ(lastactive ? g.enc.decode(*lastactive) : state_set{}, c.last) << c.choice;
    EXPECT_TRUE(g.found.empty());
    allvisited.reset();
    lastactive.reset();
  }
}

// The search itself takes what is settled and gives back what it did: the globals stay as they
// were, whatever the search settles, finds or leaves unassigned.
TEST(BottomComponentSearch, OutcomeCarriesWhatTheSearchDidAndLeavesTheGlobals) {
  struct outcome_case {
    const char* name;
    int depth_limit;
    bool keep_last_state;
    state_set settled, newly, unassigned, stop_state;
    bool stopped;
    std::vector<state_set> found;
  };
  // 0 -> 1 -> 2 -> 1 and 0 -> 3, with state 3 settled before the search.
  const outcome_case cases[] = {
      {"whole search", -1, false, {1, 2, 3}, {1, 2}, {}, {}, true, {{1, 2}}},
      {"limited, unassigned", 1, false, {3}, {}, {0, 1}, {}, true, {}},
      {"limited, stop state", 1, true, {3}, {}, {}, {1}, true, {}},
  };
  for (const outcome_case& c : cases) {
    test_options::use();
    small_graph g({{0, 1}, {1, 2}, {2, 1}, {0, 3}});
    allsccs = newsccs = BDD();
    early_return = false;
    search_policy policy;
    policy.depth_limit = c.depth_limit;
    policy.keep_last_state = c.keep_last_state;
    policy.bottom_found = [&g](const BDD& component) { g.found.push_back(component); };
    const dynamics d = private_dynamics(&g.enc.manager, g.enc.v, g.enc.pv, g.enc.moves(), g.enc.a);
    const search_outcome out =
        search_bottom_components(d, own_bits(d), g.enc.state(0), g.enc.state(3), policy);
    EXPECT_EQ(g.enc.decode(out.settled), c.settled) << c.name;
    EXPECT_EQ(g.enc.decode(out.newly_settled), c.newly) << c.name;
    EXPECT_EQ(out.stopped, c.stopped) << c.name;
    EXPECT_EQ(out.unassigned ? g.enc.decode(*out.unassigned) : state_set{}, c.unassigned) << c.name;
    EXPECT_EQ(out.stop_state ? g.enc.decode(*out.stop_state) : state_set{}, c.stop_state) << c.name;
    EXPECT_EQ(decode_all(g.enc, g.found), c.found) << c.name;
    EXPECT_EQ(allsccs.getNode(), nullptr) << c.name;
    EXPECT_EQ(newsccs.getNode(), nullptr) << c.name;
    EXPECT_FALSE(early_return || allvisited || lastactive) << c.name;
  }
}

// Every node negates itself: all 2^n states form one attractor, searched depth first through
// every state, far deeper than a recursive search could go.
TEST(BottomComponentSearch, OneLargeAttractorNeedsNoRecursion) {
  test_options::use({"-v", "1"});
  const int n = 14;
  boolean_network net;
  for (int i = 0; i < n; ++i) {
    net.names.push_back("x" + std::to_string(i));
    net.regulators.push_back({i});
    net.tables.push_back({true, false});
  }
  encoded_network enc(net);
  allsccs = newsccs = enc.manager.bddZero();
  int counter = 0;
  std::vector<BDD> found, stack;
  state_numbers numbers;
  testing::internal::CaptureStdout();
  visit1(enc.state(0), 2, 1000, &stack, &numbers, &enc.v, &enc.pv, &enc.a, enc.moves(), &enc.manager,
         &counter, &found);
  std::string progress = testing::internal::GetCapturedStdout();
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(found[0].CountMinterm(n), 16384.0);
  EXPECT_TRUE(numbers.empty());
  // One line per 1000 states discovered, the first at the 1001st.
  EXPECT_EQ(progress.rfind("exploring 1001 state: depth of stack = ", 0), 0u);
  EXPECT_EQ(std::count(progress.begin(), progress.end(), '\n'), 16);
}

}  // namespace
