#include "control/common/driver_nodes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bitset>
#include <functional>
#include <map>
#include <memory>
#include <numeric>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "support/loaded_model.h"
#include "utilities/common/bdd_utilities.h"
#include "utilities/encoding/variable_order.h"
#include "support/run_options.h"
#include "utilities/model/basic_agent.h"
#include "utilities/model/domains.h"

using test_models::loaded_model;

namespace {

constexpr int nodes = 6;

// Nodes n0..n5 of a bnet network: node k is state bit k.
std::string six_nodes() {
  std::string text = "targets, factors\n";
  for (int k = 0; k < nodes; ++k) text += "n" + std::to_string(k) + ", n" + std::to_string(k) + "\n";
  return text;
}

int distance(uint32_t a, uint32_t b) { return static_cast<int>(std::bitset<32>(a ^ b).count()); }

std::vector<std::string> names(const node_set& set) {
  std::vector<std::string> result;
  for (basictype* node : set) result.push_back(node->get_name());
  return result;
}

// Node names of the set bits of a mask, in bit order.
std::vector<std::string> names(uint32_t mask) {
  std::vector<std::string> result;
  for (int k = 0; k < nodes; ++k)
    if (mask >> k & 1) result.push_back("n" + std::to_string(k));
  return result;
}

class DriverNodes : public ::testing::Test {
 protected:
  void SetUp() override {
    test_options::use({"-q"});
    model = std::make_unique<loaded_model>("net.bnet", six_nodes());
    v = model->state_vars;
  }
  void TearDown() override {
    v.clear();
    model.reset();
  }

  // Uses the current-state variables 0..n-1 for the bits, as the plain order numbers them.
  void use_plain_order() {
    for (int k = 0; k < nodes; ++k) v[k] = model->manager->bddVar(k);
  }

  BDD state(uint32_t s) const {
    BDD cube = model->manager->bddOne();
    for (int k = 0; k < nodes; ++k) cube &= (s >> k & 1) ? v[k] : ~v[k];
    return cube;
  }
  BDD set(const std::vector<uint32_t>& states) const {
    BDD result = model->manager->bddZero();
    for (uint32_t s : states) result |= state(s);
    return result;
  }
  std::vector<uint32_t> states_of(const BDD& set) const {
    std::vector<uint32_t> result;
    for (uint32_t s = 0; s < (1u << nodes); ++s)
      if (!(set & state(s)).IsZero()) result.push_back(s);
    return result;
  }
  // A non-empty random set; a low density gives distant sets.
  std::vector<uint32_t> random_set(std::mt19937& rng) const {
    std::bernoulli_distribution keep(std::uniform_real_distribution<double>(0.02, 0.4)(rng));
    std::vector<uint32_t> states;
    for (uint32_t s = 0; s < (1u << nodes); ++s)
      if (keep(rng)) states.push_back(s);
    if (states.empty()) states.push_back(rng() % (1u << nodes));
    return states;
  }
  static int set_distance(uint32_t state, const std::vector<uint32_t>& set) {
    int best = nodes + 1;
    for (uint32_t s : set) best = std::min(best, distance(state, s));
    return best;
  }
  // Whether the set is one cube: its states are every assignment of the bits it leaves free.
  bool is_cube(const BDD& set) const {
    const std::vector<uint32_t> states = states_of(set);
    if (states.empty()) return false;
    uint32_t fixed_ones = ~0u, fixed_zeros = ~0u;
    for (uint32_t s : states) fixed_ones &= s, fixed_zeros &= ~s;
    const int fixed =
        static_cast<int>(std::bitset<nodes>((fixed_ones | fixed_zeros) & ((1u << nodes) - 1)).count());
    return states.size() == (1u << (nodes - fixed));
  }

  // Calls check(trial, region, source, minimal distance, region states at that distance) on
  // random pairs of sets, with the bits numbered as in both variable orders.
  template <typename F>
  void on_random_pairs(F check) {
    for (bool plain_order : {false, true}) {
      if (plain_order) use_plain_order();
      std::mt19937 rng(plain_order ? 11 : 7);
      for (int trial = 0; trial < 150; ++trial) {
        const std::vector<uint32_t> region = random_set(rng), source = random_set(rng);
        int best = nodes + 1;
        for (uint32_t r : region) best = std::min(best, set_distance(r, source));
        std::vector<uint32_t> closest;
        for (uint32_t r : region)
          if (set_distance(r, source) == best) closest.push_back(r);
        check(trial, region, source, best, closest);
      }
    }
  }

  std::unique_ptr<loaded_model> model;
  std::vector<BDD> v;
};

}  // namespace

// Against brute force over random pairs of sets, with the bits numbered as in both variable
// orders: one alternative per control (its drivers and the values they are switched to) that
// moves some source state into a region state at the minimal distance, every closest source
// state counting; its states are exactly the closest region states that the control reaches
// from a source state, as many drivers as that distance. Together they cover the closest states.
// A set that is not one cube joins cubes that set the drivers alike; a state that source states
// reach through other drivers lies in one alternative per set of drivers.
TEST_F(DriverNodes, EveryControlOfTheClosestStatesIsOneAlternative) {
  int joined = 0, shared = 0;
  on_random_pairs([&](int trial, const std::vector<uint32_t>& region, const std::vector<uint32_t>& source,
                      int best, const std::vector<uint32_t>& closest) {
    int d = -7;
    const std::vector<control_alternative> alternatives =
        compute_driver_nodes_all(model->manager, set(region), set(source), &v, &d);
    ASSERT_EQ(d, best) << trial;
    using control = std::pair<uint32_t, uint32_t>;  // (drivers, their values)
    std::map<control, std::vector<uint32_t>> expected, found;
    for (uint32_t x : closest)
      for (uint32_t s : source)
        if (distance(x, s) == best) expected[{x ^ s, x & (x ^ s)}].push_back(x);
    BDD covered = model->manager->bddZero();
    for (const control_alternative& alternative : alternatives) {
      const BDD& states = alternative.first;
      joined += !is_cube(states);
      shared += !(states & covered).IsZero();
      covered |= states;
      ASSERT_EQ(static_cast<int>(alternative.second.size()), best) << trial;
      uint32_t flip = 0;
      for (basictype* node : alternative.second) flip |= 1u << node->get_index_begin();
      const std::vector<uint32_t> reached = states_of(states);
      ASSERT_FALSE(reached.empty()) << trial;
      EXPECT_TRUE(found.emplace(control{flip, reached.front() & flip}, reached).second)
          << trial << " repeats a control";
    }
    EXPECT_EQ(found, expected) << trial;
    EXPECT_EQ(states_of(covered), closest) << trial;
  });
  EXPECT_GT(joined, 5);
  EXPECT_GT(shared, 5);
}

namespace {

// The key of a state in the declared order (n0 first, false before true): its bits reversed.
uint32_t declared_key(uint32_t state) {
  uint32_t key = 0;
  for (int k = 0; k < nodes; ++k) key |= (state >> k & 1u) << (nodes - 1 - k);
  return key;
}

}  // namespace

// Whatever order the variables are in when the search runs, equally distant alternatives come
// by their first states in the declared order, those that share it by their drivers, and the
// closest states listed one by one come by the declared order.
TEST_F(DriverNodes, AlternativesComeInTheDeclaredOrderOfTheirFirstStates) {
  record_declared_order(model->manager);
  std::mt19937 rng(5);
  std::vector<int> order(static_cast<size_t>(model->manager->ReadSize()));
  std::iota(order.begin(), order.end(), 0);
  for (int trial = 0; trial < 100; ++trial) {
    const std::vector<uint32_t> region = random_set(rng), source = random_set(rng);
    std::shuffle(order.begin(), order.end(), rng);
    model->manager->ShuffleHeap(order.data());
    int d = -1;
    std::vector<std::pair<uint32_t, std::vector<std::string>>> firsts;
    for (const control_alternative& alternative :
         compute_driver_nodes_all(model->manager, set(region), set(source), &v, &d)) {
      uint32_t first = ~0u;
      for (uint32_t s : states_of(alternative.first)) first = std::min(first, declared_key(s));
      firsts.emplace_back(first, names(alternative.second));
    }
    EXPECT_TRUE(std::adjacent_find(firsts.begin(), firsts.end(), std::greater_equal<>()) == firsts.end())
        << trial;
    std::vector<BDD> states;
    std::vector<node_set> drivers;
    compute_driver_nodes_all(model->manager, set(region), set(source), &v, &d, &states, &drivers, 0);
    std::vector<uint32_t> listed;
    for (const BDD& state : states) listed.push_back(declared_key(states_of(state).front()));
    EXPECT_TRUE(std::is_sorted(listed.begin(), listed.end())) << trial;
  }
}

// Whatever order the variables are in, the closest cube is the one the declared order picks:
// among the region's states at the minimal distance, the one that keeps the values of the
// source's first state (in the declared order) on the earliest bits, grown a bit at a time in
// that order while every state of the cube stays among them; and the drivers follow it.
TEST_F(DriverNodes, ClosestCubeIsChosenByTheDeclaredOrder) {
  record_declared_order(model->manager);
  std::mt19937 rng(45);
  std::vector<int> order(static_cast<size_t>(model->manager->ReadSize()));
  std::iota(order.begin(), order.end(), 0);
  int grown = 0;
  for (int trial = 0; trial < 150; ++trial) {
    const std::vector<uint32_t> region = random_set(rng);
    std::vector<uint32_t> source = random_set(rng);
    if (trial % 2) source.resize(1);
    int best = nodes + 1;
    for (uint32_t r : region) best = std::min(best, set_distance(r, source));
    std::vector<bool> closest(1u << nodes, false);
    for (uint32_t r : region) closest[r] = set_distance(r, source) == best;
    // Bit k is the k-th variable declared; the source's first state takes false where it can.
    uint32_t first = ~0u;
    for (uint32_t s : source) first = std::min(first, declared_key(s));
    uint32_t state = 0, fixed = 0;
    for (int k = 0; k < nodes; ++k) {
      const uint32_t bit = 1u << k, kept = declared_key(first) & bit;
      bool keeps = false;
      for (uint32_t x = 0; x < (1u << nodes); ++x)
        keeps |= closest[x] && (x & fixed) == state && (x & bit) == kept;
      state |= keeps ? kept : kept ^ bit;
      fixed |= bit;
    }
    for (int k = 0; k < nodes; ++k) {
      const uint32_t free = ~fixed | 1u << k;
      bool inside = true;
      for (uint32_t x = 0; x < (1u << nodes); ++x) inside &= (x & ~free) != (state & ~free) || closest[x];
      if (inside) fixed &= ~(1u << k);
    }
    std::vector<uint32_t> expected;
    for (uint32_t x = 0; x < (1u << nodes); ++x)
      if ((x & fixed) == (state & fixed)) expected.push_back(x);
    grown += expected.size() > 1;
    std::shuffle(order.begin(), order.end(), rng);
    model->manager->ShuffleHeap(order.data());
    BDD cube = model->manager->bddOne();
    const node_set drivers = compute_driver_nodes(model->manager, set(region), set(source), &cube, &v, 0);
    EXPECT_EQ(states_of(cube), expected) << trial;
    uint32_t leaving = 0;
    for (uint32_t s : source) leaving |= (s ^ state) & fixed;
    EXPECT_EQ(names(drivers), names(leaving)) << trial;
  }
  EXPECT_GT(grown, 10);
}

// Against brute force: the closest cube lies in the region at the minimal distance, and the
// drivers are the bits it fixes on which some source state has the other value (so a source
// meeting the region can still need drivers). The library form lists each closest state
// with the bits on which some source state differs from it.
TEST_F(DriverNodes, DriversAreTheFixedBitsTheSourceLeaves) {
  on_random_pairs([&](int trial, const std::vector<uint32_t>& region, const std::vector<uint32_t>& source,
                      int best, const std::vector<uint32_t>& closest) {
    BDD cube = model->manager->bddOne();
    const node_set drivers = compute_driver_nodes(model->manager, set(region), set(source), &cube, &v, 0);
    ASSERT_TRUE(is_cube(cube) && cube.Leq(set(region))) << trial;
    const std::vector<uint32_t> cube_states = states_of(cube);
    uint32_t ones = ~0u, zeros = ~0u, expected = 0;
    for (uint32_t c : cube_states) {
      EXPECT_EQ(set_distance(c, source), best) << trial;
      ones &= c, zeros &= ~c;
    }
    for (uint32_t s : source) expected |= (ones & ~s) | (zeros & s);
    EXPECT_EQ(names(drivers), names(expected & ((1u << nodes) - 1))) << trial;
    EXPECT_EQ(names(compute_driver_nodes(model->manager, set(region), set(source), &v, 0)), names(drivers));

    int d = -7;
    std::vector<BDD> states;
    std::vector<node_set> state_drivers;
    compute_driver_nodes_all(model->manager, set(region), set(source), &v, &d, &states, &state_drivers, 0);
    EXPECT_EQ(d, best);
    ASSERT_EQ(states.size(), state_drivers.size());
    std::vector<uint32_t> listed;
    for (size_t i = 0; i < states.size(); ++i) {
      const std::vector<uint32_t> one = states_of(states[i]);
      ASSERT_EQ(one.size(), 1u);
      uint32_t differ = 0;
      for (uint32_t s : source) differ |= s ^ one[0];
      EXPECT_EQ(names(state_drivers[i]), names(differ)) << trial;
      listed.push_back(one[0]);
    }
    std::sort(listed.begin(), listed.end());
    EXPECT_EQ(listed, closest) << trial;
  });
}

// Within a block: against brute force over random sets, the states listed are the block parts
// (over the block's bits, the others free) of the region's closest states, and the drivers of
// each are the candidate nodes of the block on which some source state differs from it; a
// candidate outside the block's bits is never a driver.
TEST_F(DriverNodes, BlockDriversAreTheCandidatesInTheBlockThatDiffer) {
  const std::vector<int> block = {0, 1, 2};
  const uint32_t block_mask = 0b111;
  std::vector<BDD> block_vars, outside;
  for (int k = 0; k < nodes; ++k) (k < 3 ? block_vars : outside).push_back(v[k]);
  node_set candidates;  // n1, n2 of the block and n3 outside it
  for (basictype* node : network_nodes())
    if (node->get_index_begin() >= 1 && node->get_index_begin() <= 3) candidates.insert(node);
  std::mt19937 rng(5);
  for (int trial = 0; trial < 150; ++trial) {
    const BDD region = Exists(model->manager, &outside, set(random_set(rng)));
    const std::vector<uint32_t> source = random_set(rng);
    int best = nodes + 1;
    for (uint32_t r : states_of(region)) best = std::min(best, set_distance(r, source));
    std::vector<uint32_t> closest_parts;  // block parts of the closest region states
    for (uint32_t r : states_of(region))
      if (set_distance(r, source) == best) closest_parts.push_back(r & block_mask);
    std::sort(closest_parts.begin(), closest_parts.end());
    closest_parts.erase(std::unique(closest_parts.begin(), closest_parts.end()), closest_parts.end());

    int d = -7;
    std::vector<BDD> states;
    std::vector<node_set> drivers;
    compute_driver_nodes_all_block(model->manager, region, set(source), &v, &block_vars, candidates, &d,
                                   &states, &drivers, 0);
    EXPECT_EQ(d, best) << trial;
    ASSERT_EQ(states.size(), drivers.size());
    std::vector<uint32_t> listed;
    for (size_t i = 0; i < states.size(); ++i) {
      const std::vector<uint32_t> covered = states_of(states[i]);
      ASSERT_EQ(covered.size(), 1u << (nodes - block.size())) << trial;  // the outside bits free
      const uint32_t part = covered[0] & block_mask;
      uint32_t differ = 0;
      for (uint32_t s : source) differ |= (s ^ part) & 0b110;  // the candidates n1, n2
      EXPECT_EQ(names(drivers[i]), names(differ)) << trial;
      listed.push_back(part);
    }
    std::sort(listed.begin(), listed.end());
    EXPECT_EQ(listed, closest_parts) << trial;
  }
}

TEST_F(DriverNodes, SaveNodeLinesAtTraceOneAndEmptySets) {
  // n0 is fixed by the region and takes both values in the source; n2 differs everywhere.
  const BDD region = set({0b101});
  const BDD source = set({0b000, 0b001});
  for (int trace : {0, 1}) {
    testing::internal::CaptureStdout();
    const node_set drivers = compute_driver_nodes(model->manager, region, source, &v, trace);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              trace ? "Save node n0 as a driver_node. \nSave node n2 as a driver_node. \n" : "");
    EXPECT_EQ(names(drivers), (std::vector<std::string>{"n0", "n2"}));
  }
  const BDD none = model->manager->bddZero();
  int d = 0;
  EXPECT_TRUE(compute_driver_nodes(model->manager, none, source, &v, 0).empty());
  EXPECT_TRUE(compute_driver_nodes(model->manager, region, none, &v, 0).empty());
  EXPECT_TRUE(compute_driver_nodes_all(model->manager, none, source, &v, &d).empty());
  EXPECT_EQ(d, -1);
  EXPECT_TRUE(compute_driver_nodes_all(model->manager, region, none, &v, &d).empty());
}

namespace {

// An environment with a Boolean e (bit 0), and a network M with a Boolean x (bit 1) and an
// enumeration c of three values on bits 2 and 3: halving support indices would name e, x
// or nothing where c is meant. A change of c is one change, whatever bits it flips; e is no
// node of the network, so no control changes it.
const std::string wide_nodes =
    "Agent Environment\n  Vars:\n    e: boolean;\n  end Vars\n  Actions = {go};\n"
    "  Protocol:\n    Other: {go};\n  end Protocol\n  Evolution:\n    e=true if e=false;\n"
    "  end Evolution\nend Agent\n"
    "Agent M\n  Vars:\n    x: boolean;\n    c: {red, green, blue};\n  end Vars\n"
    "  Actions = {a};\n  Protocol:\n    Other: {a};\n  end Protocol\n"
    "  Evolution:\n    x=true if x=false;\n  end Evolution\nend Agent\n"
    "InitStates\n  M.x=true;\nend InitStates\n";

}  // namespace

TEST(DriverNodesOfWideNodes, NamesComeFromTheBitRanges) {
  test_options::use({"-q"});
  loaded_model model("wide.tovl", wide_nodes);
  std::vector<BDD>& v = model.state_vars;
  auto state = [&](bool e, bool x, int c) {
    return (e ? v[0] : ~v[0]) & (x ? v[1] : ~v[1]) & ((c & 2) ? v[2] : ~v[2]) & ((c & 1) ? v[3] : ~v[3]);
  };
  struct case_t {
    BDD source, region;
    int distance;
    std::vector<std::string> drivers;
  };
  // Distance -1: no region state keeps the source's e, so there is no control.
  const std::vector<case_t> cases = {
      {state(false, false, 0), state(false, false, 1), 1, {"c"}},
      {state(false, true, 2), state(false, false, 1), 2, {"x", "c"}},
      {state(false, true, 2), state(true, true, 2), -1, {}},
      {state(false, false, 0), state(true, false, 1), -1, {}},
      {state(false, true, 2), state(true, true, 2) | state(false, false, 1), 2, {"x", "c"}},
  };
  for (const case_t& c : cases) {
    BDD cube = model.manager->bddOne();
    EXPECT_EQ(names(compute_driver_nodes(model.manager, c.region, c.source, &cube, &v, 0)), c.drivers);
    EXPECT_EQ(cube.IsZero(), c.distance < 0);
    int d = 0;
    const std::vector<control_alternative> all =
        compute_driver_nodes_all(model.manager, c.region, c.source, &v, &d);
    EXPECT_EQ(d, c.distance);
    ASSERT_EQ(all.size(), c.distance < 0 ? 0u : 1u);
    if (!all.empty()) EXPECT_EQ(names(all[0].second), c.drivers);
  }
}

namespace {

// An environment with a Boolean e (bit 0); a network M with a Boolean x (bit 1), an integer n
// of four values (bits 2 and 3) and an enumeration c of three values (bits 4 and 5).
const std::string mixed_widths =
    "Agent Environment\n  Vars:\n    e: boolean;\n  end Vars\n  Actions = {go};\n"
    "  Protocol:\n    Other: {go};\n  end Protocol\n  Evolution:\n    e=true if e=false;\n"
    "  end Evolution\nend Agent\n"
    "Agent M\n  Vars:\n    x: boolean;\n    n: 0 .. 3;\n    c: {red, green, blue};\n  end Vars\n"
    "  Actions = {a};\n  Protocol:\n    Other: {a};\n  end Protocol\n"
    "  Evolution:\n    x=true if x=false;\n  end Evolution\nend Agent\n"
    "InitStates\n  M.x=true;\nend InitStates\n";

class DriverNodesOfMixedWidths : public ::testing::Test {
 protected:
  static constexpr int bits = 6;

  void SetUp() override {
    test_options::use({"-q"});
    model = std::make_unique<loaded_model>("mixed.tovl", mixed_widths);
    v = model->state_vars;
    for (int a : {0, 1})
      for (basictype* variable : *model->agent(a)->get_vec_vars()) {
        uint32_t mask = 0;
        for (int bit = variable->get_index_begin(); bit <= variable->get_index_end(); ++bit)
          mask |= 1u << bit;
        masks[variable->get_name()] = mask;
      }
  }
  void TearDown() override {
    v.clear();
    model.reset();
  }

  BDD state(uint32_t s) const {
    BDD cube = model->manager->bddOne();
    for (int k = 0; k < bits; ++k) cube &= (s >> k & 1) ? v[k] : ~v[k];
    return cube;
  }
  BDD set(const std::vector<uint32_t>& states) const {
    BDD result = model->manager->bddZero();
    for (uint32_t s : states) result |= state(s);
    return result;
  }
  std::vector<uint32_t> states_of(const BDD& set) const {
    std::vector<uint32_t> result;
    for (uint32_t s = 0; s < (1u << bits); ++s)
      if (!(set & state(s)).IsZero()) result.push_back(s);
    return result;
  }
  // The names of the variables in which two states differ, sorted.
  std::vector<std::string> differing(uint32_t a, uint32_t b) const {
    std::vector<std::string> names;
    for (const auto& [name, mask] : masks)
      if ((a ^ b) & mask) names.push_back(name);
    return names;
  }
  // The number of variables a control changes to go from a to b; out of reach (bits + 1) when
  // they differ in the Environment's e, which no control changes.
  int distance(uint32_t a, uint32_t b) const {
    if ((a ^ b) & masks.at("e")) return bits + 1;
    return static_cast<int>(differing(a, b).size());
  }
  int set_distance(uint32_t state, const std::vector<uint32_t>& set) const {
    int best = bits + 1;
    for (uint32_t s : set) best = std::min(best, distance(state, s));
    return best;
  }
  std::vector<uint32_t> random_set(std::mt19937& rng) const {
    std::bernoulli_distribution keep(std::uniform_real_distribution<double>(0.01, 0.2)(rng));
    std::vector<uint32_t> states;
    for (uint32_t s = 0; s < (1u << bits); ++s)
      if (keep(rng)) states.push_back(s);
    if (states.empty()) states.push_back(rng() % (1u << bits));
    return states;
  }

  std::unique_ptr<loaded_model> model;
  std::vector<BDD> v;
  std::map<std::string, uint32_t> masks;  // variable name -> its state bits
};

std::vector<std::string> sorted_names(const node_set& set) {
  std::vector<std::string> result = names(set);
  std::sort(result.begin(), result.end());
  return result;
}

}  // namespace

// Against brute force over random pairs of sets, one of them often a single state: the
// distance counts the variables in which two states differ, states that differ from every
// source state in the Environment's e being out of reach. One alternative per control (its
// drivers and the values they are switched to) that moves some source state into a region state
// at that distance, every closest source state counting: its states are exactly the closest
// region states the control reaches from a source state, so a state that source states reach
// through other variables lies in one alternative per set of drivers. The single closest cube
// lies among those states, and its drivers are the network variables on which some source state
// takes a value it lacks.
TEST_F(DriverNodesOfMixedWidths, DistanceCountsVariablesNotBits) {
  std::mt19937 rng(33);
  int wide = 0, out_of_reach = 0, shared = 0;
  for (int trial = 0; trial < 300; ++trial) {
    const std::vector<uint32_t> region = random_set(rng);
    std::vector<uint32_t> source = random_set(rng);
    if (trial % 2) source.resize(1);
    int best = bits + 1;
    for (uint32_t r : region) best = std::min(best, set_distance(r, source));
    std::vector<uint32_t> closest;
    for (uint32_t r : region)
      if (set_distance(r, source) == best) closest.push_back(r);

    int d = -7;
    const std::vector<control_alternative> alternatives =
        compute_driver_nodes_all(model->manager, set(region), set(source), &v, &d);
    BDD cube = model->manager->bddOne();
    const node_set closest_drivers =
        compute_driver_nodes(model->manager, set(region), set(source), &cube, &v, 0);
    if (best > bits) {
      ++out_of_reach;
      EXPECT_EQ(d, -1) << trial;
      EXPECT_TRUE(alternatives.empty()) << trial;
      EXPECT_TRUE(cube.IsZero() && closest_drivers.empty()) << trial;
      continue;
    }
    ASSERT_EQ(d, best) << trial;
    auto driver_bits = [&](const std::vector<std::string>& drivers) {
      uint32_t mask = 0;
      for (const std::string& name : drivers) mask |= masks.at(name);
      return mask;
    };
    using control = std::pair<std::vector<std::string>, uint32_t>;  // (drivers, their values)
    std::map<control, std::vector<uint32_t>> reachable, found;
    for (uint32_t x : closest)
      for (uint32_t s : source)
        if (distance(s, x) == best) {
          std::vector<uint32_t>& states = reachable[{differing(s, x), x & driver_bits(differing(s, x))}];
          if (states.empty() || states.back() != x) states.push_back(x);
        }
    BDD covered = model->manager->bddZero();
    for (const control_alternative& alternative : alternatives) {
      shared += !(alternative.first & covered).IsZero();
      covered |= alternative.first;
      const std::vector<std::string> drivers = sorted_names(alternative.second);
      const std::vector<uint32_t> reached = states_of(alternative.first);
      ASSERT_FALSE(reached.empty()) << trial;
      EXPECT_TRUE(found.emplace(control{drivers, reached.front() & driver_bits(drivers)}, reached).second)
          << trial << " repeats a control";
      for (const std::string& name : drivers) wide += name == "n" || name == "c";
    }
    EXPECT_EQ(found, reachable) << trial;
    EXPECT_EQ(states_of(covered), closest) << trial;

    const std::vector<uint32_t> cube_states = states_of(cube);
    ASSERT_FALSE(cube_states.empty()) << trial;
    std::vector<std::string> expected;
    for (const char* name : {"c", "n", "x"}) {
      bool leaves = false;
      for (uint32_t s : source) {
        bool inside = false;
        for (uint32_t c : cube_states) inside = inside || !((s ^ c) & masks[name]);
        leaves = leaves || !inside;
      }
      if (leaves) expected.push_back(name);
    }
    for (uint32_t c : cube_states) EXPECT_EQ(set_distance(c, source), best) << trial;
    EXPECT_EQ(sorted_names(closest_drivers), expected) << trial;
  }
  EXPECT_GT(wide, 50);
  EXPECT_GT(out_of_reach, 10);
  EXPECT_GT(shared, 5);
}

// Against brute force over random pairs of sets: the source part of each alternative is a
// non-empty part of the source; each of its states reaches a state of the alternative, and
// each state of the alternative is reached from one of them, by changing exactly the
// alternative's drivers, as many as the distance.
TEST_F(DriverNodesOfMixedWidths, SourcePartsReachTheirCubesByTheirDrivers) {
  std::mt19937 rng(34);
  int parts = 0;
  for (int trial = 0; trial < 200; ++trial) {
    const std::vector<uint32_t> region = random_set(rng), source = random_set(rng);
    int d = -1;
    for (const control_alternative& alternative :
         compute_driver_nodes_all(model->manager, set(region), set(source), &v, &d)) {
      const BDD part = closest_source_part(set(source), alternative, v);
      ASSERT_FALSE(part.IsZero()) << trial;
      EXPECT_TRUE(part.Leq(set(source))) << trial;
      const std::vector<std::string> drivers = sorted_names(alternative.second);
      EXPECT_EQ(static_cast<int>(drivers.size()), d) << trial;
      const std::vector<uint32_t> froms = states_of(part), tos = states_of(alternative.first);
      auto moves = [&](uint32_t from, uint32_t to) { return differing(from, to) == drivers; };
      for (uint32_t from : froms)
        EXPECT_TRUE(std::any_of(tos.begin(), tos.end(), [&](uint32_t to) { return moves(from, to); }))
            << trial;
      for (uint32_t to : tos)
        EXPECT_TRUE(std::any_of(froms.begin(), froms.end(), [&](uint32_t from) { return moves(from, to); }))
            << trial;
      ++parts;
    }
  }
  EXPECT_GT(parts, 100);
}
