// The set operations on the handles checked against the plain operations over every
// assignment of a few variables, and the reordering pause against the manager's status.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "dd/dd.h"

namespace {

// The number of variables of each manager in this file; every set is built over variables 0..n-1.
constexpr int n = 4;

// A random function of the n variables: a disjunction of a few random cubes.
BDD random_set(Cudd& m, std::mt19937& rng) {
  BDD set = m.bddZero();
  // The draw gives zero to three cubes. Zero leaves the set false, so empty sets are among the
  // inputs.
  for (int c = std::uniform_int_distribution<int>(0, 3)(rng); c > 0; --c) {
    BDD cube = m.bddOne();
    for (int i = 0; i < n; ++i) {
      const int value = std::uniform_int_distribution<int>(0, 2)(rng);
      // A value of 0 gives the negated literal, 1 the positive one, and 2 leaves the variable out.
      // A cube with every variable left out is true.
      if (value != 2) cube &= value == 1 ? m.bddVar(i) : ~m.bddVar(i);
    }
    set |= cube;
  }
  return set;
}

}  // namespace

TEST(SetOperations, MeetIsWhetherTheConjunctionHoldsAnAssignment) {
  Cudd m(n);
  // A fixed seed, so every run draws the same sets.
  std::mt19937 rng(92);
  for (int round = 0; round < 200; ++round) {
    const BDD a = random_set(m, rng), b = random_set(m, rng);
    EXPECT_EQ(meet(a, b), !(a & b).IsZero());
  }
}

TEST(SetOperations, BalancedUnionIsTheDisjunctionJoinedInRounds) {
  Cudd m(n);
  std::mt19937 rng(92);
  // Count 0 checks that an empty list gives false. The odd counts make a set pass on to the next
  // round.
  for (size_t count = 0; count <= 9; ++count) {
    std::vector<BDD> sets;
    BDD all = m.bddZero();
    for (size_t k = 0; k < count; ++k) {
      sets.push_back(random_set(m, rng));
      all |= sets.back();
    }
    EXPECT_EQ(balanced_union(&m, sets), all) << count << " sets";
  }
  // Five sets: 0|1 and 2|3 with 4 passed on; the round turned round, 4 joins 2|3; then the rest.
  std::string told;
  union_steps steps;
  // The indices in told restart at 0 in each round, as the repeated "j0" shows.
  steps.joining = [&](size_t k, const BDD&, const BDD&) { told += "j" + std::to_string(k); };
  steps.joined = [&](const BDD&) { told += "+"; };
  steps.passed = [&](size_t k, const BDD&) { told += "p" + std::to_string(k); };
  std::vector<BDD> five;
  // Four variables and a false fifth set, so five is odd and the union is x0|x1|x2|x3.
  for (int i = 0; i <= n; ++i) five.push_back(i < n ? m.bddVar(i) : m.bddZero());
  EXPECT_EQ(balanced_union(&m, five, steps), m.bddVar(0) | m.bddVar(1) | m.bddVar(2) | m.bddVar(3));
  EXPECT_EQ(told, "j0+j2+p4j0+p2j0+");
}

TEST(SetOperations, LiteralCubeIsTheConjunctionOfItsLiterals) {
  Cudd m(n);
  for (unsigned values = 0; values < 16; ++values) {
    std::vector<BDD> literals;
    BDD expected = m.bddOne();
    for (int i = 0; i < n; ++i)
      if (i != static_cast<int>(values % n)) {
        // Position values % n is left out and the other bits of values pick the signs. For values
        // = 5, variable 1 is skipped, giving x0 & x2 & ~x3.
        literals.push_back((values >> i) & 1 ? m.bddVar(i) : ~m.bddVar(i));
        expected &= literals.back();
      }
    EXPECT_EQ(literal_cube(m, literals.size(), [&](size_t k) { return literals[k]; }), expected) << values;
  }
  // With no literals the cube is true, whatever the getter would return.
  EXPECT_EQ(literal_cube(m, 0, [&](size_t) { return m.bddZero(); }), m.bddOne());
}

TEST(SetOperations, ReorderingPausedAndResumedForAScopeOnlyWhenItRan) {
  Cudd m(n);
  // Receives the method, but only the status returned is checked.
  Cudd_ReorderingType method;
  for (bool running : {false, true}) {
    if (running) m.AutodynEnable(CUDD_REORDER_SIFT);
    {
      reordering_paused paused(&m);
      EXPECT_EQ(m.ReorderingStatus(&method), 0);
      {
        reordering_resumed resumed(paused);
        // Inside the pause, resuming turns reordering back on only if it was on before. Leaving
        // each scope restores the state it found.
        EXPECT_EQ(m.ReorderingStatus(&method), running ? 1 : 0);
      }
      EXPECT_EQ(m.ReorderingStatus(&method), 0);
    }
    EXPECT_EQ(m.ReorderingStatus(&method), running ? 1 : 0) << running;
  }
}
