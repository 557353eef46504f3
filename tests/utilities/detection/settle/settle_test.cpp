// The settle loop on small hand-made graphs: every bottom component of the start set, whether
// or not the prune settles what it removes, and when depth-limited searches would stall.
#include "utilities/detection/settle/settle.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "support/network_relation.h"
#include "support/run_options.h"
#include "support/private_dynamics.h"
#include "utilities/detection/bottom_components/search_options.h"

using namespace test_networks;

namespace {

struct settle_case {
  const char* name;
  std::vector<std::pair<uint32_t, uint32_t>> edges;  // over the four states of two nodes
  std::vector<state_set> attractors;                 // ascending
};

// The bottom components `settle` finds from every state, ascending.
std::vector<state_set> settle_all(const settle_case& c, bool settle_pruned, int depth_limit) {
  encoded_network enc{boolean_network{{"a", "b"}, {{0}, {1}}, {{false, true}, {false, true}}}};
  BDD moves = enc.manager.bddZero();
  for (auto [s, t] : c.edges) moves |= enc.state(s) & enc.state(t).SwapVariables(enc.v, enc.pv);
  enc.relation = {enc.manager.bddOne(), moves};
  std::vector<BDD> reported;
  search_policy policy = search_policy_from_options();
  policy.depth_limit = depth_limit;
  policy.bottom_found = [&reported](const BDD& component) { reported.push_back(component); };
  settlement s;
  s.moves = private_dynamics(&enc.manager, enc.v, enc.pv, enc.moves(), enc.a);
  s.remaining = s.restriction = enc.manager.bddOne();
  s.settled = s.newly_settled = enc.manager.bddZero();
  const settlement end = settle(s, nullptr, policy, prune_after_each(true, settle_pruned), nullptr);
  EXPECT_TRUE(end.remaining.IsZero()) << c.name;
  EXPECT_EQ(end.found, reported) << c.name;
  std::vector<state_set> sets = decode_all(enc, end.found);
  std::sort(sets.begin(), sets.end());
  return sets;
}

TEST(Settle, FindsEveryBottomComponentOfTheStartSet) {
  test_options::use();
  const settle_case cases[] = {
      {"four fixed points", {}, {{0}, {1}, {2}, {3}}},
      {"two cycles", {{0, 1}, {1, 0}, {2, 3}, {3, 2}}, {{0, 1}, {2, 3}}},
      {"paths into one cycle", {{0, 1}, {1, 2}, {2, 1}, {3, 0}}, {{1, 2}}},
      {"a cycle with an exit", {{0, 1}, {1, 0}, {1, 3}, {2, 3}}, {{3}}},
      {"self-loops only", {{0, 0}, {1, 1}, {2, 2}, {3, 3}}, {{0}, {1}, {2}, {3}}},
  };
  for (const settle_case& c : cases)
    for (const bool settle_pruned : {false, true}) {
      EXPECT_EQ(settle_all(c, settle_pruned, -1), c.attractors) << c.name;
      // Searches stopped on their start state settle nothing: the loop must go on unlimited
      // instead of picking the same state forever.
      EXPECT_EQ(settle_all(c, settle_pruned, 0), c.attractors) << c.name << ", depth limit 0";
    }
}

}  // namespace
