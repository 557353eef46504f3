#include <gtest/gtest.h>

#include <regex>

#include "support/scratch_dir.h"
#include "support/talven_run.h"

namespace {

using words = std::vector<std::string>;

// A report with its timings blanked.
std::string without_timings(const std::string& out) {
  const std::string masked = std::regex_replace(out, std::regex("((?:time|costs)[^=\n]*= ?)[0-9].*"), "$1T");
  return std::regex_replace(masked, std::regex("\n[0-9.e+\t-]+(?=\n)"), "\nTIMES");
}

// "-discardpe" leaves out the per-agent evolutions only: every analysis that reads the network's
// protocol (block-wise detection, basins and controls, merged blocks) reports the same as
// without it.
TEST(DiscardedHalves, EveryAnalysisReportsTheSameWithDiscardpe) {
  scratch_dir dir;
  // Three attractors over four blocks, and a grouping of the blocks into merged blocks.
  const std::string model = dir.write("net.bnet", "targets, factors\na, a\nb, a | b\nc, a & !d\nd, c\n");
  const std::string groups = dir.write("groups.txt", "[2]\n[1]\n[0]\n");
  const words cases[] = {
      {"-compositional", "2", "-basin"},
      {"-compositional", "2", "-control", "OI"},
      {"-compositional", "2", "-control", "OI", "-allpairs"},
      {"-compositional", "2", "-merge", groups, "-control", "OI"},
      {"-compositional", "2", "-control", "OT"},
      {"-compositional", "2", "-control", "OP", "-allpairs"},
      {"-compositional", "2", "-control", "OT", "-maxpert", "2"},
      {"-compositional", "2", "-control", "ASI"},
      {"-compositional", "2", "-control", "AST", "-allpairs"},
      {"-compositional", "2", "-control", "ASP"},
      {"-compositional", "2", "-control", "ITC"},
      {"-compositional", "0", "-control", "OI", "-allpairs"},
      {"-compositional", "0", "-control", "OP", "-basin"},
  };
  for (const words& options : cases) {
    words plain = options, discarded = options;
    plain.insert(plain.end(), {"-q", "-sin", "1", "-tin", "3"});
    discarded.insert(discarded.end(), {"-q", "-sin", "1", "-tin", "3", "-discardpe"});
    plain.push_back(model);
    discarded.push_back(model);
    const test_runs::run_result expected = test_runs::run_talven(plain);
    const test_runs::run_result run = test_runs::run_talven(discarded);
    SCOPED_TRACE(testing::PrintToString(options));
    EXPECT_EQ(expected.status, 0) << expected.out;
    EXPECT_EQ(run.status, expected.status);
    EXPECT_EQ(without_timings(run.out), without_timings(expected.out));
  }
}

}  // namespace
