#include <gtest/gtest.h>

#include "support/scratch_dir.h"
#include "support/long_function.h"
#include "support/talven_run.h"

namespace {

// A function of a million characters nests its terms some 150,000 levels deep;
// the whole run (translation, parsing, checks, encoding, detection) must get
// through it and find the fixed points of the three self-keeping nodes.
TEST(DeepFunctionRun, MillionCharacterFunctionRunsToTheAttractors) {
  scratch_dir dir;
  const std::string model = dir.write("big.bnet", test_networks::long_function_bnet(3, 1000000));
  const test_runs::run_result run = test_runs::run_talven({model});
  EXPECT_EQ(run.status, 0);
  EXPECT_NE(run.out.find("number of attractors = 8\n"), std::string::npos) << run.out.substr(0, 2000);
}

}  // namespace
