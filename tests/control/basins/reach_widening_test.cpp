// The nested trap spaces around an attractor, the spaces of other attractors that leave it out,
// and the widening through them, against an exhaustive search of random networks.
#include "control/basins/reach_widening.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "support/decomposition_fixture.h"
#include "support/private_dynamics.h"
#include "support/random_network.h"
#include "utilities/detection/search/move_search.h"
#include "utilities/encoding/network_functions.h"

using test_networks::boolean_network;
using test_networks::state_set;

class ReachWidening : public decomposition_fixture {};

// For every attractor: each nested space holds it, lies inside the one before and no move leaves
// it; no state of the other attractors' spaces that leave it out reaches it; and the widening
// from the attractor, at both strides, finds exactly the states that reach it.
TEST_F(ReachWidening, RandomNetworksMatchExhaustiveSearch) {
  std::mt19937 rng(63);
  int nested = 0, left_out = 0;
  for (int round = 0; round < 1000; ++round) {
    const boolean_network net =
        with_ordered_names(test_networks::random_network(2 + static_cast<int>(rng() % 7), 2, rng));
    if (std::any_of(net.tables.begin(), net.tables.end(), test_networks::is_constant)) continue;
    load_network(net, {"-compositional", "2", "-basin"});
    ASSERT_FALSE(HasFatalFailure());
    const network_functions functions =
        functions_of_form(&manager(), *network().moves.lines(), manager().bddOne(), v, pv);
    const dynamics d = private_dynamics(&manager(), v, pv,
                                        transitions(std::make_shared<const network_functions>(functions)));
    const std::vector<state_set> attractors = test_networks::exhaustive_attractors(net);
    const std::vector<state_set> reaching_sets = test_networks::exhaustive_weak_basins(net, attractors);
    std::vector<BDD> sets;
    std::vector<std::vector<BDD>> spaces;
    for (const state_set& attractor : attractors) {
      sets.push_back(encode(attractor));
      spaces.push_back(nested_trap_spaces(&manager(), functions, sets.back()));
    }
    for (size_t k = 0; k < attractors.size(); ++k) {
      SCOPED_TRACE(test_networks::to_bnet(net) + "attractor " + std::to_string(k + 1));
      BDD outer = manager().bddOne();
      for (const BDD& space : spaces[k]) {
        ++nested;
        EXPECT_TRUE(sets[k] <= space && space < outer);
        outer = space;
        const state_set inside = decode(space);
        for (uint32_t state : inside)
          for (uint32_t next : test_networks::async_successors(net, state))
            EXPECT_TRUE(std::binary_search(inside.begin(), inside.end(), next)) << state << " -> " << next;
      }
      const BDD excluded = unreaching_spaces(&manager(), spaces, sets, k, static_cast<size_t>(net.size()));
      left_out += excluded.IsZero() ? 0 : 1;
      for (uint32_t state : decode(excluded))
        EXPECT_FALSE(std::binary_search(reaching_sets[k].begin(), reaching_sets[k].end(), state)) << state;
      EXPECT_EQ(decode(reaching(d, sets[k], manager().bddOne()) | sets[k]), reaching_sets[k]) << "plain";
      for (size_t stride : {size_t{1}, size_t{16}})
        EXPECT_EQ(decode(widened_reach(d, sets[k], spaces[k], manager().bddOne() & !excluded, stride)),
                  reaching_sets[k])
            << "stride " << stride;
    }
    unload();
  }
  // The cases above hold nested spaces and spaces left out.
  EXPECT_GT(nested, 100);
  EXPECT_GT(left_out, 5);
}

// A bounded search stopped early keeps only states that reach the set, and one given the work
// ends with the states every search finds.
TEST_F(ReachWidening, SearchWithinWorkStopsWithPartOfTheStates) {
  std::mt19937 rng(7);
  for (int round = 0; round < 20; ++round) {
    const boolean_network net = with_ordered_names(test_networks::random_network(8, 3, rng));
    if (std::any_of(net.tables.begin(), net.tables.end(), test_networks::is_constant)) continue;
    load_network(net, {"-compositional", "2", "-basin"});
    ASSERT_FALSE(HasFatalFailure());
    const dynamics d =
        private_dynamics(&manager(), v, pv,
                         transitions(std::make_shared<const network_functions>(functions_of_form(
                             &manager(), *network().moves.lines(), manager().bddOne(), v, pv))));
    const std::vector<state_set> attractors = test_networks::exhaustive_attractors(net);
    const BDD target = encode(attractors.front());
    const BDD whole = reaching(d, target, manager().bddOne()) | target;
    BDD found = target;
    EXPECT_TRUE(reaching_within_work(d, found, manager().bddOne(), 1L << 30));
    EXPECT_EQ(found, whole);
    BDD part = target;
    reaching_within_work(d, part, manager().bddOne(), 0);
    EXPECT_TRUE(target <= part && part <= whole);
    unload();
  }
}

// The trap space around a set, against the smallest subcube that holds the set and that no move
// leaves (the subcubes no move leaves are closed under intersection): every subcube of random
// networks, around single states, pairs of states and random sets.
TEST_F(ReachWidening, TrapSpaceAroundIsTheSmallestHoldingTheSet) {
  std::mt19937 rng(29);
  int narrower = 0;
  for (int round = 0; round < 200; ++round) {
    const boolean_network net =
        with_ordered_names(test_networks::random_network(2 + static_cast<int>(rng() % 5), 2, rng));
    load_network(net, {"-compositional", "2", "-basin"});
    ASSERT_FALSE(HasFatalFailure());
    const network_functions functions =
        functions_of_form(&manager(), *network().moves.lines(), manager().bddOne(), v, pv);
    const uint32_t states = 1u << net.size();
    // Per subcube (the bits it fixes, their values), whether no move leaves it.
    auto inside = [](uint32_t s, uint32_t fixed, uint32_t values) { return (s & fixed) == (values & fixed); };
    std::vector<std::pair<uint32_t, uint32_t>> traps;
    for (uint32_t fixed = 0; fixed < states; ++fixed)
      for (uint32_t values = 0; values < states; ++values) {
        if ((values & ~fixed) != 0) continue;
        bool closed = true;
        for (uint32_t s = 0; s < states && closed; ++s)
          if (inside(s, fixed, values))
            for (uint32_t next : test_networks::async_successors(net, s))
              closed = closed && inside(next, fixed, values);
        if (closed) traps.emplace_back(fixed, values);
      }
    const uint32_t first = static_cast<uint32_t>(rng()) % states;
    state_set random;
    for (uint32_t s = 0; s < states; ++s)
      if (rng() % 4 == 0) random.push_back(s);
    for (const state_set& set : {state_set{first}, state_set{first, first ^ 1u}, random}) {
      if (set.empty()) continue;
      uint32_t fixed = 0, values = set.front();
      for (const auto& [trap_fixed, trap_values] : traps)
        if (std::all_of(set.begin(), set.end(),
                        [&](uint32_t s) { return inside(s, trap_fixed, trap_values); }))
          fixed |= trap_fixed;
      state_set expected;
      for (uint32_t s = 0; s < states; ++s)
        if (inside(s, fixed, values)) expected.push_back(s);
      narrower += expected.size() < states ? 1 : 0;
      EXPECT_EQ(decode(trap_space_around(functions, encode(set))), expected)
          << test_networks::to_bnet(net) << "around " << set.front() << " of " << set.size();
    }
    unload();
  }
  // Most sets have a trap space smaller than the whole space.
  EXPECT_GT(narrower, 200);
}
