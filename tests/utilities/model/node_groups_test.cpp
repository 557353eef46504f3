/*
 * Checks two ways of cutting blocks of nodes into groups of at most k nodes. random_sub_blocks
 * lets a group run on across block ends, while sub_blocks_of_sccs starts a new group at each
 * block. The fixture gives node i the state bit i, so of() builds sets from node numbers and
 * numbers() reads groups back through that bit. Each case appends to outputs that already hold
 * {5}. A group size of zero must end the process with status 1.
 */
#include "utilities/model/node_groups.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "utilities/model/domains.h"

namespace {

// Boolean nodes n0, n1, ... on state bits 0, 1, ...
class NodeGroups : public ::testing::Test {
 protected:
  // The names live behind unique_ptr so that the string each basictype is given stays in place
  // while the names vector grows.
  void SetUp() override {
    for (int i = 0; i < 6; ++i) {
      names.push_back(std::make_unique<std::string>("n" + std::to_string(i)));
      nodes.push_back(std::make_unique<basictype>(names.back().get()));
      nodes.back()->set_index_begin(i);
      nodes.back()->set_index_end(i);
    }
  }
  node_set of(std::vector<int> members) {
    node_set set;
    for (int i : members) set.insert(nodes[i].get());
    return set;
  }
  // The groups as lists of node numbers.
  std::vector<std::vector<int>> numbers(const std::vector<node_set>& groups) {
    std::vector<std::vector<int>> result;
    for (const node_set& group : groups) {
      std::vector<int> members;
      for (basictype* node : group) members.push_back(node->get_index_begin());
      result.push_back(members);
    }
    return result;
  }

  std::vector<std::unique_ptr<std::string>> names;
  std::vector<std::unique_ptr<basictype>> nodes;
};

}  // namespace

// For blocks {0,1,2},{3,4} and k=2, across packs 0,1 | 2,3 | 4, while within restarts at the
// second block and gives 0,1 | 2 | 3,4. An empty block adds no group.
TEST_F(NodeGroups, CutsAcrossOrWithinBlocks) {
  struct case_ {
    std::vector<std::vector<int>> blocks;
    unsigned int k;
    std::vector<std::vector<int>> across;  // random_sub_blocks
    std::vector<std::vector<int>> within;  // sub_blocks_of_sccs
  } cases[] = {
      {{{0, 1, 2}, {3, 4}}, 2, {{0, 1}, {2, 3}, {4}}, {{0, 1}, {2}, {3, 4}}},
      {{{0, 1, 2}, {3, 4}}, 1, {{0}, {1}, {2}, {3}, {4}}, {{0}, {1}, {2}, {3}, {4}}},
      {{{0, 1, 2}, {3, 4}}, 7, {{0, 1, 2, 3, 4}}, {{0, 1, 2}, {3, 4}}},
      {{{0, 1, 2, 3}}, 2, {{0, 1}, {2, 3}}, {{0, 1}, {2, 3}}},
      // A node in two blocks that falls twice into one group makes it smaller.
      {{{0, 1}, {1, 2}}, 3, {{0, 1}, {2}}, {{0, 1}, {1, 2}}},
      {{}, 2, {}, {}},
      {{{}, {5}}, 2, {{5}}, {{5}}},
  };
  for (const auto& c : cases) {
    std::vector<node_set> sets;
    for (const auto& block : c.blocks) sets.push_back(of(block));
    // Pointers are taken only once sets is complete, because a later push_back could move the sets
    // they point at.
    std::vector<node_set*> pointers;
    for (node_set& set : sets) pointers.push_back(&set);
    // Both outputs start with the group {5}, which must stay in front: the functions append after
    // what is already there.
    std::vector<node_set> across{of({5})}, within{of({5})};
    random_sub_blocks(c.k, &pointers, &across);
    sub_blocks_of_sccs(c.k, &pointers, &within);
    std::vector<std::vector<int>> expected_across{{5}}, expected_within{{5}};
    expected_across.insert(expected_across.end(), c.across.begin(), c.across.end());
    expected_within.insert(expected_within.end(), c.within.begin(), c.within.end());
    EXPECT_EQ(numbers(across), expected_across);
    EXPECT_EQ(numbers(within), expected_within);
  }
}

TEST_F(NodeGroups, AGroupSizeOfZeroEndsTheRunInsteadOfLoopingForEver) {
  std::vector<node_set> sets{of({0, 1})};
  std::vector<node_set*> pointers{&sets[0]};
  std::vector<node_set> out;
  // EXPECT_EXIT runs each call in a child process, and the empty pattern accepts any stderr
  // output.
  EXPECT_EXIT(random_sub_blocks(0, &pointers, &out), ::testing::ExitedWithCode(1), "");
  EXPECT_EXIT(sub_blocks_of_sccs(0, &pointers, &out), ::testing::ExitedWithCode(1), "");
}
