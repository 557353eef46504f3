// The blocks a block-wise detection searches, as a value, against the decomposition tables as
// the run narrows and reorders them once the detection is done.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "support/decomposition_fixture.h"
#include "support/random_network.h"
#include "utilities/common/options.h"
#include "utilities/decomposition/decomposition.h"
#include "utilities/decomposition/decomposition_queries.h"
#include "utilities/decomposition/decomposition_tables.h"

using test_networks::boolean_network;
using test_networks::state_set;

namespace {

// The two sets of blocks agree block by block: order, relations and ancestors.
void expect_same_blocks(const decomposition& searched, const decomposition& read) {
  ASSERT_EQ(searched.size(), read.size());
  EXPECT_EQ(searched.order(), read.order());
  for (int b : read.order()) {
    SCOPED_TRACE("block " + std::to_string(b));
    const decomposition_block &mine = searched.at(b), &theirs = read.at(b);
    EXPECT_TRUE(mine.relation == theirs.relation);
    EXPECT_TRUE(mine.so_far == theirs.so_far);
    EXPECT_TRUE(mine.stays == theirs.stays);
    EXPECT_EQ(searched.ancestors(b), read.ancestors(b));
    ASSERT_EQ(mine.with_ancestors.has_value(), theirs.with_ancestors.has_value());
    if (mine.with_ancestors) {
      EXPECT_EQ(mine.with_ancestors->confining, theirs.with_ancestors->confining);
    }
  }
}

}  // namespace

class SearchedBlocks : public decomposition_fixture {
 protected:
  // A random set of the network's states: none, all, a random cube or any set.
  BDD random_states(int nodes, std::mt19937& rng) {
    const uint32_t count = 1u << nodes;
    state_set states;
    const int kind = static_cast<int>(rng() % 4);
    const uint32_t fixed = rng() % count, free = rng() % count;
    for (uint32_t s = 0; s < count; ++s) {
      const bool in = kind == 1 || (kind == 2 && (s & ~free) == (fixed & ~free)) || (kind == 3 && rng() % 2);
      if (in) states.push_back(s);
    }
    return encode(states);
  }
};

// Narrowed in the value, the blocks are those the tables give once the run has narrowed them to
// the same states: the relation of every block, the relation encoded up to it (networks whose
// blocks have several parents), and the rest untouched.
TEST_F(SearchedBlocks, AreTheBlocksOfTheTablesNarrowedAfterwards) {
  std::mt19937 rng(59);
  for (int round = 0; round < 60; ++round) {
    const int nodes = 2 + round % 5;
    const boolean_network net = test_networks::random_network(nodes, 2, rng);
    SCOPED_TRACE(test_networks::to_bnet(net));
    load_network(net, {"-compositional", "2"});
    const BDD within = random_states(nodes, rng);
    const std::shared_ptr<const network_blocks> searched =
        network_blocks_of(&manager(), v, pv)->as_searched(within);
    EXPECT_TRUE(searched->narrowed_to() && *searched->narrowed_to() == within);
    EXPECT_FALSE(searched->reordered());
    project_in_st_2_scc(within, &v, &manager());
    const decomposition read = decomposition::plain(v, pv);
    expect_same_blocks(searched->sccs(), read);
    // Each block's ancestors as the tables' query lists them.
    for (int b : read.order()) {
      std::vector<int> ancestors;
      get_parent_sccs(b, &ancestors);
      EXPECT_EQ(read.ancestors(b), ancestors) << "block " << b;
    }
    EXPECT_EQ(network_blocks::scc_count(), read.size());
  }
}

// With -newtoporder, the blocks follow the order given, each one's ancestors listed in it, and
// the change is announced at verbosity 1; without a set to narrow to, the relations stay.
TEST_F(SearchedBlocks, FollowTheOrderGivenOnTheCommandLine) {
  // Two independent roots and the node both drive: either root may come first.
  const std::string bnet = "a, a\nb, b\nc, a & b\n";
  load(bnet);
  const decomposition read = decomposition::plain(v, pv);
  std::vector<int> swapped = *top_order;
  ASSERT_EQ(swapped.size(), 3u);
  std::swap(swapped[0], swapped[1]);
  unload();
  load(bnet,
       {"-compositional", "2", "-v", "1", "-newtoporder",
        std::to_string(swapped[0]) + "," + std::to_string(swapped[1]) + "," + std::to_string(swapped[2])});
  testing::internal::CaptureStdout();
  const std::shared_ptr<const network_blocks> searched =
      network_blocks_of(&manager(), v, pv)->as_searched(std::nullopt);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "Manually adjust topological order!\n");
  EXPECT_TRUE(searched->reordered());
  EXPECT_FALSE(searched->narrowed_to());
  const decomposition& blocks = searched->sccs();
  EXPECT_EQ(blocks.order(), swapped);
  EXPECT_EQ(blocks.ancestors(swapped[2]), (std::vector<int>{swapped[0], swapped[1]}));
  EXPECT_EQ(read.ancestors(swapped[2]), (std::vector<int>{swapped[1], swapped[0]}));
  for (int b : swapped) EXPECT_TRUE(blocks.at(b).relation == read.at(b).relation);
}
