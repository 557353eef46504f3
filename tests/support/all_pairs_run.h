#pragma once
// Runs one control method over every pair of a model and hands each ordered pair to a check.
#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace test_runs {

// What an all-pairs run printed for one ordered pair of distinct attractors.
struct pair_printed {
  size_t source, target;       // 0-based attractor positions
  const std::string& report;   // the text of the pair's report (see printed_pair_reports)
  const std::string& count;    // the pair's cell of the count table
  const std::string& context;  // the caller's context and the pair, for failure messages
  const std::string& out;      // the whole standard output
};

// Runs talven with the method's words, "-allpairs" and the model, which has n attractors;
// asserts a zero exit status and a count table of n rows, then calls `check` for every ordered
// pair (s, t), s != t, after asserting that the pair has exactly one report. Stops at the first
// fatal failure: callers wrap it in ASSERT_NO_FATAL_FAILURE.
void check_all_pairs(std::vector<std::string> words, const std::string& model, size_t n,
                     const std::string& context, const std::function<void(const pair_printed&)>& check);

}  // namespace test_runs
