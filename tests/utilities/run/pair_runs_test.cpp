// A control run of one pair prints for it what the run of all pairs prints for the same pair.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "support/paths.h"
#include "support/scratch_dir.h"
#include "support/talven_run.h"

namespace {

// The lines a run prints for pair s -> t (numbered from 1): those after its "source - s target - t"
// line up to its time line, blank lines left out; empty when the run prints no such pair.
std::vector<std::string> pair_lines(const std::string& out, int s, int t) {
  const std::string header = "source - " + std::to_string(s) + " target - " + std::to_string(t);
  std::istringstream in(out);
  std::vector<std::string> lines;
  bool inside = false;
  for (std::string line; std::getline(in, line);) {
    if (line == header) {
      inside = true;
      continue;
    }
    if (!inside || line.empty()) continue;
    if (line.rfind("execution time", 0) == 0) break;
    lines.push_back(line);
  }
  return lines;
}

// The temporary and permanent controls, globally and by blocks, on models whose attractors are
// fixed points and cycles, with the initial states of a TOVL model narrowing the space: the
// reach a run makes for one pair (its target's, searched when asked for) and the one it makes
// for every pair give the same controls.
TEST(PairRuns, OnePairPrintsWhatAllPairsPrintForIt) {
  scratch_dir dir;
  struct model_case {
    std::string model;
    std::vector<std::pair<int, int>> pairs;
  };
  const std::vector<model_case> cases = {
      {"pyboolnet/klamt_tcr.bnet", {{1, 2}, {2, 3}, {4, 1}}},
      {"pyboolnet/randomnet_n7k3.tovl", {{1, 2}, {2, 1}}},
      {"../golden/models/sequential_attractors.bnet", {{1, 2}, {3, 1}, {2, 4}}},
      {"../golden/models/initial_states_cascade.tovl", {{1, 2}, {2, 1}}},
  };
  int compared = 0;
  for (const model_case& c : cases) {
    const std::string file = dir.file(std::filesystem::path(c.model).filename().string());
    std::filesystem::copy_file(test_paths::models_dir() + "/" + c.model, file,
                               std::filesystem::copy_options::overwrite_existing);
    for (const char* control : {"OT", "OP"})
      for (const char* mode : {"0", "2"}) {
        const std::vector<std::string> words{"-compositional", mode, "-control", control};
        std::vector<std::string> all = words;
        all.insert(all.end(), {"-allpairs", file});
        const test_runs::run_result every = test_runs::run_talven(all);
        ASSERT_EQ(every.status, 0) << c.model << " " << control << " " << mode;
        for (const auto& [s, t] : c.pairs) {
          SCOPED_TRACE(c.model + " " + control + " -compositional " + mode + " pair " + std::to_string(s) +
                       " -> " + std::to_string(t));
          std::vector<std::string> one = words;
          one.insert(one.end(), {"-sin", std::to_string(s), "-tin", std::to_string(t), file});
          const test_runs::run_result single = test_runs::run_talven(one);
          ASSERT_EQ(single.status, 0);
          const std::vector<std::string> expected = pair_lines(every.out, s, t);
          ASSERT_FALSE(expected.empty());
          EXPECT_EQ(pair_lines(single.out, s, t), expected);
          ++compared;
        }
      }
  }
  EXPECT_EQ(compared, 40);
}

}  // namespace
