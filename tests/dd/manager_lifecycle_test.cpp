// Managers made one after another, and the count of nodes they make.
#include <gtest/gtest.h>

#include <vector>

#include "dd/dd.h"

// A manager can be created after the previous one is gone, and handles work on it.
TEST(DdManagerLifecycle, FreshManagersOneAfterAnother) {
  for (int round = 0; round < 3; ++round) {
    Cudd mgr(4);
    BDD a = mgr.bddVar(0), b = mgr.bddVar(1);
    EXPECT_EQ((a & b).CountMinterm(4), 4);
    EXPECT_TRUE((a & b) <= a);
    EXPECT_FALSE(a <= (a & b));
    EXPECT_EQ(mgr.ReadSize(), 4);
  }
}

// The count of nodes made grows by the nodes an operation makes, not by those it finds, and
// the same operations on a fresh manager count the same.
TEST(DdManagerLifecycle, NodesMadeCountTheWorkTheSameInEveryRun) {
  std::vector<long> made;
  for (int round = 0; round < 2; ++round) {
    Cudd mgr(8);
    const long start = mgr.ReadNodesMade();
    BDD f = mgr.bddVar(0) & mgr.bddVar(1);
    const long after_one = mgr.ReadNodesMade();
    EXPECT_EQ(after_one - start, 1);  // the conjunction's top node; the variables were there
    BDD again = mgr.bddVar(0) & mgr.bddVar(1);
    EXPECT_EQ(mgr.ReadNodesMade(), after_one);
    for (int i = 2; i < 8; ++i) f ^= mgr.bddVar(i) | f;
    made.push_back(mgr.ReadNodesMade() - start);
  }
  EXPECT_GT(made[0], 1);
  EXPECT_EQ(made[0], made[1]);
}
