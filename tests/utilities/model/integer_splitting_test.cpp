// Comparisons and assignments whose bit-level form would multiply variables (products of
// variables, quotients inside sums or on both sides) are built by splitting the variables'
// values: over small ranges they equal the value-by-value encoding, and over wide ones they
// give the exact sets at once.
#include "utilities/model/integer_splitting.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <random>

#include "support/child_process.h"
#include "support/encoding_fixture.h"
#include "support/model_terms.h"
#include "support/model_test_support.h"
#include "utilities/common/bdd_utilities.h"
#include "utilities/model/assignment.h"
#include "utilities/model/exact_values.h"

namespace {

// The 0/1 ADD of op between two value ADDs, as the value-by-value encoding reads it.
ADD relation_of(Cudd* manager, unsigned char op, const ADD& left, const ADD& right) {
  using apply = ADD (*)(Cudd*, ADD, ADD);
  static const apply relations[6] = {addEQ, addNEQ, addLT, addLE, addGT, addGE};
  return relations[op](manager, left, right);
}

// Where the variable holds the value (any of its codes).
BDD value_is(Cudd* manager, const rangedint* d, long long value, const std::vector<BDD>& vars) {
  return d->value_at_most(manager, vars, value) & ~d->value_at_most(manager, vars, value - 1);
}

// The exact value of a term in one state, operator by operator.
exact_value value_in(expression* term, const std::map<const basictype*, int>& state) {
  const unsigned char code = term->get_type();
  if (code == TERM_INT) return exact_integer(static_cast<int_value*>(term)->get_value());
  if (code == TERM_VARIABLE) return exact_integer(state.at(static_cast<variable*>(term)->get_var_type()));
  auto* arithmetic = static_cast<arithmetic_expression*>(term);
  return *apply_arithmetic(code, value_in(arithmetic->get_operand(0), state),
                           value_in(arithmetic->get_operand(1), state));
}

// Every state of the variables, with its set of codes.
void for_every_state(Cudd* manager, const std::vector<rangedint*>& vars, const std::vector<BDD>& bits,
                     const std::function<void(const std::map<const basictype*, int>&, const BDD&)>& visit,
                     std::map<const basictype*, int> state = {}, BDD codes = BDD()) {
  if (codes.getNode() == nullptr) codes = manager->bddOne();
  if (state.size() == vars.size()) return visit(state, codes);
  const rangedint* d = vars[state.size()];
  for (int x = d->get_lowerbound(); x <= d->get_upperbound(); ++x) {
    std::map<const basictype*, int> next = state;
    next[d] = x;
    for_every_state(manager, vars, bits, visit, next, codes & value_is(manager, d, x, bits));
  }
}

}  // namespace

// Random terms with products of variables and quotients at any depth, over random small
// ranges: each comparison and assignment holds in exactly the states where the terms' exact
// values, state by state, satisfy it. (The value ADDs agree wherever their doubles are not
// rounded.)
TEST(IntegerSplitting, RandomNonlinearTermsHoldWhereTheirValuesDo) {
  encoding_fixture space(12);
  Cudd* manager = &space.manager();
  bdd_parameters* params = space.params();
  term_builder t;
  domain_keeper domains;
  std::mt19937 rng(3301);
  auto pick = [&rng](int low, int high) {
    return low + static_cast<int>(rng() % static_cast<unsigned>(high - low + 1));
  };
  int split = 0;
  for (int round = 0; round < 80; ++round) {
    std::map<std::string, basictype*> table, no_environment;
    std::vector<rangedint*> vars;
    for (int v = 0; v < 3; ++v) {
      const int low = pick(-6, 3);
      const std::string name = "v" + std::to_string(v);
      vars.push_back(domains.place(new rangedint(t.names(name), low, low + pick(0, 8)), 4 * v));
      table[name] = vars.back();
    }
    std::function<expression*(int)> term = [&](int depth) -> expression* {
      if (depth == 0 || rng() % 4 == 0) {
        if (rng() % 3 == 0) return t.I(pick(-3, 3));
        rangedint* d = vars[rng() % vars.size()];
        return t.V(d->get_name(), d);
      }
      const unsigned char op = static_cast<unsigned char>(TERM_PLUS + rng() % 4);
      return t.arith(op, term(depth - 1), term(depth - 1));
    };
    for (int k = 0; k < 10; ++k) {
      const unsigned char op = static_cast<unsigned char>(rng() % 6);
      std::unique_ptr<logic_expression> comparison = t.cmp(op, term(3), term(2));
      SCOPED_TRACE(comparison->to_string());
      expression* left = comparison->get_operand(0);
      expression* right = comparison->get_operand(1);
      BDD expected = manager->bddZero();
      for_every_state(manager, vars, space.v(), [&](const auto& state, const BDD& codes) {
        if (*holds(op, value_in(left, state), value_in(right, state))) expected |= codes;
      });
      NodeBudget budget(1L << 40, [] {});
      const std::optional<BDD> by_splitting = split_comparison(manager, op, left, right, space.v(), budget);
      ASSERT_TRUE(by_splitting.has_value());
      EXPECT_TRUE(*by_splitting == expected);
      EXPECT_TRUE(comparison->encode_bdd(params, manager->bddOne()) == expected);
      split += multiplies_variables(left, right);

      rangedint* x = vars[rng() % vars.size()];
      assignment rule(t.names(x->get_name()), term(3));
      testing::internal::CaptureStdout();
      const bool accepted = rule.check_var_and_value(&no_environment, &table);
      testing::internal::GetCapturedStdout();
      if (!accepted || rule.get_var_value()->get_type() == TERM_INT) continue;
      SCOPED_TRACE(rule.to_string());
      const BDD valid = x->build_all_BDDs(manager, params->next_state_vars);
      BDD expected_rule = manager->bddZero();
      for_every_state(manager, vars, space.v(), [&](const auto& state, const BDD& codes) {
        const exact_value value = value_in(rule.get_var_value(), state);
        for (int next = x->get_lowerbound(); next <= x->get_upperbound(); ++next)
          if (*holds(CMP_EQ, exact_integer(next), value))
            expected_rule |= codes & value_is(manager, x, next, space.pv());
      });
      expected_rule &= valid;
      const std::optional<BDD> rule_by_splitting =
          split_assignment(manager, x, space.pv(), rule.get_var_value(), space.v(), budget);
      ASSERT_TRUE(rule_by_splitting.has_value());
      EXPECT_TRUE((valid & *rule_by_splitting) == expected_rule);
      EXPECT_TRUE(rule.encode_bdd(params, manager->bddOne()) == expected_rule);
    }
  }
  EXPECT_GT(split, 200);  // most comparisons multiply variables
}

// The exact arithmetic follows the value ADDs' operators on their constants wherever the
// doubles are exact: zeros, infinities, "not a number", halves and integers, every operator.
TEST(ExactValues, FollowTheValueAddsOperators) {
  encoding_fixture space(1);
  Cudd* manager = &space.manager();
  const double infinity = std::numeric_limits<double>::infinity();
  const struct {
    double as_double;
    exact_value exact;
  } values[] = {
      {0, exact_integer(0)},
      {1, exact_integer(1)},
      {-3, exact_integer(-3)},
      {2, exact_integer(2)},
      {0.5, {exact_value::kind::finite, {1, 2}}},
      {-1.5, {exact_value::kind::finite, {-3, 2}}},
      {infinity, {exact_value::kind::plus_infinity, {}}},
      {-infinity, {exact_value::kind::minus_infinity, {}}},
      {std::nan(""), {exact_value::kind::not_a_number, {}}},
  };
  const auto as_add = [manager](const exact_value& v) {
    using kind = exact_value::kind;
    if (v.what == kind::not_a_number) return manager->constant(std::nan(""));
    if (v.what != kind::finite)
      return manager->constant(v.what == kind::plus_infinity ? HUGE_VAL : -HUGE_VAL);
    return manager->constant(static_cast<double>(v.number.numerator) /
                             static_cast<double>(v.number.denominator));
  };
  for (const auto& a : values)
    for (const auto& b : values) {
      const ADD x = manager->constant(a.as_double), y = manager->constant(b.as_double);
      const ADD by_adds[4] = {x + y, x - y, x * y, x.Divide(y)};
      for (unsigned char op = TERM_PLUS; op <= TERM_DIVIDE; ++op) {
        SCOPED_TRACE(std::to_string(a.as_double) + " op " + std::to_string(op) + " " +
                     std::to_string(b.as_double));
        EXPECT_TRUE(as_add(*apply_arithmetic(op, a.exact, b.exact)) == by_adds[op - TERM_PLUS]);
      }
      for (unsigned char op = CMP_EQ; op <= CMP_GE; ++op) {
        SCOPED_TRACE(std::to_string(a.as_double) + " cmp " + std::to_string(op) + " " +
                     std::to_string(b.as_double));
        EXPECT_EQ(*holds(op, a.exact, b.exact), !relation_of(manager, op, x, y).IsZero());
      }
    }
}

// Wide ranges: the sets are exact and built in few steps, where the value-by-value encoding
// takes a step per value (or per pair of values).
class WideTerms : public testing::Test {
 protected:
  WideTerms() : space(87) {
    n = domains.place(new rangedint(t.names("n"), 0, (1 << 26) - 1), 0);
    m = domains.place(new rangedint(t.names("m"), 0, 4095), 26);
    k = domains.place(new rangedint(t.names("k"), 0, 4095), 38);
    r = domains.place(new rangedint(t.names("r"), -1000, 1000), 50);
    w = domains.place(new rangedint(t.names("w"), 0, (1 << 26) - 1), 61);
  }
  expression* var(rangedint* d) { return t.V(d->get_name(), d); }
  BDD value_is(rangedint* d, long long value, const std::vector<BDD>& vars) {
    return ::value_is(&space.manager(), d, value, vars);
  }

  encoding_fixture space;
  term_builder t;
  domain_keeper domains;
  rangedint *n, *m, *k, *r, *w;
};

TEST_F(WideTerms, ComparisonsAreExact) {
  Cudd* manager = &space.manager();
  const std::vector<BDD>& v = space.v();
  const struct {
    const char* text;
    std::function<std::unique_ptr<logic_expression>()> make;
    BDD expected;
  } cases[] = {
      {"n*n > 5", [&] { return t.cmp(CMP_GT, t.arith(TERM_TIMES, var(n), var(n)), t.I(5)); },
       ~n->value_at_most(manager, v, 2)},
      {"n*n*n > 5",
       [&] {
         return t.cmp(CMP_GT, t.arith(TERM_TIMES, t.arith(TERM_TIMES, var(n), var(n)), var(n)), t.I(5));
       },
       ~n->value_at_most(manager, v, 1)},
      {"m*k = 7", [&] { return t.cmp(CMP_EQ, t.arith(TERM_TIMES, var(m), var(k)), t.I(7)); },
       (value_is(m, 1, v) & value_is(k, 7, v)) | (value_is(m, 7, v) & value_is(k, 1, v))},
      {"n/3 = n/5",
       [&] {
         return t.cmp(CMP_EQ, t.arith(TERM_DIVIDE, var(n), t.I(3)), t.arith(TERM_DIVIDE, var(n), t.I(5)));
       },
       value_is(n, 0, v)},
      {"r/m >= 0 where m may be 0",
       [&] { return t.cmp(CMP_GE, t.arith(TERM_DIVIDE, var(r), var(m)), t.I(0)); },
       ~r->value_at_most(manager, v, -1)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    std::unique_ptr<logic_expression> comparison = c.make();
    EXPECT_TRUE(comparison->encode_bdd(space.params(), manager->bddOne()) == c.expected);
  }
}

// n - (n/7)*7 is 0 for every n: the real quotient times 7 is n again, where doubles of the
// quotient, rounded, miss n for some values (29 is the first).
TEST_F(WideTerms, AQuotientInsideASumIsTheRealQuotient) {
  Cudd* manager = &space.manager();
  std::map<std::string, basictype*> table{{"m", m}}, no_environment;
  assignment rule(t.names("m"), t.arith(TERM_MINUS, var(m),
                                        t.arith(TERM_TIMES, t.arith(TERM_DIVIDE, var(m), t.I(7)), t.I(7))));
  testing::internal::CaptureStdout();
  ASSERT_TRUE(rule.check_var_and_value(&no_environment, &table));
  testing::internal::GetCapturedStdout();
  EXPECT_TRUE(rule.encode_bdd(space.params(), manager->bddOne()) == value_is(m, 0, space.pv()));
}

// A set that no encoding builds in reasonable time or memory (here the border of n*w below a
// line, over two variables of 2^26 values) ends the run with a message naming the term, where
// the bit functions of the product would grow without end.
TEST_F(WideTerms, ATermTooLargeToEncodeIsNamed) {
  std::unique_ptr<logic_expression> comparison =
      t.cmp(CMP_LT, t.arith(TERM_TIMES, var(n), var(w)),
            t.arith(TERM_PLUS, t.I(1000000000), t.arith(TERM_TIMES, var(w), t.I(999))));
  const test_processes::child_result r =
      test_processes::run_child([&] { comparison->encode_bdd(space.params(), space.manager().bddOne()); });
  EXPECT_EQ(r.out, "Error: the comparison n * w < 1000000000 + w * 999 is too large to encode.\n");
  EXPECT_EQ(r.status, 1);
}

// A splitting whose values left foreseeably need more work than the budget allows ends the
// run within a small part of the bound, with the handler the bound would call.
TEST_F(WideTerms, AHopelessSplittingEndsEarly) {
  std::unique_ptr<logic_expression> comparison =
      t.cmp(CMP_LT, t.arith(TERM_TIMES, var(n), var(w)),
            t.arith(TERM_PLUS, t.I(1000000000), t.arith(TERM_TIMES, var(w), t.I(999))));
  const test_processes::child_result r = test_processes::run_child([&] {
    constexpr long bound = 1L << 24;
    NodeBudget* running = nullptr;
    NodeBudget budget(bound, [&running] {
      std::printf("ended after %s of the bound\n", running->Spent() < bound / 8 ? "little" : "most");
      std::exit(3);
    });
    running = &budget;
    split_comparison(&space.manager(), CMP_LT, comparison->get_operand(0), comparison->get_operand(1),
                     space.v(), budget);
  });
  EXPECT_EQ(r.out, "ended after little of the bound\n");
  EXPECT_EQ(r.status, 3);
}
