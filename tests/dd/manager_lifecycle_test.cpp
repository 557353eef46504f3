#include <gtest/gtest.h>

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
