// The reach of each attractor of a run and the strong basins read off it, against an exhaustive
// search of random networks.
#include "control/basins/attractor_reach.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "support/decomposition_fixture.h"
#include "support/random_network.h"
#include "utilities/detection/reduction/closure_reduction.h"

using test_networks::boolean_network;
using test_networks::state_set;

class AttractorReach : public decomposition_fixture {
 protected:
  // The variables from the top level down.
  std::vector<int> variable_order() {
    std::vector<int> order;
    for (int level = 0; level < manager().ReadSize(); ++level) order.push_back(manager().ReadInvPerm(level));
    return order;
  }
  attractor_list encoded(const std::vector<state_set>& attractors) {
    attractor_list sets;
    for (const state_set& attractor : attractors) sets.push_back(encode(attractor));
    return sets;
  }
};

// Every reach is the set of states that reach its attractor, and every strong basin the set of
// states that reach its attractor and no other, whether the basin is asked for first (one search
// within its own reach), after every reach (the union of the others), or within a closed set of
// initial states smaller than the whole space; the same when the trap set given is that of a
// smaller closed set (the attractors themselves, as a detection within trap spaces leaves it),
// which the reach widens over the whole space.
TEST_F(AttractorReach, RandomNetworksMatchExhaustiveSearch) {
  std::mt19937 rng(70);
  int several = 0;
  for (int round = 0; round < 400; ++round) {
    const boolean_network net =
        with_ordered_names(test_networks::random_network(2 + static_cast<int>(rng() % 7), 2, rng));
    load_network(net, {"-compositional", "2", "-basin"});
    ASSERT_FALSE(HasFatalFailure());
    const std::vector<state_set> attractors = test_networks::exhaustive_attractors(net);
    const std::vector<state_set> weak = test_networks::exhaustive_weak_basins(net, attractors);
    const std::vector<state_set> strong = test_networks::exhaustive_strong_basins(net, attractors);
    attractor_list sets;
    for (const state_set& attractor : attractors) sets.push_back(encode(attractor));
    const size_t first = rng() % sets.size();
    SCOPED_TRACE(test_networks::to_bnet(net) + "first asked " + std::to_string(first + 1));
    several += sets.size() > 1 ? 1 : 0;
    BDD bottom = manager().bddZero();
    for (const BDD& attractor : sets) bottom |= attractor;
    attractor_reach basin_first(network(), manager().bddOne(), sets);
    attractor_reach reach_first(network(), manager().bddOne(), sets);
    attractor_reach widened(network(), manager().bddOne(), sets, reduce_closure(network(), bottom));
    EXPECT_EQ(decode(basin_first.strong_basin(first)), strong[first]) << "asked first";
    EXPECT_EQ(decode(widened.strong_basin(first)), strong[first]) << "widened, asked first";
    for (size_t k = 0; k < sets.size(); ++k) {
      EXPECT_EQ(decode(reach_first.reach(k)), weak[k]) << k + 1;
      EXPECT_EQ(decode(widened.region(k)), weak[k]) << "widened, " << k + 1;
    }
    const std::vector<BDD> basins = reach_first.strong_basins();
    const std::vector<BDD> widened_basins = widened.strong_basins();
    for (size_t k = 0; k < sets.size(); ++k) {
      EXPECT_EQ(decode(reach_first.strong_basin(k)), strong[k]) << k + 1;
      EXPECT_EQ(decode(basins[k]), strong[k]) << k + 1;
      EXPECT_EQ(decode(widened_basins[k]), strong[k]) << "widened, " << k + 1;
    }
    // Within the states that reach the first attractor (a set no move leaves backwards, so its
    // complement is closed), the basins of the attractors there.
    const BDD others = manager().bddOne() & !encode(weak[first]);
    if (!others.IsZero()) {
      attractor_list inside;
      std::vector<size_t> kept;
      for (size_t k = 0; k < sets.size(); ++k)
        if (sets[k] <= others) {
          inside.push_back(sets[k]);
          kept.push_back(k);
        }
      attractor_reach narrowed(network(), others, inside);
      for (size_t j = 0; j < inside.size(); ++j) {
        EXPECT_EQ(decode(narrowed.reach(j)), decode(encode(weak[kept[j]]) & others))
            << "within, " << kept[j] + 1;
        EXPECT_EQ(decode(narrowed.strong_basin(j)), decode(encode(strong[kept[j]]) & others))
            << "within, " << kept[j] + 1;
      }
    }
    unload();
  }
  // Most of the cases above have several attractors.
  EXPECT_GT(several, 50);
}

// A list that leaves out a bottom component of the closure: each strong basin is still the set
// of states whose every run can go on to its attractor (none of which reaches the one left out),
// and each reach the states that reach its attractor.
TEST_F(AttractorReach, AttractorsLeftOutMatchExhaustiveSearch) {
  std::mt19937 rng(71);
  int checked = 0;
  for (int round = 0; round < 300; ++round) {
    const boolean_network net =
        with_ordered_names(test_networks::random_network(2 + static_cast<int>(rng() % 6), 2, rng));
    load_network(net, {"-compositional", "2", "-basin"});
    ASSERT_FALSE(HasFatalFailure());
    const std::vector<state_set> attractors = test_networks::exhaustive_attractors(net);
    if (attractors.size() < 2) {
      unload();
      continue;
    }
    ++checked;
    const std::vector<state_set> weak = test_networks::exhaustive_weak_basins(net, attractors);
    const std::vector<state_set> strong = test_networks::exhaustive_strong_basins(net, attractors);
    const size_t left_out = rng() % attractors.size();
    SCOPED_TRACE(test_networks::to_bnet(net) + "left out " + std::to_string(left_out + 1));
    attractor_list sets;
    std::vector<size_t> kept;
    for (size_t k = 0; k < attractors.size(); ++k)
      if (k != left_out) {
        sets.push_back(encode(attractors[k]));
        kept.push_back(k);
      }
    attractor_reach reach(network(), manager().bddOne(), sets);
    const std::vector<BDD> basins = reach.strong_basins();
    for (size_t j = 0; j < sets.size(); ++j) {
      EXPECT_EQ(decode(reach.reach(j)), weak[kept[j]]) << kept[j] + 1;
      EXPECT_EQ(decode(basins[j]), strong[kept[j]]) << kept[j] + 1;
    }
    unload();
  }
  EXPECT_GT(checked, 50);
}

// The roads of a strong basin raced in turns of little work, so that each search stops and
// resumes many times and any road may end first: every basin, asked for first or after every
// reach, is still the set of states that reach its attractor and no other. With plain searches
// of almost no work, every reach goes through the trap set and its widening, each of those
// searches stopped and resumed too, and is still the set of states that reach its attractor.
TEST_F(AttractorReach, RacedBasinsInShortTurnsMatchExhaustiveSearch) {
  std::mt19937 rng(72);
  for (const long first_turn : {1L, 8L, 64L}) {
    for (int round = 0; round < 120; ++round) {
      const long plain_work = round % 2 == 0 ? plain_search_work : 1;
      const boolean_network net =
          with_ordered_names(test_networks::random_network(3 + static_cast<int>(rng() % 6), 2, rng));
      load_network(net, {"-compositional", "2", "-basin"});
      ASSERT_FALSE(HasFatalFailure());
      const std::vector<state_set> attractors = test_networks::exhaustive_attractors(net);
      const std::vector<state_set> weak = test_networks::exhaustive_weak_basins(net, attractors);
      const std::vector<state_set> strong = test_networks::exhaustive_strong_basins(net, attractors);
      attractor_list sets;
      for (const state_set& attractor : attractors) sets.push_back(encode(attractor));
      SCOPED_TRACE(test_networks::to_bnet(net) + "first turn " + std::to_string(first_turn) +
                   ", plain work " + std::to_string(plain_work));
      attractor_reach raced(network(), manager().bddOne(), sets, std::nullopt, {}, first_turn, plain_work);
      for (size_t k = 0; k < sets.size(); ++k) EXPECT_EQ(decode(raced.strong_basin(k)), strong[k]) << k + 1;
      for (size_t k = 0; k < sets.size(); ++k) EXPECT_EQ(decode(raced.reach(k)), weak[k]) << k + 1;
      unload();
    }
  }
}

// While the plan asks for every reach, the order is not fitted to the reaches that plain searches
// found: an order fitted to one reach can make the searches of the others within a trap set, when
// one outgrows its work, far longer. Either way the basins are those of an exhaustive search.
TEST_F(AttractorReach, PlainSearchesKeepTheVariableOrderWhileEveryReachIsAsked) {
  std::mt19937 rng(72);
  for (int round = 0; round < 40; ++round) {
    const boolean_network net =
        with_ordered_names(test_networks::random_network(4 + static_cast<int>(rng() % 5), 2, rng));
    load_network(net, {"-compositional", "2", "-basin"});
    ASSERT_FALSE(HasFatalFailure());
    manager().AutodynEnable(CUDD_REORDER_SIFT);
    const std::vector<state_set> attractors = test_networks::exhaustive_attractors(net);
    const std::vector<state_set> strong = test_networks::exhaustive_strong_basins(net, attractors);
    SCOPED_TRACE(test_networks::to_bnet(net));
    const attractor_list sets = encoded(attractors);
    const std::vector<int> before = variable_order();
    const size_t target = static_cast<size_t>(rng() % sets.size());
    const bool every = round % 2 == 0;
    reach_plan plan{{target}, false, false};
    if (every) {
      plan.targets.clear();
      for (size_t k = 0; k < sets.size(); ++k) plan.targets.push_back(k);
      plan.basins = true;
    }
    attractor_reach reach(network(), manager().bddOne(), sets, std::nullopt, plan);
    const std::vector<BDD> basins = every ? reach.strong_basins() : std::vector<BDD>{};
    if (!every) reach.reach(target);
    if (every) {
      EXPECT_EQ(variable_order(), before);
      for (size_t k = 0; k < sets.size(); ++k) EXPECT_EQ(decode(basins[k]), strong[k]) << k + 1;
    } else {
      EXPECT_EQ(decode(reach.strong_basin(target)), strong[target]) << "single " << target + 1;
    }
    unload();
  }
}

// A plan that keeps the order: once the reach of its target (and its strong basin, when the plan
// asks for it) is found, no later reach or basin moves a variable, and every set is still that of
// an exhaustive search.
TEST_F(AttractorReach, PlanThatKeepsTheOrderKeepsItOnceItsSetsAreFound) {
  std::mt19937 rng(73);
  for (int round = 0; round < 40; ++round) {
    const boolean_network net =
        with_ordered_names(test_networks::random_network(4 + static_cast<int>(rng() % 5), 2, rng));
    load_network(net, {"-compositional", "2", "-basin"});
    ASSERT_FALSE(HasFatalFailure());
    manager().AutodynEnable(CUDD_REORDER_SIFT);
    const std::vector<state_set> attractors = test_networks::exhaustive_attractors(net);
    const std::vector<state_set> weak = test_networks::exhaustive_weak_basins(net, attractors);
    const std::vector<state_set> strong = test_networks::exhaustive_strong_basins(net, attractors);
    SCOPED_TRACE(test_networks::to_bnet(net));
    const attractor_list sets = encoded(attractors);
    const size_t target = static_cast<size_t>(rng() % sets.size());
    attractor_reach reach(network(), manager().bddOne(), sets, std::nullopt,
                          {{target}, round % 2 == 0, true});
    reach.find_planned();
    const std::vector<int> before = variable_order();
    for (size_t k = 0; k < sets.size(); ++k) {
      EXPECT_EQ(decode(reach.reach(k)), weak[k]) << k + 1;
      EXPECT_EQ(decode(reach.strong_basin(k)), strong[k]) << k + 1;
    }
    EXPECT_EQ(variable_order(), before);
    unload();
  }
}
