// Bit widths, quantification and pointwise ADD comparisons.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "support/model_terms.h"
#include "support/model_test_support.h"
#include "support/assignments.h"
#include "support/encoding_fixture.h"
#include "utilities/common/bdd_utilities.h"
#include "utilities/model/globals.h"

namespace {

// The state bits as the bits of a number, bit 0 first.
std::vector<bool> bits_of(unsigned pattern, int width) {
  std::vector<bool> bits(width);
  // Example: pattern 5 with width 4 gives {1, 0, 1, 0}, since bits 0 and 2 are set.
  for (int k = 0; k < width; ++k) bits[k] = (pattern >> k) & 1;
  return bits;
}

}  // namespace

TEST(BitWidth, OfValueCounts) {
  const std::vector<std::pair<int, int>> cases = {{1, 1}, {2, 1}, {3, 2},     {4, 2},    {5, 3},
                                                  {8, 3}, {9, 4}, {1024, 10}, {1025, 11}};
  // log_2 gives the bits needed to number n values, rounded up and at least 1: 1 gives 1, 5 gives
  // 3, 1024 gives 10 and 1025 gives 11.
  for (auto [n, bits] : cases) EXPECT_EQ(log_2(n), bits) << n;
}

// Every form of quantification over every subset of four variables, against brute force: a
// state is in the result when some state that differs only on the quantified bits is in f.
TEST(Quantification, AgreesWithBruteForce) {
  encoding_fixture space(4);
  Cudd* mgr = &space.manager();
  std::vector<BDD>& v = space.v();
  const BDD f = (v[0] & !v[1] & v[3]) | (v[2] & !v[3] & !v[0]);
  // A state's cube lies under f exactly when that assignment satisfies f, so this tests membership
  // of one pattern.
  auto in_f = [&](unsigned pattern) { return space.state(bits_of(pattern, 4)) <= f; };
  for (unsigned mask = 0; mask < 16; ++mask) {
    std::vector<BDD> listed, low, high;
    for (int k = 0; k < 4; ++k)
      if (mask >> k & 1) (k < 2 ? low : high).push_back(v[k]), listed.push_back(v[k]);
    // A range form is added only when the set bits of the mask are contiguous, e.g. first 1 and
    // last 2 give (2 << 2) - (1 << 1) = 6, bits 1 and 2.
    std::vector<BDD> results = {Exists(mgr, &listed, f), Exists(mgr, &low, &high, f)};
    // The range form where the mask is a range of positions.
    for (unsigned first = 0; first < 4; ++first)
      for (unsigned last = first; last < 4; ++last)
        if (mask == ((2u << last) - (1u << first))) results.push_back(Exists(mgr, &v, f, first, last));
    for (const BDD& result : results) {
      for (unsigned a = 0; a < 16; ++a) {
        bool expected = false;
        for (unsigned b = 0; b < 16; ++b)
          if ((a & ~mask) == (b & ~mask) && in_f(b)) expected = true;
        EXPECT_EQ(space.state(bits_of(a, 4)) <= result, expected) << "mask " << mask << " state " << a;
      }
    }
  }
  std::vector<BDD> none;
  // With no variables nothing is quantified, and over all four a satisfiable f becomes true while
  // false stays false.
  EXPECT_TRUE(Exists(mgr, &none, f) == f);
  EXPECT_TRUE(Exists(mgr, &v, f).IsOne());
  EXPECT_TRUE(Exists(mgr, &v, f & !f).IsZero());
  // A range whose first position lies after its last quantifies nothing, and keeping the whole
  // range 0..3 quantifies nothing either.
  EXPECT_TRUE(Exists(mgr, &v, f, 3, 1) == f);
  EXPECT_TRUE(Abstract_key_var(mgr, &v, f, 0, 3) == f);
  // Projecting on a range quantifies every position outside it.
  for (int first = 0; first < 4; ++first)
    for (int last = first; last < 4; ++last) {
      std::vector<BDD> outside;
      for (int k = 0; k < 4; ++k)
        if (k < first || k > last) outside.push_back(v[k]);
      // Abstract_key_var keeps positions first..last and quantifies every other position.
      EXPECT_TRUE(Abstract_key_var(mgr, &v, f, first, last) == Exists(mgr, &outside, f))
          << first << ".." << last;
    }
}

TEST(Quantification, AddSumsOverTheListedVariables) {
  encoding_fixture space(3);
  Cudd* mgr = &space.manager();
  const std::vector<ADD>& a = *space.params()->state_add_vars;
  // x0 + 2 x1 summed over x0 and x1: 0 + 1 + 2 + 3.
  EXPECT_TRUE(ADDExists(mgr, {a[0], a[1]}, a[0] + a[1] * mgr->constant(2)) == mgr->constant(6));
  // With no variables listed, the ADD comes back unchanged.
  EXPECT_TRUE(ADDExists(mgr, {}, a[2]) == a[2]);
}

// Each operator against the comparison of the two values in every state.
TEST(AddComparison, AgreesWithTheValues) {
  encoding_fixture space(4);
  Cudd* mgr = &space.manager();
  const std::vector<ADD>& a = *space.params()->state_add_vars;
  ADD f = a[0] * mgr->constant(2) + a[1];    // 0 .. 3
  ADD g = a[2] + a[3] - mgr->constant(0.5);  // -0.5 .. 1.5
  auto f_at = [](const std::vector<bool>& s) { return 2.0 * s[0] + s[1]; };
  auto g_at = [](const std::vector<bool>& s) { return s[2] + s[3] - 0.5; };
  struct op_case {
    const char* name;
    ADD (*op)(Cudd*, ADD, ADD);
    std::function<bool(double, double)> holds;
  };
  const std::vector<op_case> cases = {
      {"EQ", addEQ, [](double x, double y) { return x == y; }},
      {"NEQ", addNEQ, [](double x, double y) { return x != y; }},
      {"LT", addLT, [](double x, double y) { return x < y; }},
      {"LE", addLE, [](double x, double y) { return x <= y; }},
      {"GT", addGT, [](double x, double y) { return x > y; }},
      {"GE", addGE, [](double x, double y) { return x >= y; }},
  };
  for (const op_case& c : cases) {
    // The third pair compares f with f minus x3, which equals f wherever bit 3 is 0 and is one
    // less where it is 1, so EQ holds on exactly half the states and GT on the other half.
    for (const auto& [l, r, l_at, r_at] :
         std::vector<std::tuple<ADD, ADD, std::function<double(const std::vector<bool>&)>,
                                std::function<double(const std::vector<bool>&)>>>{
             {f, g, f_at, g_at},
             {g, f, g_at, f_at},
             {f, f - mgr->constant(1) * a[3], f_at,
              [&](const std::vector<bool>& s) { return f_at(s) - s[3]; }}}) {
      ADD result = c.op(mgr, l, r);
      // For each assignment, the comparison ADD must be the constant 1 where the values compare as
      // the operator says and 0 elsewhere.
      for_each_assignment(space, bit_range(0, 3), [&](const BDD& state, const std::vector<bool>& s) {
        EXPECT_TRUE(add_is(result, state, c.holds(l_at(s), r_at(s)) ? 1 : 0)) << c.name;
      });
    }
  }
  // Comparing constants, or an ADD with itself, gives the constant 1 or 0 ADD.
  EXPECT_TRUE(addEQ(mgr, mgr->constant(2), mgr->constant(2)) == mgr->addOne());
  EXPECT_TRUE(addLT(mgr, f, f) == mgr->addZero());
  EXPECT_TRUE(addLE(mgr, f, f) == mgr->addOne());
  ADD nan = mgr->constant(std::numeric_limits<double>::quiet_NaN());
  // NaN compares unequal to itself as in IEEE arithmetic, so NEQ gives 1 and EQ gives 0.
  EXPECT_TRUE(addNEQ(mgr, nan, nan) == mgr->addOne());
  EXPECT_TRUE(addEQ(mgr, nan, nan) == mgr->addZero());
}
