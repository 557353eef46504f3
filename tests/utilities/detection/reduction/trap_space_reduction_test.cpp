// The reduction through nested trap spaces against an exhaustive search of the state graph: on
// random networks, from every state and from the closure of random states, under budgets that
// stop it anywhere, the kept set is forward closed, lies in the start set and holds every
// attractor state, also where an attractor lies outside every minimal trap space or several
// attractors share one.
#include "utilities/detection/reduction/trap_space_reduction.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

#include "support/network_relation.h"
#include "support/run_options.h"
#include "support/trap_space_networks.h"
#include "support/private_dynamics.h"
#include "utilities/encoding/network_functions.h"

using namespace test_networks;

namespace {

// A subspace of a small network: the bits of `fixed` take their values in `values`.
struct explicit_space {
  uint32_t fixed, values;
  bool holds(uint32_t state) const { return (state & fixed) == values; }
  bool inside(const explicit_space& other) const {
    return (fixed & other.fixed) == other.fixed && (values & other.fixed) == other.values;
  }
};

// Every trap space of the network that no other trap space lies strictly inside.
std::vector<explicit_space> minimal_trap_spaces(const boolean_network& net) {
  const uint32_t count = 1u << net.size();
  std::vector<explicit_space> traps;
  for (uint32_t fixed = 0; fixed < count; ++fixed)
    for (uint32_t values = 0; values < count; ++values) {
      if ((values & ~fixed) != 0) continue;
      const explicit_space space{fixed, values};
      bool trap = true;
      for (uint32_t s = 0; s < count && trap; ++s) {
        if (!space.holds(s)) continue;
        for (int i = 0; i < net.size() && trap; ++i)
          if (fixed >> i & 1u) trap = net.next_value(i, s) == static_cast<bool>(values >> i & 1u);
      }
      if (trap) traps.push_back(space);
    }
  std::vector<explicit_space> minimal;
  for (const explicit_space& t : traps) {
    bool smallest = true;
    for (const explicit_space& u : traps)
      if (u.fixed != t.fixed && u.inside(t)) smallest = false;
    if (smallest) minimal.push_back(t);
  }
  return minimal;
}

// The states reached from `start` in zero or more moves.
state_set closure(const boolean_network& net, state_set start) {
  std::vector<bool> seen(1u << net.size(), false);
  for (uint32_t s : start) seen[s] = true;
  for (size_t i = 0; i < start.size(); ++i)
    for (uint32_t t : async_successors(net, start[i]))
      if (!seen[t]) {
        seen[t] = true;
        start.push_back(t);
      }
  return start;
}

// The minimal trap spaces that hold each attractor.
std::vector<int> holding_spaces(const boolean_network& net, const std::vector<state_set>& attractors) {
  const std::vector<explicit_space> minimal = minimal_trap_spaces(net);
  std::vector<int> held;
  for (const state_set& attractor : attractors) {
    int holding = 0;
    for (const explicit_space& space : minimal) {
      bool all = true;
      for (uint32_t s : attractor) all = all && space.holds(s);
      holding += all;
    }
    held.push_back(holding);
  }
  return held;
}

// A budget that searches trap spaces of any size, with the given bounds.
trap_space_budget searching_all(size_t spaces, size_t children, long search_work,
                                long percolation_work = 1L << 40) {
  trap_space_budget budget;
  budget.states = 0;
  budget.spaces = spaces;
  budget.children = children;
  budget.search_work = search_work;
  budget.percolation_work = percolation_work;
  budget.probe_first = false;
  return budget;
}

// Reduces `start` under several budgets and checks each result against the state graph;
// returns how many reductions dropped states.
int check_reductions(const boolean_network& net, encoded_network& enc, const dynamics& d,
                     const state_set& start) {
  const BDD start_set = enc.states(start);
  const std::vector<state_set> attractors = exhaustive_attractors(net);
  int reduced = 0;
  for (const trap_space_budget& budget :
       {searching_all(256, 32, 1L << 40), searching_all(1, 32, 1L << 40), searching_all(2, 1, 1L << 40),
        searching_all(256, 32, 0), searching_all(256, 32, 200), searching_all(256, 32, 1L << 40, 6),
        trap_space_budget()}) {
    SCOPED_TRACE("budget " + std::to_string(budget.spaces) + " " + std::to_string(budget.children) + " " +
                 std::to_string(budget.search_work) + " " + std::to_string(budget.percolation_work));
    const std::optional<BDD> kept = reduce_by_trap_spaces(start_set, d, budget);
    EXPECT_TRUE(kept);
    if (!kept) continue;
    EXPECT_TRUE(*kept <= start_set);
    reduced += *kept != start_set;
    for (uint32_t s : enc.decode(*kept))
      for (uint32_t t : async_successors(net, s)) EXPECT_TRUE(enc.state(t) <= *kept) << s << " -> " << t;
    for (const state_set& attractor : attractors) {
      if (!(enc.state(attractor.front()) <= start_set)) continue;
      EXPECT_TRUE(enc.states(attractor) <= *kept) << "attractor of state " << attractor.front();
    }
  }
  return reduced;
}

// Checks the reductions of every state and of the closure of some states; returns how many
// dropped states.
int check_network(const boolean_network& net, std::mt19937& rng) {
  encoded_network enc(net);
  const auto functions = std::make_shared<const network_functions>(
      functions_of_form(&enc.manager, *enc.lines, enc.manager.bddOne(), enc.v, enc.pv));
  const dynamics d = private_dynamics(&enc.manager, enc.v, enc.pv, transitions(functions), enc.a);
  state_set every, some;
  for (uint32_t s = 0; s < (1u << net.size()); ++s) {
    every.push_back(s);
    if (rng() % 8 == 0) some.push_back(s);
  }
  return check_reductions(net, enc, d, every) + check_reductions(net, enc, d, closure(net, some));
}

TEST(TrapSpaceReduction, RandomNetworksKeepEveryAttractorInAClosedSet) {
  test_options::use();
  std::mt19937 rng(50);
  int reduced = 0;
  for (int round = 0; round < 80; ++round) {
    SCOPED_TRACE("network " + std::to_string(round));
    reduced += check_network(random_network(3 + round % 5, 3, rng), rng);
  }
  EXPECT_GT(reduced, 300);
}

TEST(TrapSpaceReduction, AttractorsThatMinimalTrapSpacesDoNotSeparate) {
  test_options::use();
  std::mt19937 rng(51);
  const boolean_network outside = attractor_outside_minimal_trap_spaces();
  ASSERT_EQ(exhaustive_attractors(outside), (std::vector<state_set>{{0, 1, 3, 4, 5, 7}, {2}, {6}}));
  EXPECT_EQ(holding_spaces(outside, exhaustive_attractors(outside)), (std::vector<int>{0, 1, 1}));
  check_network(outside, rng);
  const boolean_network sharing = attractors_sharing_a_minimal_trap_space();
  ASSERT_EQ(exhaustive_attractors(sharing), (std::vector<state_set>{{0, 1, 3, 4, 12}, {2, 10, 11, 14}}));
  EXPECT_EQ(minimal_trap_spaces(sharing).size(), 1u);
  EXPECT_EQ(holding_spaces(sharing, exhaustive_attractors(sharing)), (std::vector<int>{1, 1}));
  check_network(sharing, rng);
}

// How many states each budget keeps of every state of `net`, and whether all keep the same set.
struct kept_sets {
  std::vector<double> counts;
  bool same = true;
};
kept_sets keep_all(const boolean_network& net, const std::vector<trap_space_budget>& budgets) {
  encoded_network enc(net);
  const auto functions = std::make_shared<const network_functions>(
      functions_of_form(&enc.manager, *enc.lines, enc.manager.bddOne(), enc.v, enc.pv));
  const dynamics d = private_dynamics(&enc.manager, enc.v, enc.pv, transitions(functions), enc.a);
  kept_sets result;
  std::optional<BDD> first;
  for (const trap_space_budget& budget : budgets) {
    const std::optional<BDD> kept = reduce_by_trap_spaces(enc.all_states(), d, budget);
    EXPECT_TRUE(kept);
    if (!kept) continue;
    result.counts.push_back(static_cast<double>(enc.decode(*kept).size()));
    if (!first) first = kept;
    result.same = result.same && *first == *kept;
  }
  return result;
}

// A free input `s`, a negative loop x1 -> x2 -> x3 -> x1 that `s` switches on, `h, h | x1` and
// `y, x3`: the trap spaces s=0, s=1 and h=1 overlap, and their shares add up past 1.
boolean_network overlapping_children() {
  return {{"s", "x1", "x2", "x3", "h", "y"},
          {{0}, {0, 3}, {1}, {2}, {4, 1}, {3}},
          {{false, true},
           {false, true, false, false},
           {false, true},
           {false, true},
           {false, true, true, true},
           {false, true}}};
}

// No single fixed node leads to a trap space; the pairs n1=1, n3=0 and n2=0, n3=0 lead to the
// fixed point with only n1 on.
boolean_network trap_space_of_two_fixed_nodes() {
  return {{"n0", "n1", "n2", "n3"},
          {{1, 2, 3}, {1, 2, 3}, {1, 2, 3}, {0, 1, 3}},
          {{false, false, false, true, true, false, false, true},
           {true, true, false, false, true, false, false, false},
           {false, false, true, false, false, true, false, false},
           {true, false, false, true, false, false, true, false}}};
}

TEST(TrapSpaceReduction, OverlappingChildrenCountTheirUnionOnce) {
  test_options::use();
  std::mt19937 rng(52);
  const boolean_network net = overlapping_children();
  check_network(net, rng);
  const trap_space_budget open = searching_all(256, 32, 1L << 40);
  trap_space_budget stopping = open;
  stopping.children_share = 1;
  const kept_sets kept = keep_all(net, {open, stopping});
  EXPECT_LT(kept.counts.front(), 64);
  EXPECT_TRUE(kept.same);
}

TEST(TrapSpaceReduction, ChildrenThatTwoFixedNodesLeadTo) {
  test_options::use();
  std::mt19937 rng(53);
  const boolean_network net = trap_space_of_two_fixed_nodes();
  ASSERT_EQ(exhaustive_attractors(net), (std::vector<state_set>{{2}}));
  check_network(net, rng);
  trap_space_budget single_bits = searching_all(256, 32, 1L << 40);
  single_bits.fixed = 1;  // the components give no trap space of one fixed node here
  EXPECT_EQ(keep_all(net, {single_bits}).counts, std::vector<double>{1});
}

// A ring of copies (`n_i, n_{i-1}`, `n0` copying the last): every single fixed node percolates
// around the whole ring to one of its two fixed points. The literals' percolations reuse those
// of the literals they force, so a budget of a few tests per node finds both; percolated one
// by one, each literal would test every node.
TEST(TrapSpaceReduction, RingOfCopiesWithinWorkLinearInItsLength) {
  test_options::use();
  for (int n : {3, 12, 30}) {
    boolean_network ring;
    for (int i = 0; i < n; ++i) {
      ring.names.push_back("n" + std::to_string(i));
      ring.regulators.push_back({(i + n - 1) % n});
      ring.tables.push_back({false, true});
    }
    encoded_network enc(ring);
    const auto functions = std::make_shared<const network_functions>(
        functions_of_form(&enc.manager, *enc.lines, enc.manager.bddOne(), enc.v, enc.pv));
    const dynamics d = private_dynamics(&enc.manager, enc.v, enc.pv, transitions(functions), enc.a);
    const std::optional<BDD> kept =
        reduce_by_trap_spaces(enc.all_states(), d, searching_all(256, 32, 1L << 40, 16L * n));
    ASSERT_TRUE(kept) << n;
    EXPECT_EQ(*kept, enc.states({0, (1u << n) - 1})) << n;
  }
}

TEST(TrapSpaceReduction, NeedsEveryNodesFunction) {
  test_options::use();
  boolean_network net{{"a", "b"}, {{1}, {0}}, {{false, true}, {false, true}}};
  encoded_network enc(net);
  const dynamics by_relation = private_dynamics(&enc.manager, enc.v, enc.pv, enc.moves(), enc.a);
  EXPECT_FALSE(reduce_by_trap_spaces(enc.all_states(), by_relation));
}

}  // namespace
