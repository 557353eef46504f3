// Exact printed forms of fixed functions, and the failures that end the process.

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "dd/dd.h"

namespace {

// Runs the callback with gtest capturing standard output and returns what it wrote. Anything
// written to standard error is left out.
std::string printed(const std::function<void()>& print) {
  testing::internal::CaptureStdout();
  print();
  return testing::internal::GetCapturedStdout();
}

// The summary counts nodes with the constant leaf included, and minterms over the 3 variables
// given to print. Level 2 adds one cube line per path to true, with '-' for a variable not tested,
// then a blank line. For example, x1 leaves x0 and x2 free: 4 of 8 assignments.
TEST(DdPrint, FixedFunctionsAtLevelTwo) {
  Cudd mgr(3);
  BDD x0 = mgr.bddVar(0), x1 = mgr.bddVar(1), x2 = mgr.bddVar(2);
  struct Case {
    const char* name;
    BDD f;
    const char* text;
  };
  // False prints only a short line with no cubes. True prints one cube that is all '-'.
  const Case cases[] = {
      {"variable", x1, ": 2 nodes 1 leaves 4 minterms\n-1-  1\n\n"},
      {"conjunction", x0 & x2, ": 3 nodes 1 leaves 2 minterms\n1-1  1\n\n"},
      {"disjunction", x0 | x1, ": 3 nodes 1 leaves 6 minterms\n01-  1\n1--  1\n\n"},
      {"exclusive or shares the negated node", x0 ^ x1, ": 3 nodes 1 leaves 4 minterms\n01-  1\n10-  1\n\n"},
      {"false", mgr.bddZero(), ": is the zero DD\n"},
      {"true", mgr.bddOne(), ": 1 nodes 1 leaves 8 minterms\n---  1\n\n"},
  };
  // The case name is streamed into the failure message so a mismatch names its case.
  for (const Case& c : cases) EXPECT_EQ(printed([&] { c.f.print(3, 2); }), c.text) << c.name;
}

TEST(DdPrint, SummaryCountsOverTheGivenVariablesAndCubeLines) {
  Cudd mgr(3);
  BDD f = mgr.bddVar(0) & mgr.bddVar(1) & mgr.bddVar(2);
  // Minterms count over the width given, not the manager's. x0&x1&x2 over 2 variables gives
  // 2^2/2^3 = 0.5, and over 40 gives 2^37, printed to six significant digits. Level 1 prints only
  // the summary and level 0 prints nothing.
  EXPECT_EQ(printed([&] { f.print(2, 1); }), ": 4 nodes 1 leaves 0.5 minterms\n");
  EXPECT_EQ(printed([&] { f.print(40, 1); }), ": 4 nodes 1 leaves 1.37439e+11 minterms\n");
  EXPECT_EQ(printed([&] { f.print(3, 0); }), "");
  // PrintMinterm writes the cube lines alone, with no summary. For false it writes nothing.
  EXPECT_EQ(printed([&] { (mgr.bddVar(0) | mgr.bddVar(1)).PrintMinterm(); }), "01-  1\n1--  1\n");
  EXPECT_EQ(printed([&] { mgr.bddZero().PrintMinterm(); }), "");
  // The same cubes as vectors: 0 for a negative literal, 1 for a positive one, 2 for a free
  // variable.
  EXPECT_EQ((mgr.bddVar(0) | mgr.bddVar(1)).GetMinterm(),
            (std::vector<std::vector<int>>{{0, 1, 2}, {1, 2, 2}}));
}

// Variables at or beyond the shown count (a search's own) stay out of the printed cubes, even
// when the order puts them first; the summary counts over the width given.
TEST(DdPrint, CubesShowOnlyTheVariablesBelowTheShownCount) {
  Cudd mgr(5);
  EXPECT_EQ(mgr.ReadShownVariables(), 5);
  mgr.ShowVariablesBelow(3);
  EXPECT_EQ(mgr.ReadShownVariables(), 3);
  const BDD f = mgr.bddVar(0) | mgr.bddVar(1);
  EXPECT_EQ(printed([&] { f.PrintMinterm(); }), "01-  1\n1--  1\n");
  int order[] = {4, 3, 0, 1, 2};
  // Moves variables 4 and 3 to the top levels, above the shown ones. The printed cubes keep index
  // order and a width of 3.
  mgr.ShuffleHeap(order);
  EXPECT_EQ(printed([&] { f.print(3, 2); }), ": 3 nodes 1 leaves 6 minterms\n01-  1\n1--  1\n\n");
  // GetMinterm ignores the shown count and gives an entry for each of the five variables.
  EXPECT_EQ(f.GetMinterm(), (std::vector<std::vector<int>>{{0, 1, 2, 2, 2}, {1, 2, 2, 2, 2}}));
}

TEST(DdPrint, SilentEngineAndStatistics) {
  Cudd mgr(20);
  std::string out = printed([&] {
    BDD f = mgr.bddZero();
    for (int round = 0; round < 200; ++round)  // enough garbage for several collections
      for (int i = 0; i + 1 < 20; ++i) f = (f ^ mgr.bddVar(i)) | (mgr.bddVar(i + 1) & f);
  });
  // Nothing reaches standard output during the loop, even while collections run.
  EXPECT_EQ(out, "");
  std::string report = printed([&] { mgr.info(); });
  // Only the variable-count line of the report is checked. The whole report is streamed if it is
  // missing.
  EXPECT_NE(report.find("Variables: 20\n"), std::string::npos) << report;
  EXPECT_GT(mgr.ReadMemoryInUse(), 0u);
  mgr.SetMaxCacheHard(5);
  mgr.SetMinHit(30);
  mgr.SetLooseUpTo(7);
  mgr.SetGroupcheck(CUDD_GROUP_CHECK5);
  // Each setter is read back unchanged through its matching reader.
  EXPECT_EQ(mgr.ReadMaxCacheHard(), 5u);
  EXPECT_EQ(mgr.ReadMinHit(), 30u);
  EXPECT_EQ(mgr.ReadLooseUpTo(), 7u);
  EXPECT_EQ(mgr.ReadGroupcheck(), CUDD_GROUP_CHECK5);
}

// An operator for Cudd_addApply that gives no result, for the "gave no result" case.
DdNode* no_answer(DdManager*, DdNode**, DdNode**) { return nullptr; }

TEST(DdFailures, EndTheProcessWithAMessage) {
  struct Case {
    const char* name;
    std::function<void(Cudd&)> misuse;
    const char* message;
  };
  // Each case breaks one rule. "second manager" builds another manager while mgr lives, and
  // "non-positive cube" gives ExistAbstract a disjunction instead of a cube of positive variables.
  const Case cases[] = {
      {"pick from false", [](Cudd& m) { m.bddZero().PickOneMinterm({m.bddVar(0)}); },
       "PickOneMinterm of the constant false"},
      {"non-positive cube", [](Cudd& m) { m.bddVar(0).ExistAbstract(m.bddVar(1) | m.bddVar(2)); },
       "positive variables"},
      {"empty handle",
       [](Cudd& m) {
         BDD empty;
         // A default-constructed handle has no manager, so combining it ends the process.
         empty = empty & m.bddVar(0);
       },
       "decision-diagram layer"},
      {"empty ADD",
       [](Cudd& m) {
         ADD empty;
         // The same holds for a default-constructed ADD handle.
         empty = empty + m.addOne();
       },
       "empty ADD handle"},
      {"second manager", [](Cudd&) { Cudd other(2); }, "second manager"},
      {"not a permutation",
       [](Cudd& m) {
         int order[4] = {0, 1, 1, 3};
         // Index 1 appears twice and 2 never, so this is no permutation of 0..3.
         m.ShuffleHeap(order);
       },
       "not a permutation"},
      {"operator without answer",
       [](Cudd& m) { Cudd_addApply(m.getManager(), no_answer, m.addOne(), m.addOne()); }, "gave no result"},
      {"split beyond the set", [](Cudd& m) { m.bddVar(0).SplitSet({m.bddVar(0)}, 2); }, "SplitSet"},
      {"swap lists of unequal length", [](Cudd& m) { m.bddVar(0).SwapVariables({m.bddVar(0)}, {}); },
       "differ in length"},
      {"conjunction of no factor", [](Cudd&) { ConjunctionIsZero({}, 0); }, "between one and four"},
      {"cube of a non-variable",
       [](Cudd& m) {
         // A negated variable is not a variable, so it cannot be a factor of a cube.
         m.bddComputeCube({m.bddVar(0), !m.bddVar(1)});
       },
       "not a variable"},
  };
  for (const Case& c : cases) {
    // Each misuse runs in a child process with its own four-variable manager. The child must exit
    // with status 1, and its standard error must match the message as a regular expression.
    EXPECT_EXIT(
        {
          Cudd mgr(4);
          c.misuse(mgr);
        },
        testing::ExitedWithCode(1), c.message)
        << c.name;
  }
}

}  // namespace
