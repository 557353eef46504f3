// Instantaneous control over merged blocks, plain and seeded by the blocks on which the target
// agrees with the source, run in-process on generated networks under several groupings of
// their blocks: against the control over the whole network and an exhaustive search.
#include <gtest/gtest.h>

#include <bitset>
#include <map>
#include <random>
#include <sstream>

#include "control/prescribed/instant_entries.h"
#include "control/one_step/merged_instant_control.h"
#include "support/decomposition_fixture.h"
#include "support/merge_groupings.h"
#include "support/modular_network.h"
#include "utilities/decomposition/decomposition_setup.h"
#include "utilities/decomposition/decomposition_tables.h"
#include "utilities/model/domains.h"

using test_networks::boolean_network;
using test_networks::state_set;

namespace {

using pair_drivers = std::map<std::pair<int, int>, std::string>;  // (source, target) -> names

// The driver names of every pair of a report, in either pair-line layout.
pair_drivers read_drivers(const std::string& out) {
  pair_drivers pairs;
  std::istringstream in(out);
  std::string line;
  int s = 0, t = 0;
  while (std::getline(in, line)) {
    if (std::sscanf(line.c_str(), "source: %d  target: %d", &s, &t) != 2 &&
        std::sscanf(line.c_str(), "source - %d target - %d", &s, &t) != 2)
      continue;
    std::getline(in, line);  // the count
    std::getline(in, line);  // "All the driver nodes are: "
    std::getline(in, line);
    pairs[{s - 1, t - 1}] = line;
  }
  return pairs;
}

// The report with every number of seconds replaced by "T".
std::string without_times(const std::string& text) {
  std::string out;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    for (const std::string label : {"execution time of control  = ", "time for control="})
      if (line.rfind(label, 0) == 0) line = label + "T seconds";
    out += line + "\n";
  }
  return out;
}

}  // namespace

class MergedInstantControl : public decomposition_fixture {
 protected:
  std::string plain_report(const attractor_list& found) {
    testing::internal::CaptureStdout();
    instant_stc_decomp_merge(initial, &v, &pv, &protocols, &manager(), found, transitions(relation),
                             merge_groups);
    return testing::internal::GetCapturedStdout();
  }
  std::string optimal_report(const attractor_list& found) {
    testing::internal::CaptureStdout();
    optimal_source_target_control_merge(initial, &v, &pv, &protocols, &manager(), found,
                                        transitions(relation), merge_groups);
    return testing::internal::GetCapturedStdout();
  }
  std::string global_report(const attractor_list& found) {
    testing::internal::CaptureStdout();
    instant_stc_global_allpairs(initial, &v, &pv, &manager(), found, transitions(relation));
    return testing::internal::GetCapturedStdout();
  }

  // Whether, on some merged block, every target state holds the source state's values.
  bool some_group_agrees(uint32_t source, const state_set& target) {
    for (uint32_t mask : test_merges::merged_block_masks()) {
      bool agrees = true;
      for (uint32_t t : target) agrees = agrees && ((t ^ source) & mask) == 0;
      if (agrees) return true;
    }
    return false;
  }
};

// On generated networks of several blocks, for every block alone, all blocks in one group and
// chains of two blocks: each pair's drivers are those of the control over the whole network;
// from a fixed point they are as many as the Hamming distance to the exhaustive strong basin
// and lead into it. The seeded variant gives the same drivers wherever no block agrees.
TEST_F(MergedInstantControl, DriversMatchTheWholeNetworkAndExhaustiveSearch) {
  std::mt19937 rng(31);
  int fixed_point_pairs = 0, compared_optimal = 0, agreeing = 0;
  for (int round = 0; round < 12; ++round) {
    const boolean_network net = with_ordered_names(
        test_networks::modular_network(static_cast<test_networks::module_shape>(round % 4), max_bits, rng));
    const std::vector<state_set> attractors = test_networks::exhaustive_attractors(net);
    if (attractors.size() < 2) continue;
    const std::vector<state_set> basins = test_networks::exhaustive_strong_basins(net, attractors);
    const std::string bnet = test_networks::to_bnet(net);
    SCOPED_TRACE(bnet);
    for_each_grouping(bnet, {"-compositional", "2", "-control", "OI"}, [&](const std::string& text) {
      const attractor_list found = detect();
      const pair_drivers merged = read_drivers(plain_report(found));
      const pair_drivers global = read_drivers(global_report(found));
      const pair_drivers optimal = read_drivers(optimal_report(found));
      ASSERT_EQ(merged.size(), found.size() * (found.size() - 1)) << text;
      for (const auto& [pair, names] : merged) {
        const auto [s, t] = pair;
        const std::string context = text + "pair " + std::to_string(s + 1) + "-" + std::to_string(t + 1);
        const state_set source_states = decode(found[s]), target_states = decode(found[t]);
        const uint32_t source = decode(found[s].PickOneMinterm(v))[0];
        if (!some_group_agrees(source, target_states)) {
          EXPECT_EQ(optimal.at(pair), names) << context;
          ++compared_optimal;
        } else {
          ++agreeing;
        }
        if (source_states.size() != 1) continue;
        ++fixed_point_pairs;
        EXPECT_EQ(names, global.at(pair)) << context;
        const size_t i = std::find(attractors.begin(), attractors.end(), target_states) - attractors.begin();
        ASSERT_LT(i, attractors.size()) << context;
        uint32_t moved = source;
        std::istringstream words(names);
        int count = 0;
        for (std::string name; words >> name; ++count) moved ^= 1u << (name[1] - 'a');
        int distance = 64;
        for (uint32_t b : basins[i])
          distance = std::min(distance, static_cast<int>(std::bitset<32>(b ^ source).count()));
        EXPECT_EQ(count, distance) << context;
        EXPECT_TRUE(std::binary_search(basins[i].begin(), basins[i].end(), moved)) << context;
      }
    });
  }
  EXPECT_GT(fixed_point_pairs, 30);
  EXPECT_GT(compared_optimal, 30);
  EXPECT_GT(agreeing, 10);
}

// The report texts of both variants: the pair reports at verbosity 0 only; at verbosity 1 the
// banners, the merged-block traces and the "Save node" lines. Where no block agrees, the seeded
// variant prints the same apart from its banner and one more empty line at the end.
TEST_F(MergedInstantControl, ReportTexts) {
  // SCC 0 is nb, SCC 1 (the root) na; the two fixed points differ on both blocks, and na
  // alone decides the basin.
  const std::string chain = "na, na\nnb, na\n";
  const std::string dashes(43, '-');
  const std::string pairs =
      "\nsource: 1  target: 2\nThe number of driver nodes is: 1\nAll the driver nodes are: \n"
      "na \nexecution time of control  = T seconds\n" +
      dashes +
      "\n\nsource: 2  target: 1\nThe number of driver nodes is: 1\n"
      "All the driver nodes are: \nna \nexecution time of control  = T seconds\n" +
      dashes + "\n";
  const std::string total = "\n\ntime for control=T seconds\n";
  const std::string end = "\n======================== End control ===============================\n\n\n";
  const std::string traces =
      "++++++++++++++++++ Start to process block 0: na  ++++++++++++++++++\n"
      "++++++++++++++++++ End of processing block 0 ++++++++++++++++++\n"
      "++++++++++++++++++ Start to process block 1: na  nb  ++++++++++++++++++\n"
      "++++++++++++++++++ End of processing block 1 ++++++++++++++++++\n"
      "Save node na as a driver_node. \n";
  const std::string plain_banner =
      "\n====== ONE-STEP INSTANTANEOUS SOURCE-TARGET CONTROL(MERGE-DECOMP) ======\n\n";
  const std::string optimal_banner =
      "======================== Start control (asy-bts-merge) ===============================\n\n";
  for (const char* verbosity : {"0", "1"}) {
    load(chain, {"-compositional", "2", "-control", "OI", "-merge", "groups.txt", "-v", verbosity},
         "[1]\n[0]\n");
    const attractor_list found = detect();
    ASSERT_EQ(found.size(), 2u);
    const bool quiet = verbosity[0] == '0';
    EXPECT_EQ(without_times(plain_report(found)),
              quiet ? pairs + total : plain_banner + traces + traces + total + end);
    EXPECT_EQ(without_times(optimal_report(found)),
              quiet ? pairs + total + "\n" : optimal_banner + traces + traces + total + "\n" + end);
    EXPECT_EQ(without_times(plain_report({found[0]})), quiet ? total : plain_banner + total + end);
    unload();
  }
}

// Without the merged tables of a control run, both variants stop with a message before any pair.
TEST_F(MergedInstantControl, RefusedWithoutTheMergedTables) {
  load("na, na\nnb, na\n", {"-compositional", "2", "-merge", "groups.txt"}, "[1]\n[0]\n");
  const attractor_list found = detect();
  const std::string message = "Error: the merged-block tables do not describe every merged block.\n";
  EXPECT_EQ(plain_report(found), message);
  EXPECT_EQ(optimal_report(found), message);
}
