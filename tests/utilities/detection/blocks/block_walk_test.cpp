// The join of the blocks' attractor lists: the lists of undriven blocks joined in pairs give the
// list that joining them one by one gives.
#include "utilities/detection/blocks/block_walk.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <random>

#include "support/encoding_fixture.h"

namespace {

// A list of one to three distinct non-empty sets over the bits `from` to `to`.
attractor_list random_list(encoding_fixture& fixture, int from, int to, std::mt19937& rng) {
  attractor_list list;
  for (int n = 1 + static_cast<int>(rng() % 3); static_cast<int>(list.size()) < n;) {
    BDD set = fixture.manager().bddOne();
    for (int bit = from; bit < to; ++bit)
      if (rng() % 2) set &= rng() % 2 ? fixture.v()[bit] : !fixture.v()[bit];
    if (std::find(list.begin(), list.end(), set) == list.end()) list.push_back(set);
  }
  return list;
}

}  // namespace

TEST(JoinedAttractors, UndrivenListsJoinedInPairsAsOneByOne) {
  encoding_fixture fixture(12);
  std::mt19937 rng(5);
  for (int round = 0; round < 40; ++round) {
    // Blocks of two bits each, in walk order; some driven by the block before them, whose
    // second bit is their driver.
    attractor_list one_by_one{fixture.manager().bddOne()};
    joined_attractors joined(fixture.manager().bddOne());
    const auto bits = std::make_shared<const state_bits>(fixture.v(), fixture.pv());
    std::vector<state_space> drivers;
    const int blocks = 1 + static_cast<int>(rng() % 6);
    for (int b = 0; b < blocks; ++b) {
      const bool driven = b > 0 && rng() % 3 == 0;
      const attractor_list list = random_list(fixture, driven ? 2 * b - 1 : 2 * b, 2 * b + 2, rng);
      drivers.push_back(state_space{{}, {}, {}, bits, {2 * b - 1}});  // the frame of that one bit
      const state_space* between = driven ? &drivers.back() : nullptr;
      one_by_one = join_block(one_by_one, list, between);
      joined.add(list, between);
      if (rng() % 4 == 0) EXPECT_EQ(joined.all(), one_by_one);
    }
    EXPECT_EQ(joined.all(), one_by_one);
  }
}
