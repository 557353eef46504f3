// Bottom components carried between the regions that free inputs cut, against the exhaustive
// bottom components of small random networks: whatever is carried into a region is a bottom
// component of it, made of states of the room given, each once; and when the other nodes read
// no input, every region holds the others' components, carried over.
#include "utilities/detection/bottom_components/carried_component.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <random>

#include "support/network_relation.h"

using namespace test_networks;

namespace {

constexpr int inputs = 3;

// The free inputs n0 to n2, each reading itself alone and keeping its value, then `others`
// nodes, each reading up to three nodes through a random table; with `read_inputs` false those
// read no input.
boolean_network under_inputs(int others, bool read_inputs, std::mt19937& rng) {
  boolean_network net;
  const int n = inputs + others;
  for (int i = 0; i < n; ++i) net.names.push_back("n" + std::to_string(i));
  for (int i = 0; i < inputs; ++i) {
    net.regulators.push_back({i});
    net.tables.push_back({false, true});
  }
  const int lowest = read_inputs ? 0 : inputs;
  for (int i = inputs; i < n; ++i) {
    std::vector<int> read{i};
    for (int r = 0; r < 2; ++r)
      read.push_back(lowest + static_cast<int>(rng() % static_cast<unsigned>(n - lowest)));
    std::sort(read.begin(), read.end());
    read.erase(std::unique(read.begin(), read.end()), read.end());
    std::vector<bool> table(size_t{1} << read.size());
    for (size_t row = 0; row < table.size(); ++row) table[row] = rng() % 2 == 1;
    net.regulators.push_back(read);
    net.tables.push_back(table);
  }
  return net;
}

// The input values of a state.
uint32_t region_of(uint32_t state) { return state & ((1u << inputs) - 1); }

TEST(CarriedComponents, AreTheBottomComponentsOfTheRegionsTheyAreCarriedInto) {
  int carried_when_read = 0, left_when_read = 0;
  for (unsigned seed = 1; seed <= 24; ++seed) {
    std::mt19937 rng(seed);
    const bool read_inputs = seed % 3 != 0;
    const boolean_network net = under_inputs(3 + static_cast<int>(seed % 3), read_inputs, rng);
    const std::vector<state_set> attractors = exhaustive_attractors(net);
    encoded_network enc(net);
    const auto functions = std::make_shared<const network_functions>(
        functions_of_form(&enc.manager, *enc.lines, enc.manager.bddOne(), enc.v, enc.pv));
    const std::vector<BDD> unchanged(enc.v.begin(), enc.v.begin() + inputs);
    for (uint32_t to = 0; to < (1u << inputs); ++to) {
      // Only the components of the other regions are known.
      carried_components known(&enc.manager, functions, unchanged);
      std::vector<state_set> own;
      for (const state_set& a : attractors) {
        if (region_of(a.front()) == to)
          own.push_back(a);
        else
          known.add(enc.states(a));
      }
      BDD region = enc.manager.bddOne();
      for (int i = 0; i < inputs; ++i) region &= (to >> i) & 1 ? enc.v[i] : !enc.v[i];
      std::vector<state_set> carried = decode_all(enc, known.into(region, enc.all_states()));
      const std::string where = "seed " + std::to_string(seed) + " region " + std::to_string(to);
      EXPECT_TRUE(std::adjacent_find(carried.begin(), carried.end()) == carried.end()) << where;
      for (const state_set& c : carried)
        EXPECT_TRUE(std::find(own.begin(), own.end(), c) != own.end()) << where;
      if (!read_inputs) {
        EXPECT_EQ(carried, own) << where;
      } else {
        carried_when_read += static_cast<int>(carried.size());
        left_when_read += static_cast<int>(own.size() - carried.size());
      }
      // What the room leaves out is never carried; the rest is carried as before.
      if (own.empty()) continue;
      std::vector<state_set> rest = carried;
      rest.erase(std::remove(rest.begin(), rest.end(), own.front()), rest.end());
      EXPECT_EQ(decode_all(enc, known.into(region, !enc.states(own.front()))), rest) << where;
    }
  }
  // Where the nodes read the inputs, some components carry and some do not.
  EXPECT_GT(carried_when_read, 0);
  EXPECT_GT(left_when_read, 0);
}

}  // namespace
