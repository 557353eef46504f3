#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>

#include "parser/consistency_check.h"
#include "support/parse_fixture.h"
#include "support/long_function.h"
#include "support/paths.h"
#include "utilities/bnet/bnet_translation.h"

namespace {

namespace fs = std::filesystem;

class BnetModels : public parse_fixture {
 protected:
  // Translates a bnet file copied into the scratch folder, parses the result
  // and runs the consistency check.
  void load(const std::string &bnet_text) {
    const std::string bnet = dir.write("net.bnet", bnet_text);
    testing::internal::CaptureStdout();
    const std::string tovl = convert_model_format(bnet);
    testing::internal::GetCapturedStdout();
    ASSERT_TRUE(parse(dir.read("net.tovl"))) << diagnostics;
    testing::internal::CaptureStdout();
    const bool consistent = global_consistency_check();
    EXPECT_TRUE(consistent) << testing::internal::GetCapturedStdout();
    if (consistent) testing::internal::GetCapturedStdout();
  }

  static std::string read_file(const fs::path &path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
  }
};

// Over the whole shared collection (CTest label `collection`).
class Collection : public BnetModels {};

TEST_F(Collection, EveryPublishedModelTranslatesParsesAndPassesTheChecks) {
  if (!fs::is_directory(test_paths::collection_dir()))
    GTEST_SKIP() << "the model collection " << test_paths::collection_dir() << " is absent";
  int count = 0;
  for (const auto &entry : fs::recursive_directory_iterator(test_paths::collection_dir())) {
    if (entry.path().extension() != ".bnet") continue;
    SCOPED_TRACE(entry.path().string());
    TearDown();
    SetUp();
    load(read_file(entry.path()));
    EXPECT_GE(agents->size(), 2u);
    ++count;
  }
  EXPECT_GT(count, 50);
}

// One node whose function is a million characters long: parsing needs no deep recursion
// (the operator chains are left-recursive) and takes linear time. The bound only tells a
// linear parse (seconds, even under the sanitizers on a loaded machine) from a quadratic one
// (hours); speed itself is measured in bench/.
TEST_F(BnetModels, MillionCharacterFunctionParsesInLinearTime) {
  const std::string bnet = dir.write("big.bnet", test_networks::long_function_bnet(100, 1000000));
  const auto start = std::chrono::steady_clock::now();
  testing::internal::CaptureStdout();
  convert_model_format(bnet);
  testing::internal::GetCapturedStdout();
  EXPECT_TRUE(parse(dir.read("big.tovl"))) << diagnostics.substr(0, 200);
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  EXPECT_LT(seconds, 300.0);
}

}  // namespace
