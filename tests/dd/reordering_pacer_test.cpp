// The pacer fits the variable order between searches only when automatic reordering is on and
// the work since its last fitting pays for the fitting.
#include <gtest/gtest.h>

#include <vector>

#include "dd/dd.h"

namespace {

// Where the numbers of `width` bits at variables offset.. and offset+width.. are equal: with the
// first number's bits all above the second's, 2^width nodes where 3 a bit would do.
BDD equal_numbers_apart(Cudd& m, int offset, int width) {
  BDD same = m.bddOne();
  for (int i = width; i-- > 0;) same &= ~(m.bddVar(offset + i) ^ m.bddVar(offset + width + i));
  return same;
}

std::vector<int> order_of(const Cudd& m) {
  std::vector<int> order;
  for (int level = 0; level < m.ReadSize(); ++level) order.push_back(m.ReadInvPerm(level));
  return order;
}

// Builds, with automatic reordering off, a large function over variables 8..31 and lets it go:
// work of thousands of nodes, which pays a fitting for the small function over variables 0..7.
void work(Cudd& m, bool reordering) {
  m.AutodynDisable();
  EXPECT_FALSE(equal_numbers_apart(m, 8, 12).IsZero());
  if (reordering) m.AutodynEnable(CUDD_REORDER_SIFT);
}

}  // namespace

TEST(DdReorderingPacer, FitsOnlyWhenReorderingIsOnAndTheWorkPaysForIt) {
  struct Case {
    const char* name;
    bool reordering, worked;
    bool fitted;
  };
  for (const Case& c :
       {Case{"reordering off", false, true, false}, Case{"work that pays", true, true, true}}) {
    SCOPED_TRACE(c.name);
    Cudd m(32);
    const BDD kept = equal_numbers_apart(m, 0, 4);
    if (c.reordering) m.AutodynEnable(CUDD_REORDER_SIFT);
    ReorderingPacer pacer;
    if (c.worked) work(m, c.reordering);
    const std::vector<int> before = order_of(m);
    const int nodes = kept.nodeCount();
    EXPECT_EQ(pacer.FitWhenDue(), c.fitted);
    if (c.fitted) {
      EXPECT_LT(kept.nodeCount(), nodes);
    } else {
      EXPECT_EQ(order_of(m), before);
    }
    EXPECT_EQ(kept, equal_numbers_apart(m, 0, 4));
  }
}

// After a fitting, the next waits for work worth several times the nodes that one made.
TEST(DdReorderingPacer, AFittingWaitsForWorkWorthIt) {
  Cudd m(32);
  const BDD kept = equal_numbers_apart(m, 0, 4);
  m.AutodynEnable(CUDD_REORDER_SIFT);
  ReorderingPacer pacer;
  work(m, true);
  ASSERT_TRUE(pacer.FitWhenDue());
  EXPECT_FALSE(pacer.FitWhenDue());
  const long made = m.ReadNodesMade();
  EXPECT_FALSE(equal_numbers_apart(m, 8, 2).IsZero());
  EXPECT_LT(m.ReadNodesMade() - made, 100);
  EXPECT_FALSE(pacer.FitWhenDue());
}

// A fitting asked for outright runs with no work before it, when reordering is on, and its rate
// then paces the next.
TEST(DdReorderingPacer, AFittingAskedForRunsWithoutWork) {
  Cudd m(32);
  const BDD kept = equal_numbers_apart(m, 0, 4);
  ReorderingPacer pacer;
  EXPECT_FALSE(pacer.Fit()) << "reordering off";
  m.AutodynEnable(CUDD_REORDER_SIFT);
  const int nodes = kept.nodeCount();
  ASSERT_TRUE(pacer.Fit());
  EXPECT_LT(kept.nodeCount(), nodes);
  EXPECT_EQ(kept, equal_numbers_apart(m, 0, 4));
  EXPECT_FALSE(pacer.FitWhenDue());
}
