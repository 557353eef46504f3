/*
 * Captures what the all-pairs summary printers write to standard output and compares it byte for
 * byte with the expected text. Each test builds its inputs, prints once and checks the whole
 * capture, so any change in spacing, separators or tab endings fails a test.
 */
#include "control/common/all_pairs_report.h"

#include <gtest/gtest.h>

using testing::internal::CaptureStdout;
using testing::internal::GetCapturedStdout;

namespace {

const std::string stars(77, '*');

// Wraps one call between CaptureStdout and GetCapturedStdout, so the result is exactly what that
// call printed.
std::string summary(const pair_times& times, const pair_counts& counts, double total, bool with_unit) {
  CaptureStdout();
  print_all_pairs_summary(times, counts, total, with_unit);
  return GetCapturedStdout();
}

}  // namespace

// Each row of the 3-by-3 tables is three tab-ended cells. Row 2 reads 1.5, 0, 0. Cells that were
// never set print as 0.
TEST(AllPairsReport, TablesHoldOneTabEndedCellPerPairAndZerosForPairsNotRun) {
  pair_times times = make_pair_times(3);
  pair_counts counts = make_pair_counts(3);
  times[0][1] = 0.25f;
  times[2][0] = 1.5f;
  counts[0][1] = 2;
  counts[2][0] = 11;
  EXPECT_EQ(summary(times, counts, 1.75, true), stars +
                                                    "\n\nprint all the time costs:\n\n"
                                                    "0\t0.25\t0\t\n0\t0\t0\t\n1.5\t0\t0\t\n"
                                                    "\nprint the number of driver nodes:\n\n"
                                                    "0\t2\t0\t\n0\t0\t0\t\n11\t0\t0\t\n"
                                                    "\n\ntotal time costs=1.75 seconds\n");
}

TEST(AllPairsReport, OneAttractorGivesOneZeroRowPerTableAndTheUnitIsOptional) {
  EXPECT_EQ(summary(make_pair_times(1), make_pair_counts(1), 0.5, false),
            stars +
                "\n\nprint all the time costs:\n\n0\t\n"
                "\nprint the number of driver nodes:\n\n0\t\n\n\ntotal time costs=0.5\n");
}

// Ids are stored from zero and printed one higher, so {4, 1, 1} prints 5 2 2, with duplicates and
// order kept.
TEST(AllPairsReport, UndesiredAttractorsArePrintedByNumberInFileOrder) {
  CaptureStdout();
  print_undesired_attractor_ids({4, 1, 1});
  EXPECT_EQ(GetCapturedStdout(), "IDs of undesired attractors\n5 2 2 \n");
}

// Levels -1 and 0 print nothing, while 1 and 3 print the same banner.
TEST(AllPairsReport, EndControlBannerOnlyAboveVerbosityZero) {
  for (const int level : {-1, 0, 1, 3}) {
    CaptureStdout();
    print_end_control_banner(level);
    const std::string expected =
        level <= 0 ? "" : "\n======================== End control ===============================\n\n\n";
    EXPECT_EQ(GetCapturedStdout(), expected) << level;
  }
}
