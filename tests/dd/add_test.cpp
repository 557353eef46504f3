// ADD arithmetic, apply with user operators, thresholds, swaps and sums, against
// brute-force value tables over 8 variables.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <map>
#include <numeric>

#include "dd/dd.h"
#include "dd/truth_table.h"

using truth::bit;

namespace {

constexpr int n = 8;
constexpr std::size_t size = std::size_t{1} << n;
using Values = std::vector<double>;  // one value per assignment

// Each operator reads both arguments as leaf values with Cudd_V and answers with a constant: 1 or
// 0 for the three comparisons, the larger value for maximum.
DdNode* less_than(DdManager* dd, DdNode** f, DdNode** g) {
  return Cudd_V(*f) < Cudd_V(*g) ? Cudd_ReadOne(dd) : Cudd_ReadZero(dd);
}
DdNode* greater_equal(DdManager* dd, DdNode** f, DdNode** g) {
  return Cudd_V(*f) >= Cudd_V(*g) ? Cudd_ReadOne(dd) : Cudd_ReadZero(dd);
}
DdNode* not_equal(DdManager* dd, DdNode** f, DdNode** g) {
  return Cudd_V(*f) != Cudd_V(*g) ? Cudd_ReadOne(dd) : Cudd_ReadZero(dd);
}
DdNode* maximum(DdManager* dd, DdNode** f, DdNode** g) {
  return Cudd_addConst(dd, std::max(Cudd_V(*f), Cudd_V(*g)));
}

class AddProperties : public ::testing::Test {
 protected:
  Cudd mgr{n};
  std::mt19937 rng{4103};

  // Half the tables are sparse, each entry 0 with probability 0.7; every other entry is a whole
  // number from -2 to 3.
  Values random_values() {
    std::uniform_int_distribution<int> pick(-2, 3);
    bool sparse = std::bernoulli_distribution(0.5)(rng);
    Values v(size);
    for (double& x : v) x = sparse && std::bernoulli_distribution(0.7)(rng) ? 0 : pick(rng);
    return v;
  }

  // The ADD of a value table: a sum of constants times 0/1 ADDs of the value classes.
  ADD build(const Values& v) {
    // Groups the assignments by value; after the first resize of a class, the later resizes to the
    // same size change nothing.
    std::map<double, truth::Table> classes;
    for (std::uint32_t a = 0; a < size; ++a) {
      auto& t = classes[v[a]];
      t.resize(size);
      t[a] = true;
    }
    ADD f = mgr.addZero();
    // The classes are disjoint, so each assignment gets its own value: one whose value is 3 sums
    // 3·1 with 0 from every other class.
    for (const auto& [value, t] : classes) f = f + mgr.constant(value) * truth::build(mgr, t, n).Add();
    return f;
  }

  // Checks f's value at every assignment through thresholds: the assignments where the
  // table says e lie at or above e and nowhere above the next double.
  void expect_values(const ADD& f, const Values& v) {
    std::map<double, truth::Table> classes;
    for (std::uint32_t a = 0; a < size; ++a) {
      auto& t = classes[v[a]];
      t.resize(size);
      t[a] = true;
    }
    // An assignment of value 2 must lie in the threshold at 2 but not at the next double above 2;
    // together these pin f to exactly 2 there.
    for (const auto& [value, t] : classes) {
      BDD where = truth::build(mgr, t, n);
      EXPECT_TRUE(where <= f.BddThreshold(value)) << "value " << value;
      // nextafter of +infinity is +infinity, so the second check would fail for the infinite
      // values that division by zero can produce.
      if (value != INFINITY) {
        EXPECT_TRUE((where & f.BddThreshold(std::nextafter(value, INFINITY))).IsZero()) << "value " << value;
      }
    }
  }

  template <class Op>
  Values pointwise(const Values& f, const Values& g, Op op) {
    Values r(size);
    for (std::size_t a = 0; a < size; ++a) r[a] = op(f[a], g[a]);
    return r;
  }
};

TEST_F(AddProperties, ArithmeticFollowsTheLeafRules) {
  for (int round = 0; round < 8; ++round) {
    Values vf = random_values(), vg = random_values();
    ADD f = build(vf), g = build(vg);
    expect_values(f, vf);
    expect_values(f + g, pointwise(vf, vg, [](double a, double b) { return a + b; }));
    expect_values(f - g, pointwise(vf, vg, [](double a, double b) { return a - b; }));
    expect_values(f * g, pointwise(vf, vg, [](double a, double b) { return a * b; }));
    // The expected quotient is 0 wherever the dividend is 0, even 0/0. A nonzero value over 0
    // gives a signed infinity, and expect_values handles that case.
    expect_values(f / g, pointwise(vf, vg, [](double a, double b) { return a == 0 ? 0 : a / b; }));
    // The expected table is 1 where either side is 1 and g's value elsewhere.
    expect_values(f | g, pointwise(vf, vg, [](double a, double b) { return a == 1 || b == 1 ? 1 : b; }));
    expect_values(~f, pointwise(vf, vf, [](double a, double) { return a == 0 ? 1.0 : 0.0; }));
    // Adding g and then taking it away gives back f exactly, because every value is a small whole
    // number. Multiplying by one changes nothing, so canonical ADDs compare equal.
    ADD h = f;
    h += g;
    h -= g;
    h *= mgr.addOne();
    EXPECT_EQ(h, f);
    EXPECT_EQ(f.Plus(g), g + f);
    // Equal ADDs need equal value tables, because one function has only one diagram.
    EXPECT_EQ(f == g, vf == vg);
  }
}

TEST_F(AddProperties, ApplyAsksTheOperatorOnConstants) {
  struct Case {
    DD_AOP op;
    double (*expected)(double, double);
  };
  const Case cases[] = {
      {less_than, [](double a, double b) { return a < b ? 1.0 : 0.0; }},
      {greater_equal, [](double a, double b) { return a >= b ? 1.0 : 0.0; }},
      {not_equal, [](double a, double b) { return a != b ? 1.0 : 0.0; }},
      {maximum, [](double a, double b) { return std::max(a, b); }},
  };
  for (int round = 0; round < 6; ++round) {
    Values vf = random_values(), vg = random_values();
    ADD f = build(vf), g = build(vg);
    for (const Case& c : cases)
      expect_values(Cudd_addApply(mgr.getManager(), c.op, f, g), pointwise(vf, vg, c.expected));
  }
  ADD f = build(random_values());
  // No value is below itself, and every value is at least itself, so the results are the constants
  // 0 and 1.
  EXPECT_TRUE(Cudd_addApply(mgr.getManager(), less_than, f, f).IsZero());
  EXPECT_TRUE(Cudd_addApply(mgr.getManager(), greater_equal, f, f).IsOne());
}

TEST_F(AddProperties, ThresholdAndPattern) {
  for (int round = 0; round < 6; ++round) {
    Values vf = random_values();
    ADD f = build(vf);
    // The bound -2 is the smallest value and keeps every assignment. The bound 0.5 lies between
    // two values. The bound 4 lies above every value and keeps none.
    for (double bound : {-2.0, 0.0, 0.5, 1.0, 3.0, 4.0}) {
      truth::Table expected(size);
      for (std::size_t a = 0; a < size; ++a) expected[a] = vf[a] >= bound;
      EXPECT_EQ(truth::table_of(mgr, f.BddThreshold(bound), n), expected) << bound;
    }
    truth::Table nonzero(size);
    for (std::size_t a = 0; a < size; ++a) nonzero[a] = vf[a] != 0;
    EXPECT_EQ(truth::table_of(mgr, f.BddPattern(), n), nonzero);
  }
}

TEST_F(AddProperties, SwapAndSumsOverVariables) {
  for (int round = 0; round < 6; ++round) {
    Values vf = random_values(), vg = random_values();
    ADD f = build(vf), g = build(vg);
    // Swap variables 0,1 with 5,7.
    std::vector<ADD> x{mgr.addVar(0), mgr.addVar(1)}, y{mgr.addVar(5), mgr.addVar(7)};
    Values swapped(size);
    for (std::uint32_t a = 0; a < size; ++a) {
      // The mask clears bits 0, 1, 5 and 7, and the next line refills them from their swap
      // partners.
      std::uint32_t b = a & ~0xA3u;
      b |= bit(a, 5) << 0 | bit(a, 7) << 1 | bit(a, 0) << 5 | bit(a, 1) << 7;
      // At a, the swapped function takes f's value at the assignment with each pair's bits
      // exchanged.
      swapped[a] = vf[b];
    }
    expect_values(f.SwapVariables(x, y), swapped);

    // Sum over variables 2, 3 and 6 (the cube is a product of ADD variables).
    std::uint32_t mask = (1u << 2) | (1u << 3) | (1u << 6);
    // Starting from the constant one, the product of the variables is the 0/1 cube over variables
    // 2, 3 and 6.
    ADD cube = mgr.addOne() * mgr.addVar(2) * mgr.addVar(3) * mgr.addVar(6);
    Values sums(size, 0), products(size, 0);
    // For each a, both loops cover the 8 assignments that agree with a outside the mask. ADD
    // abstraction adds these values, and the matrix product adds the products f·g over them.
    for (std::uint32_t a = 0; a < size; ++a)
      for (std::uint32_t b = 0; b < size; ++b)
        if ((a & ~mask) == (b & ~mask)) {
          sums[a] += vf[b];
          products[a] += vf[b] * vg[b];
        }
    expect_values(f.ExistAbstract(cube), sums);
    expect_values(f.MatrixMultiply(g, {mgr.addVar(2), mgr.addVar(3), mgr.addVar(6)}), products);
  }
  // Abstracting one variable from the constant 1.5 adds its two cofactors, which gives 3.0
  // everywhere.
  expect_values(mgr.constant(1.5).ExistAbstract(mgr.addVar(4)), Values(size, 3.0));
}

TEST_F(AddProperties, ConstantsVariablesAndConversions) {
  EXPECT_TRUE(mgr.addZero().IsZero());
  EXPECT_TRUE(mgr.addOne().IsOne());
  EXPECT_FALSE(mgr.addVar(2).IsZero());
  EXPECT_EQ(mgr.constant(0), mgr.addZero());
  // Negative zero and zero are the same constant.
  EXPECT_EQ(mgr.constant(-0.0), mgr.addZero());
  BDD x = mgr.bddVar(3);
  EXPECT_EQ(x.Add(), mgr.addVar(3));
  EXPECT_EQ(x.Add().BddPattern(), x);
  EXPECT_EQ(mgr.addVar(3).BddThreshold(1), x);
  // A boolean variable's 0/1 ADD written as a times 1 plus complement(a) times 0.
  ADD a = mgr.addVar(3);
  // On a 0/1 ADD, ~ gives 1 where a is 0, so the second term adds nothing.
  EXPECT_EQ(a * mgr.addOne() + ~a * mgr.addZero(), a);
  // Real quotient, including division by zero.
  ADD q = mgr.constant(7) / mgr.constant(2);
  EXPECT_EQ(q, mgr.constant(3.5));
  EXPECT_EQ(mgr.constant(1) / mgr.constant(0), mgr.constant(INFINITY));
  // Zero over zero gives zero, the same rule the quotient table above uses.
  EXPECT_EQ(mgr.addZero() / mgr.addZero(), mgr.addZero());
}

}  // namespace
