// Optimised instantaneous control by blocks, run in-process on generated networks: its
// drivers against the instantaneous control's and an exhaustive search from fixed points, its
// all-pairs table against the one-pair results, and the texts of both reports.
#include "control/one_step/optimised_instant_control.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <bitset>
#include <random>
#include <regex>
#include <sstream>

#include "control/prescribed/instant_entries.h"
#include "support/decomposition_fixture.h"
#include "support/modular_network.h"
#include "utilities/common/options.h"
#include "utilities/decomposition/decomposition_tables.h"
#include "utilities/model/domains.h"

using test_networks::boolean_network;
using test_networks::state_set;

namespace {

// The driver names of a one-pair report ("All the driver nodes are - n" and the names).
std::string drivers_of(const std::string& report) {
  std::istringstream in(report);
  std::string line;
  while (std::getline(in, line))
    if (line.rfind("All the driver nodes are - ", 0) == 0) {
      std::getline(in, line);
      return line;
    }
  ADD_FAILURE() << "no driver line in\n" << report;
  return "";
}

// The rows of the driver-count table of an all-pairs summary.
std::vector<std::vector<int>> count_table(const std::string& out, size_t n) {
  std::vector<std::vector<int>> rows(n, std::vector<int>(n, -1));
  const size_t at = out.find("print the number of driver nodes:\n\n");
  EXPECT_NE(at, std::string::npos) << out;
  if (at == std::string::npos) return rows;
  std::istringstream in(out.substr(at + 35));
  for (auto& row : rows)
    for (int& cell : row) in >> cell;
  return rows;
}

// The report with every number of seconds replaced by "T".
std::string without_times(const std::string& text) {
  return std::regex_replace(text, std::regex("(execution time of control  = |total time costs=)[0-9.e+-]+"),
                            "$1T");
}

}  // namespace

class OptimisedInstantControl : public decomposition_fixture {
 protected:
  std::string one_pair(const attractor_list& found, int s, int t) {
    options["sourceindex"] = s;
    options["targetindex"] = t;
    testing::internal::CaptureStdout();
    instant_stc_opt_decomp(initial, &v, &pv, &protocols, &manager(), found, transitions(relation));
    return testing::internal::GetCapturedStdout();
  }
  std::string global_pair(const attractor_list& found, int s, int t) {
    options["sourceindex"] = s;
    options["targetindex"] = t;
    testing::internal::CaptureStdout();
    instant_stc_global(initial, &v, &pv, &manager(), found, transitions(relation));
    return testing::internal::GetCapturedStdout();
  }
  // Whether the target lies inside the source state's values on some block and the parent
  // nodes that regulate it.
  bool some_block_agrees(uint32_t source, const state_set& target) {
    for (node_set* nodes : *blocknodes) {
      uint32_t mask = 0;
      for (basictype* node : *nodes) mask |= 1u << (node->get_name()[1] - 'a');
      if (std::all_of(target.begin(), target.end(), [&](uint32_t t) { return ((t ^ source) & mask) == 0; }))
        return true;
    }
    return false;
  }
  std::string all_pairs(const attractor_list& found) {
    testing::internal::CaptureStdout();
    opt_STC_asy_decomp_repeat(initial, &v, &pv, &protocols, &manager(), found, transitions(relation));
    return testing::internal::GetCapturedStdout();
  }
};

// Modular networks of several blocks: from a fixed point the drivers are those of the
// instantaneous control over the whole network, as many as the Hamming distance to the
// exhaustive strong basin of the target, and lead into it. Every cell of the all-pairs table
// is the number of drivers of that pair's one-pair report.
TEST_F(OptimisedInstantControl, FixedPointDriversMatchInstantaneousControlAndExhaustiveSearch) {
  std::mt19937 rng(109);
  int fixed_point_pairs = 0, skipping_pairs = 0;
  for (int round = 0; round < 100; ++round) {
    const boolean_network net = with_ordered_names(
        test_networks::modular_network(static_cast<test_networks::module_shape>(round % 4), max_bits, rng));
    const std::vector<state_set> attractors = test_networks::exhaustive_attractors(net);
    if (attractors.size() < 2) continue;
    const std::vector<state_set> basins = test_networks::exhaustive_strong_basins(net, attractors);
    load_network(net, {"-compositional", "2", "-control", "OI"});
    SCOPED_TRACE(to_bnet(net));
    const attractor_list found = detect();
    const int n = static_cast<int>(found.size());
    const std::vector<std::vector<int>> counts = count_table(all_pairs(found), n);
    for (int s = 0; s < n; ++s)
      for (int t = 0; t < n; ++t) {
        const std::string context = "pair " + std::to_string(s + 1) + "-" + std::to_string(t + 1);
        const std::string names = drivers_of(one_pair(found, s, t));
        std::istringstream words(names);
        std::vector<std::string> drivers{std::istream_iterator<std::string>(words), {}};
        EXPECT_EQ(counts[s][t], s == t ? 0 : static_cast<int>(drivers.size())) << context;
        const state_set source = decode(found[s]);
        if (source.size() != 1 || s == t) continue;
        ++fixed_point_pairs;
        if (some_block_agrees(source[0], decode(found[t]))) ++skipping_pairs;
        EXPECT_EQ(names, drivers_of(global_pair(found, s, t))) << context;
        const size_t i =
            std::find(attractors.begin(), attractors.end(), decode(found[t])) - attractors.begin();
        ASSERT_LT(i, attractors.size()) << context;
        uint32_t moved = source[0];
        for (const std::string& name : drivers) moved ^= 1u << (name[1] - 'a');
        int distance = 64;
        for (uint32_t b : basins[i])
          distance = std::min(distance, static_cast<int>(std::bitset<32>(b ^ source[0]).count()));
        EXPECT_EQ(static_cast<int>(drivers.size()), distance) << context;
        EXPECT_TRUE(std::binary_search(basins[i].begin(), basins[i].end(), moved)) << context;
      }
  }
  EXPECT_GT(fixed_point_pairs, 50);
  EXPECT_GT(skipping_pairs, 20);
}

// Within initial states that fix one node, each cell of the all-pairs table is still the
// number of drivers of that pair alone: no pair's basin depends on the pairs before it.
TEST_F(OptimisedInstantControl, AllPairsTableMatchesOnePairWithinRestrictedInitialStates) {
  std::mt19937 rng(1090);
  int pairs = 0;
  for (int round = 0; round < 40; ++round) {
    const boolean_network net = with_ordered_names(
        test_networks::modular_network(static_cast<test_networks::module_shape>(round % 4), max_bits, rng));
    load_network(net, {"-compositional", "2", "-control", "OI"});
    const attractor_list found = detect();
    const int n = static_cast<int>(found.size());
    initial = rng() % 2 ? v[rng() % v.size()] : !v[rng() % v.size()];
    const std::vector<std::vector<int>> counts = count_table(all_pairs(found), n);
    for (int s = 0; s < n; ++s)
      for (int t = 0; t < n; ++t) {
        if (s == t) continue;
        ++pairs;
        std::istringstream words(drivers_of(one_pair(found, s, t)));
        EXPECT_EQ(counts[s][t], std::distance(std::istream_iterator<std::string>(words), {}))
            << to_bnet(net) << "pair " << s + 1 << "-" << t + 1;
      }
  }
  EXPECT_GT(pairs, 100);
}

// na is a root block (block 1) that keeps its value; nb (block 0) turns on with na and then
// stays on. The fixed points are 00, 01 (nb on) and 11. From 00 to 01 the target agrees with
// the source on na, so only block 0 is searched and traced; from 01 to itself no block is.
TEST_F(OptimisedInstantControl, ReportTexts) {
  const std::string banner = "====== ONE-STEP INSTANTANEOUS SOURCE-TARGET CONTROL(OPT-DECOMP) ======\n\n";
  const std::string time = "execution time of control  = T seconds\n";
  const std::string end = "\n======================== End control ===============================\n\n\n";
  const std::string chain = "na, na\nnb, nb | na\n";
  load(chain, {"-compositional", "2", "-control", "OI", "-v", "2"});
  attractor_list found = detect();
  ASSERT_EQ(found.size(), 3u);
  ASSERT_EQ(decode(found[1]), state_set{2});
  EXPECT_EQ(without_times(one_pair(found, 0, 1)),
            banner +
                "    New computing predecessors ............ \n"
                "++++++++++++++++++ End of processing block 0 ++++++++++++++++++\n"
                "Save node nb as a driver_node. \n"
                "source - 1 target - 2\n\nAll the driver nodes are - 1\nnb \n\n" +
                time + end);
  EXPECT_EQ(without_times(one_pair(found, 1, 1)),
            banner + "source - 2 target - 2\n\nAll the driver nodes are - 0\n\n\n" + time + end);
  unload();

  load(chain, {"-compositional", "2", "-control", "OI"});
  found = detect();
  EXPECT_EQ(without_times(one_pair(found, 0, 2)),
            banner + "source - 1 target - 3\n\nAll the driver nodes are - 1\nna \n\n" + time);
  EXPECT_EQ(without_times(all_pairs({found[0]})),
            "======================== Start control (asy-opt-decomp-source-target-control) "
            "===============================\n\n" +
                std::string(77, '*') +
                "\n\nprint all the time costs:\n\n0\t\n\nprint the number of driver nodes:\n\n0\t\n\n\n"
                "total time costs=T\n");
  // A pair beyond the attractors, or no attractor at all, ends the run.
  EXPECT_EXIT(one_pair(found, 0, 3), testing::ExitedWithCode(1), "");
  EXPECT_EXIT(all_pairs({}), testing::ExitedWithCode(1), "");
}
