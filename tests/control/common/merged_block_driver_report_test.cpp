// The driver-node report over merged blocks and its variable lists, on small networks read,
// decomposed and grouped in-process, against an exhaustive search of each block's part.
#include "control/common/merged_block_driver_report.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bitset>
#include <random>
#include <set>
#include <sstream>

#include "control/basins/attractor_basins.h"
#include "control/prescribed/basin_entries.h"
#include "control/prescribed/merged_report_entries.h"
#include "support/bnet_reader.h"
#include "support/decomposition_fixture.h"
#include "support/merge_groupings.h"
#include "support/modular_network.h"
#include "utilities/decomposition/decomposition_setup.h"
#include "utilities/decomposition/decomposition_tables.h"
#include "utilities/model/domains.h"
#include "utilities/model/globals.h"

using test_networks::boolean_network;
using test_networks::state_set;

namespace {

// The distinct parts of the states on the bits of `mask`.
std::set<uint32_t> parts(const state_set& states, uint32_t mask) {
  std::set<uint32_t> result;
  for (uint32_t s : states) result.insert(s & mask);
  return result;
}

int distance(uint32_t a, uint32_t b) { return static_cast<int>(std::bitset<32>(a ^ b).count()); }

// What the report says about one merged block.
struct block_report {
  bool no_perturbation = false;
  std::multiset<std::string> driver_lines;  // one per solution
};

// The reports of the blocks, by block, from the "Start to process scc" lines on.
std::vector<block_report> read_blocks(const std::string& out) {
  std::vector<block_report> blocks;
  std::istringstream in(out);
  for (std::string line; std::getline(in, line);) {
    if (line.rfind("++++++++++++++++++ Start to process scc ", 0) == 0) blocks.emplace_back();
    if (blocks.empty()) continue;
    if (line == "In this scc, no node needs to be perturbed.") blocks.back().no_perturbation = true;
    if (line == "driver nodes" && std::getline(in, line)) blocks.back().driver_lines.insert(line);
  }
  return blocks;
}

}  // namespace

class MergedBlockDriverReport : public decomposition_fixture {
 protected:
  std::string report(const attractor_list& found, const std::vector<BDD>& basins) {
    testing::internal::CaptureStdout();
    full_control_merge(initial, &v, &pv, &manager(), &relation, found, basins, merge_groups);
    return testing::internal::GetCapturedStdout();
  }

  // The expected report of block g: no perturbation where the parts meet; otherwise, per
  // closest basin part, the names of the block's nodes on which some source part differs.
  block_report expected_block(const state_set& basin, const state_set& source, uint32_t mask) {
    block_report expected;
    const std::set<uint32_t> target_parts = parts(basin, mask), source_parts = parts(source, mask);
    int best = 64;
    for (uint32_t t : target_parts)
      for (uint32_t s : source_parts) best = std::min(best, distance(t, s));
    if (best == 0) {
      expected.no_perturbation = true;
      return expected;
    }
    for (uint32_t t : target_parts) {
      int nearest = 64;
      for (uint32_t s : source_parts) nearest = std::min(nearest, distance(t, s));
      if (nearest != best) continue;
      uint32_t differ = 0;
      for (uint32_t s : source_parts) differ |= s ^ t;
      std::string line;
      for (int k = 0; k < states_count; ++k)
        if (differ >> k & 1u) line += std::string("n") + static_cast<char>('a' + k) + " ";
      expected.driver_lines.insert(line);
    }
    return expected;
  }
};

// On networks with at least four attractors, under several groupings: for the fourth attractor
// and the second basin, each merged block reports no perturbation where the two parts meet,
// and otherwise one solution per closest basin part with the block's nodes to change.
TEST_F(MergedBlockDriverReport, BlocksMatchExhaustiveSearch) {
  std::vector<boolean_network> nets;
  nets.push_back(test_networks::read_bnet(folder.write("truth.bnet", "na, na\nnb, nb\nnc, na | nb\n")));
  std::mt19937 rng(41);
  while (nets.size() < 6) {
    const boolean_network net = with_ordered_names(
        test_networks::modular_network(static_cast<test_networks::module_shape>(nets.size() % 4), 9, rng));
    if (test_networks::exhaustive_attractors(net).size() >= 4) nets.push_back(net);
  }
  int solutions = 0, untouched = 0;
  for (const boolean_network& net : nets) {
    const std::string bnet = test_networks::to_bnet(net);
    SCOPED_TRACE(bnet);
    for_each_grouping(bnet, {"-compositional", "2", "-control", "OI"}, [&](const std::string& text) {
      const attractor_list found = detect();
      ASSERT_GE(found.size(), 4u);
      testing::internal::CaptureStdout();
      const std::vector<BDD> basins = compute_basins_bts_merge(initial, &v, &pv, &protocols, &manager(),
                                                               found, transitions(relation), merge_groups);
      testing::internal::GetCapturedStdout();
      const std::vector<block_report> blocks = read_blocks(report(found, basins));
      const std::vector<uint32_t> masks = test_merges::merged_block_masks();
      ASSERT_EQ(blocks.size(), merge_groups->size());
      for (size_t g = 0; g < blocks.size(); ++g) {
        const block_report expected = expected_block(decode(basins[1]), decode(found[3]), masks[g]);
        EXPECT_EQ(blocks[g].no_perturbation, expected.no_perturbation) << text << "block " << g;
        EXPECT_EQ(blocks[g].driver_lines, expected.driver_lines) << text << "block " << g;
        solutions += static_cast<int>(expected.driver_lines.size());
        untouched += expected.no_perturbation;
      }
    });
  }
  EXPECT_GT(solutions, 5);
  EXPECT_GT(untouched, 5);
}

// The text of the report: a block with a solution, and one whose parts meet.
TEST_F(MergedBlockDriverReport, ReportText) {
  // SCC 0 is nc, SCCs 1 and 2 the roots na and nb; the fixed points 000, 110, 101, 111 (nc nb na).
  load("na, na\nnb, nb\nnc, na | nb\n", {"-compositional", "2", "-control", "OI", "-merge", "groups.txt"},
       "[1, 2]\n[0]\n");
  const attractor_list found = detect();
  ASSERT_EQ(found.size(), 4u);
  auto row = [](const std::string& bits) {
    return bits + std::string(2 * max_bits - bits.size(), '-') + "  1\n";
  };
  const std::string rule = "++++++++++++++++++";
  const std::string expected =
      rule + " Start to process scc 0 " + rule + "\n\nprojection of the basin\n" + row("1-0-") +
      "projection of the source\n" + row("1-1-") + "\nSolutions:\nsolution 0\n" + row("1-0-") +
      "driver nodes\nnb \n\n" + rule + " Finish processing scc 0 " + rule + " \n\n" + rule +
      " Start to process scc 1 " + rule + "\n\nprojection of the basin\n" + row("----1-") +
      "projection of the source\n" + row("----1-") + "In this scc, no node needs to be perturbed.\n\n" +
      rule + " Finish processing scc 1 " + rule + " \n\n";
  EXPECT_EQ(report(found, {found[0], found[2]}), expected);
}

// Reading past the attractor or basin list, or groups that do not match the merged blocks,
// give a message and no report.
TEST_F(MergedBlockDriverReport, RefusesWhatItCannotRead) {
  load("na, na\nnb, nb\nnc, na | nb\n", {"-compositional", "2", "-control", "OI", "-merge", "groups.txt"},
       "[1, 2]\n[0]\n");
  const attractor_list found = detect();
  ASSERT_EQ(found.size(), 4u);
  const std::string too_few =
      "Error: the merged-block driver report needs at least 4 attractors and 2 basins.\n";
  EXPECT_EQ(report({found[0], found[1], found[2]}, {found[0], found[1]}), too_few);
  EXPECT_EQ(report(found, {found[0]}), too_few);
  std::vector<std::vector<int>> groups = *merge_groups;
  merge_groups->push_back({0});
  EXPECT_EQ(report(found, found), "Error: the merge groups do not match the merged blocks.\n");
  *merge_groups = {{1, 2}, {7}};
  EXPECT_EQ(report(found, found), "Error: the merge groups name a component that does not exist.\n");
  *merge_groups = groups;
}

// Each merged block's lists hold the variables of its own SCCs, in listed order, and those of
// every other group; an SCC number outside the tables adds nothing.
TEST_F(MergedBlockDriverReport, VariableListsOfEachGroup) {
  load("na, na\nnb, nb\nnc, na | nb\n", {"-compositional", "2", "-control", "OI", "-merge", "groups.txt"},
       "[2, 1]\n[0]\n");
  std::vector<std::vector<int>> groups = *merge_groups;
  groups.push_back({9});
  std::vector<std::vector<BDD>*> group_v, group_pv, other_v, other_pv;
  construct_v_pv_scc(&groups, &group_v, &group_pv, &other_v, &other_pv);
  ASSERT_EQ(group_v.size(), 3u);
  auto bits = [](const std::vector<BDD>* list, int shift) {
    std::vector<int> result;
    for (const BDD& var : *list) result.push_back((static_cast<int>(var.SupportIndices()[0]) - shift) / 2);
    return result;
  };
  auto bits_of = [&](std::vector<int> sccs) {
    std::vector<int> result;
    for (int scc : sccs)
      for (basictype* node : *(*alltypesccs)[scc]) result.push_back(node->get_index_begin());
    return result;
  };
  const std::vector<std::vector<int>> own = {bits_of({2, 1}), bits_of({0}), {}};
  const std::vector<std::vector<int>> rest = {bits_of({0}), bits_of({2, 1}), bits_of({2, 1, 0})};
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(bits(group_v[i], 0), own[i]) << i;
    EXPECT_EQ(bits(group_pv[i], 1), own[i]) << i;
    EXPECT_EQ(bits(other_v[i], 0), rest[i]) << i;
    EXPECT_EQ(bits(other_pv[i], 1), rest[i]) << i;
  }
  for (auto* lists : {&group_v, &group_pv, &other_v, &other_pv})
    for (std::vector<BDD>* list : *lists) delete list;
}
