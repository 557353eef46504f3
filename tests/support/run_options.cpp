/*
 * Rebuilds a command line from the program name, the test's words and a model name, and feeds it
 * to the option reader the way a real run would.
 */
#include "support/run_options.h"

#include <gtest/gtest.h>

#include "support/global_state.h"
#include "utilities/common/options.h"

namespace test_options {

bool use(std::vector<std::string> words) {
  test_globals::restore_options();
  words.insert(words.begin(), "talven");
  words.push_back("net.bnet");
  std::vector<char*> argv;
  // These pointers point into the local copy of words, which stays alive and unchanged until
  // read_options returns.
  for (std::string& w : words) argv.push_back(w.data());
  testing::internal::CaptureStdout();
  bool rejected = read_options(static_cast<int>(argv.size()), argv.data());
  testing::internal::GetCapturedStdout();
  return !rejected;
}

}  // namespace test_options
