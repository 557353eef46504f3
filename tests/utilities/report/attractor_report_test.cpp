// The attractor report prints the same text whatever order the variables are in.
#include "utilities/report/attractor_report.h"

#include <gtest/gtest.h>

#include <numeric>
#include <string>
#include <vector>

#include "utilities/encoding/variable_order.h"

namespace {

std::vector<int> current_order(Cudd* manager) {
  std::vector<int> order(static_cast<size_t>(manager->ReadSize()));
  for (size_t level = 0; level < order.size(); ++level)
    order[level] = manager->ReadInvPerm(static_cast<int>(level));
  return order;
}

std::string report_text(const attractor_list& sets, std::vector<BDD>* state_vars, Cudd* manager) {
  report_style style;
  style.time_line = false;
  testing::internal::CaptureStdout();
  report_attractors(sets, state_vars, manager, style, clock_reading());
  return testing::internal::GetCapturedStdout();
}

TEST(AttractorReport, SameTextInEveryOrderAndTheWorkingOrderKept) {
  // Four state bits (current even, next odd); the declared order is the index order.
  Cudd manager(8);
  std::vector<BDD> bits;
  for (int k = 0; k < 4; ++k) bits.push_back(manager.bddVar(2 * k));
  std::vector<int> declared(8);
  std::iota(declared.begin(), declared.end(), 0);
  record_declared_order(&manager);
  const BDD a = bits[0], b = bits[1], c = bits[2], d = bits[3];
  const std::vector<attractor_list> cases{
      {a & !b & c & d, !a & b & !c & !d, !a & !d},  // every set a cube
      {a & !b & c & d, (a & !c) | (!a & b & d)},    // one that is not
  };
  std::vector<int> moved{6, 7, 2, 3, 0, 1, 4, 5};
  for (const attractor_list& sets : cases) {
    manager.ShuffleHeap(declared.data());
    const std::string expected = report_text(sets, &bits, &manager);
    manager.ShuffleHeap(moved.data());
    EXPECT_EQ(report_text(sets, &bits, &manager), expected);
    EXPECT_EQ(current_order(&manager), moved);
  }
}

}  // namespace
