// The pieces of the temporary target controls' search: the subset generator, the cube cover,
// the verification of a control against an exhaustive held-basin search.
#include "control/target/target_control_search.h"

#include <gtest/gtest.h>

#include <memory>
#include <random>

#include "support/decomposition_fixture.h"
#include "support/held_search.h"
#include "support/model_test_support.h"
#include "support/modular_network.h"
#include "utilities/common/options.h"
#include "utilities/model/domains.h"

using test_networks::boolean_network;
using test_networks::held_nodes;
using test_networks::state_set;

namespace {

// Nodes a to e, none reading another.
const char* const five_nodes = "a, a\nb, b\nc, c\nd, d\ne, e\n";

std::vector<basictype*> node_list() {
  const node_set nodes = network_nodes();
  return {nodes.begin(), nodes.end()};
}

// The positions of a subset's nodes in `items`.
std::vector<int> positions(const node_set& subset, const std::vector<basictype*>& items) {
  std::vector<int> found;
  for (basictype* node : subset)
    found.push_back(static_cast<int>(std::find(items.begin(), items.end(), node) - items.begin()));
  return found;
}

// The cube of the held values over the held nodes.
BDD held_cube(Cudd* manager, const std::vector<BDD>& v, const held_nodes& held) {
  BDD cube = manager->bddOne();
  for (size_t k = 0; k < v.size(); ++k)
    if (held.mask >> k & 1u) cube &= (held.values >> k & 1u) ? v[k] : !v[k];
  return cube;
}

}  // namespace

class TargetControlSearch : public decomposition_fixture {};

// The subsets of each size come in lexicographic order of positions: size 0 gives the one
// empty subset, the full size the one subset of every item.
TEST_F(TargetControlSearch, SubsetsComeInLexicographicOrder) {
  load(five_nodes, control_by_blocks);
  const std::vector<basictype*> items = node_list();
  struct subset_case {
    int n, k;
    std::vector<std::vector<int>> expected;
  };
  const subset_case cases[] = {
      {3, 2, {{0, 1}, {0, 2}, {1, 2}}},
      {4, 2, {{0, 1}, {0, 2}, {0, 3}, {1, 2}, {1, 3}, {2, 3}}},
      {4, 3, {{0, 1, 2}, {0, 1, 3}, {0, 2, 3}, {1, 2, 3}}},
      {3, 0, {{}}},
      {0, 0, {{}}},
      {5, 5, {{0, 1, 2, 3, 4}}},
  };
  for (const subset_case& c : cases) {
    std::vector<node_set> out;
    std::unique_ptr<bool[]> flags(new bool[5]());
    generate_subsets(items, c.n, &out, flags.get(), c.k, 0, 0);
    std::vector<std::vector<int>> found;
    for (const node_set& subset : out) found.push_back(positions(subset, items));
    EXPECT_EQ(found, c.expected) << c.k << " of " << c.n;
  }
}

// Asked for more items than it has, the generator ends the run as a failure.
TEST_F(TargetControlSearch, SubsetsOfMoreItemsThanGivenEndTheRunWithStatusOne) {
  load(five_nodes, control_by_blocks);
  const std::vector<basictype*> items = node_list();
  std::vector<node_set> out;
  bool flags[5] = {};
  EXPECT_STOPS(generate_subsets(items, 2, &out, flags, 3, 0, 0), 1,
               "^Error in generating subsets of size 3 from a set of size 2\\.\n$");
}

// select_subsets keeps the candidates whose nodes' SCCs are exactly the wanted ones; a name
// without an SCC counts as SCC 0.
TEST_F(TargetControlSearch, SelectionByTheSetOfSccs) {
  load(five_nodes, control_by_blocks);
  const std::vector<basictype*> n = node_list();
  const std::vector<node_set> candidates{{n[0]}, {n[0], n[1]}, {n[1], n[2]}, {n[2], n[3]}, {n[4]}};
  const std::map<std::string, int> scc_of{{"a", 1}, {"b", 1}, {"c", 2}, {"d", 0}};
  struct selection_case {
    std::set<int> wanted;
    std::vector<node_set> expected;
  };
  const selection_case cases[] = {
      {{1}, {{n[0]}, {n[0], n[1]}}},
      {{1, 2}, {{n[1], n[2]}}},
      {{0, 2}, {{n[2], n[3]}}},
      {{0}, {{n[4]}}},
      {{3}, {}},
  };
  for (const selection_case& c : cases) EXPECT_EQ(select_subsets(c.wanted, candidates, scc_of), c.expected);
}

// The cover of random sets: disjoint cubes whose union is the set; split_cubes prints them,
// and the empty set has none.
TEST_F(TargetControlSearch, CubeCoverOfRandomSets) {
  load(five_nodes, control_by_blocks);
  std::mt19937 rng(5);
  for (int round = 0; round < 40; ++round) {
    state_set states;
    for (uint32_t s = 0; s < 32; ++s)
      if (rng() % 3 == 0) states.push_back(s);
    const BDD set = encode(states);
    const std::vector<BDD> cubes = compute_cubes(set, &manager());
    BDD all = manager().bddZero();
    for (const BDD& cube : cubes) {
      EXPECT_EQ(cube.GetMinterm().size(), 1u);  // one path: a cube
      EXPECT_TRUE((all & cube).IsZero());
      all |= cube;
    }
    EXPECT_EQ(all, set);
  }
  const BDD two = encode({0b00001, 0b10011});
  std::string expected = "Number of cubes: 2\n";
  const std::vector<BDD> cubes = compute_cubes(two, &manager());
  ASSERT_EQ(cubes.size(), 2u);
  for (size_t i = 0; i < cubes.size(); ++i)
    expected += "cube " + std::to_string(i + 1) + "\n" + captured([&] { cubes[i].PrintMinterm(); });
  EXPECT_EQ(captured([&] { split_cubes(two, &manager()); }), expected);
  EXPECT_EQ(captured([&] { EXPECT_TRUE(split_cubes(manager().bddZero(), &manager()).empty()); }),
            "Number of cubes: 0\n");
}

// For every attractor of random networks and random held values, the verification of the cube
// of those values agrees with the exhaustive held-basin search, silently.
TEST_F(TargetControlSearch, VerificationMatchesExhaustiveSearch) {
  std::mt19937 rng(21);
  int valid = 0, checked = 0;
  for (int round = 0; round < 40; ++round) {
    const boolean_network net = test_networks::mixed_network(round, 8, rng);
    load_network(net, control_by_blocks);
    const uint32_t nodes = (1u << net.size()) - 1;
    for (const BDD& attractor : detect()) {
      const state_set basin = test_networks::exhaustive_strong_basin(net, decode(attractor));
      const BDD basin_bdd = encode(basin);
      for (int trial = 0; trial < 6; ++trial) {
        const held_nodes held{static_cast<uint32_t>(rng()) & nodes, static_cast<uint32_t>(rng()) & nodes};
        const bool expected = test_networks::exhaustive_temporary_control(net, basin, held);
        const BDD control = held_cube(&manager(), v, held);
        EXPECT_EQ(captured([&] {
                    EXPECT_EQ(temporary_control_verification(basin_bdd, control, initial, &v, &pv, &manager(),
                                                             transitions(relation)),
                              expected)
                        << to_bnet(net) << "held " << held.mask << " at " << held.values;
                  }),
                  "");
        valid += expected;
        ++checked;
      }
      EXPECT_FALSE(temporary_control_verification(basin_bdd, manager().bddZero(), initial, &v, &pv,
                                                  &manager(), transitions(relation)));
    }
  }
  EXPECT_GT(valid, checked / 10);
  EXPECT_LT(valid, checked * 9 / 10);
}

// The verification's report: its findings from verbosity 1 on, the sets from verbosity 5 on
// or under the debug switch. On a => b, b => b with target a=1, b=1: holding a=1 is a
// temporary control that the basin {11} alone does not give.
TEST_F(TargetControlSearch, VerificationReport) {
  load("a, a\nb, a | b\n", control_by_blocks);
  const BDD target = v[0] & v[1];
  const BDD basin = encode(test_networks::exhaustive_strong_basin(
      {{"a", "b"}, {{0}, {0, 1}}, {{false, true}, {false, true, true, true}}}, {0b11}));
  ASSERT_EQ(basin, v[0]);  // a=1 settles in 11
  const BDD held = v[0] & !v[1];
  const auto minterms = [](const BDD& set) { return captured([&] { set.PrintMinterm(); }); };
  struct report_case {
    int verbosity;
    bool debug;
    BDD control;
    std::string expected;
  };
  const std::string instantaneous =
      "The control is an instantaneous control.\nThe control is a temporary control: true\n";
  const report_case cases[] = {
      {0, false, target, ""},
      {1, false, target, instantaneous},
      {1, false, !v[0], "The control is a temporary control: false\n"},
      {0, true, held, "The control is an instantaneous control.\nThe control is a temporary control: true\n"},
      {5, false, target,
       "the strong basin of the target is:\n" + minterms(basin) + "pertBDD - strong basin\n" +
           minterms(manager().bddZero()) + instantaneous},
      {0, true, !v[1],
       "strong basin remain 1\n" + minterms(v[0] & !v[1]) + "new basin 1\n" + minterms(v[0] & !v[1]) +
           "pertBDD - new strong basin\n" + minterms((!v[0]) & !v[1]) +
           "The control is a temporary control: false\n"},
  };
  for (const report_case& c : cases) {
    options["verbosity"] = c.verbosity;
    control_debug = c.debug;
    EXPECT_EQ(captured([&] {
                temporary_control_verification(basin, c.control, initial, &v, &pv, &manager(),
                                               transitions(relation), true);
              }),
              c.expected)
        << "verbosity " << c.verbosity << (c.debug ? " debug" : "");
  }
}
