#pragma once
// Sets the option table as a command line would: the defaults, then the given words.
#include <string>
#include <vector>

namespace test_options {

// Puts the table and every value options write back to their start values and reads
// "talven", the words and a model name; the option parser's own output is swallowed.
// Returns false when a word was rejected.
bool use(std::vector<std::string> words = {});

}  // namespace test_options
