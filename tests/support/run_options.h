#pragma once
// Sets the option table as a command line would: the defaults, then the given words.
#include <string>
#include <vector>

namespace test_options {

// Clears the table, puts the -thread, -subthread and -block counts back to their
// defaults and reads "talven", the words and a model name; the option parser's own
// output is swallowed. Returns false when a word was rejected.
bool use(std::vector<std::string> words = {});

}  // namespace test_options
