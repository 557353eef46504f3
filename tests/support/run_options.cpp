#include "support/run_options.h"

#include <gtest/gtest.h>

#include "utilities/options.h"

namespace test_options {

bool use(std::vector<std::string> words) {
  options.clear();
  // The counts that options write straight into globals start from their defaults too.
  num_of_threads = num_of_threads1 = num_of_blocks = 2;
  words.insert(words.begin(), "talven");
  words.push_back("net.bnet");
  std::vector<char*> argv;
  for (std::string& w : words) argv.push_back(w.data());
  testing::internal::CaptureStdout();
  bool rejected = read_options(static_cast<int>(argv.size()), argv.data());
  testing::internal::GetCapturedStdout();
  return !rejected;
}

}  // namespace test_options
