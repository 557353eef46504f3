// Runs one control method over every pair of a model and hands each ordered pair to a check.
#include "support/all_pairs_run.h"

#include <gtest/gtest.h>

#include "support/talven_run.h"

namespace test_runs {

void check_all_pairs(std::vector<std::string> words, const std::string& model, size_t n,
                     const std::string& context, const std::function<void(const pair_printed&)>& check) {
  // The flag and the model go after the caller's words, so the model path is the last word of the
  // run.
  words.insert(words.end(), {"-allpairs", model});
  const run_result run = run_talven(words);
  ASSERT_EQ(run.status, 0) << context << run.out;
  const auto reports = printed_pair_reports(run.out);
  // Row s and column t of the table are the 0-based source and target positions, the same
  // numbering as the report keys.
  const auto counts = printed_count_table(run.out, n);
  ASSERT_EQ(counts.size(), n) << context << run.out;
  for (size_t s = 0; s < n; ++s)
    for (size_t t = 0; t < n; ++t) {
      if (s == t) continue;
      const std::string pair = context + " pair " + std::to_string(s + 1) + "-" + std::to_string(t + 1);
      const std::pair<int, int> key(static_cast<int>(s), static_cast<int>(t));
      ASSERT_EQ(reports.count(key), 1u) << pair << run.out;
      check({s, t, reports.at(key), counts[s][t], pair, run.out});
      // An ASSERT inside check returns only from check itself, so this test ends the loop once a
      // fatal failure is recorded instead of going on to further pairs.
      if (::testing::Test::HasFatalFailure()) return;
    }
}

}  // namespace test_runs
