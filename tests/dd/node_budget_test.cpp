// A node budget bounds the work of a computation by the nodes it creates: past the bound its
// handler ends the process, within it and after its scope nothing happens.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

#include "dd/dd.h"

namespace {

// Where the two numbers of `width` bits are equal, with the bits of x at levels 0..width-1
// and those of y after them (apart: 2^width nodes) or each y bit beside its x bit (together:
// 3 nodes a bit).
BDD equal_numbers(Cudd& m, int width, bool apart) {
  BDD same = m.bddOne();
  for (int i = width; i-- > 0;) {
    const BDD x = m.bddVar(apart ? i : 2 * i), y = m.bddVar(apart ? width + i : 2 * i + 1);
    same &= ~(x ^ y);
  }
  return same;
}

[[noreturn]] void spent() {
  std::fprintf(stderr, "spent\n");
  std::exit(3);
}

}  // namespace

TEST(DdNodeBudget, EndsWorkBeyondTheBound) {
  EXPECT_EXIT(
      {
        Cudd m(32);
        const NodeBudget budget(10000, spent);
        equal_numbers(m, 16, true);
      },
      testing::ExitedWithCode(3), "spent");
}

// Work charged to the budget counts as the nodes it is worth, beside those created.
TEST(DdNodeBudget, ChargedWorkCountsTowardTheBound) {
  EXPECT_EXIT(
      {
        Cudd m(32);
        NodeBudget budget(10000, spent);
        equal_numbers(m, 16, false);
        budget.Charge(9000);
        budget.Charge(1000);
      },
      testing::ExitedWithCode(3), "spent");
  Cudd m(32);
  NodeBudget budget(10000, spent);
  budget.Charge(9000);
  EXPECT_FALSE(equal_numbers(m, 16, false).IsZero());
}

TEST(DdNodeBudget, WorkWithinTheBoundAndAfterItsScopeGoesOn) {
  Cudd m(32);
  {
    const NodeBudget budget(10000, spent);
    EXPECT_FALSE(equal_numbers(m, 16, false).IsZero());
    EXPECT_GT(budget.Created(), 0);
    EXPECT_LT(budget.Created(), 200);
  }
  EXPECT_FALSE(equal_numbers(m, 16, true).IsZero());
}

TEST(DdNodeBudget, AHandlerThatReturnsStillEndsTheProcess) {
  EXPECT_EXIT(
      {
        Cudd m(32);
        const NodeBudget budget(10000, [] {});
        equal_numbers(m, 16, true);
      },
      testing::ExitedWithCode(1), "bound on the work");
}

// Work foreseen beyond the bound ends the computation before it is done; work foreseen within
// it changes nothing.
TEST(DdNodeBudget, ForeseenWorkBeyondTheBoundEndsItAtOnce) {
  EXPECT_EXIT(
      {
        Cudd m(32);
        NodeBudget budget(10000, spent);
        budget.Foresee(20000);
        std::exit(0);
      },
      testing::ExitedWithCode(3), "spent");
  Cudd m(32);
  NodeBudget budget(10000, spent);
  budget.Foresee(9000);
  EXPECT_FALSE(equal_numbers(m, 16, false).IsZero());
  EXPECT_EQ(budget.Spent(), budget.Created());
}
