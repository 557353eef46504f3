// Comparisons of sums of bounded integers times constants, built from the order of their bits,
// hold exactly where the terms' values compare so: random sums over variables whose bits lie
// in any order, each side over its own bits, under every operator.
#include "utilities/model/linear_relations.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <numeric>
#include <random>
#include <string>

#include "support/model_terms.h"
#include "support/model_test_support.h"

namespace {

// The value of a term of integer constants, variables, sums, differences and products under an
// assignment of every variable of the manager, its variables read over `vars`.
long long value_of(expression* term, const std::vector<BDD>& vars, const std::vector<char>& values) {
  const unsigned char code = term->get_type();
  if (code == TERM_INT) return static_cast<int_value*>(term)->get_value();
  if (code == TERM_VARIABLE) {
    const auto* domain = static_cast<const rangedint*>(static_cast<variable*>(term)->get_var_type());
    std::vector<bool> bits;
    for (int k = domain->get_index_begin(); k <= domain->get_index_end(); ++k)
      bits.push_back(values[vars[static_cast<size_t>(k)].NodeReadIndex()] != 0);
    return domain->find_value_by_index(bits);
  }
  auto* composite = static_cast<composite_expression*>(term);
  const long long left = value_of(composite->get_operand(0), vars, values);
  const long long right = value_of(composite->get_operand(1), vars, values);
  return code == TERM_PLUS ? left + right : code == TERM_MINUS ? left - right : left * right;
}

bool compares(unsigned char op, long long left, long long right) {
  const bool results[6] = {left == right, left != right, left<right, left <= right, left> right,
                           left >= right};
  return results[op];
}

}  // namespace

// Three variables of 1, 2 or 4 values (negative bounds among them) on the current-state and the
// next-state bits, all bits in a random order; sums of the variables times -3 to 3, products of
// sums by constants and constants on both sides, the right side read over the next-state bits
// in some trials: each comparison holds under exactly the assignments where the values compare.
TEST(LinearRelations, HoldWhereTheValuesCompare) {
  std::mt19937 random(94);
  const auto pick = [&random](int low, int high) {
    return std::uniform_int_distribution<int>(low, high)(random);
  };
  for (int trial = 0; trial < 60; ++trial) {
    term_builder t;
    domain_keeper domains;
    std::vector<rangedint*> vars;  // on consecutive state bits
    for (int v = 0, first = 0; v < 3; ++v, first += vars.back()->BDD_length()) {
      const int low = pick(-4, 3);
      vars.push_back(domains.place(
          new rangedint(t.names("v" + std::to_string(v)), low, low + (1 << pick(0, 2)) - 1), first));
    }
    const int state_bits = vars.back()->get_index_end() + 1;
    std::vector<int> order(static_cast<size_t>(2 * state_bits));  // current bits, then next bits
    std::iota(order.begin(), order.end(), 0);
    std::shuffle(order.begin(), order.end(), random);
    Cudd manager(static_cast<unsigned>(order.size()), 0, CUDD_UNIQUE_SLOTS, CUDD_CACHE_SLOTS, 0, order);
    std::vector<BDD> current, next;
    for (int b = 0; b < state_bits; ++b) {
      current.push_back(manager.bddVar(b));
      next.push_back(manager.bddVar(state_bits + b));
    }
    const auto side = [&]() {
      expression* term = t.I(pick(-6, 6));
      for (rangedint* v : vars)
        if (pick(0, 2) > 0) term = t.plus(term, t.arith(TERM_TIMES, t.I(pick(-3, 3)), t.V(v->get_name(), v)));
      return pick(0, 3) == 0 ? t.arith(TERM_TIMES, term, t.I(pick(-2, 2))) : term;
    };
    const std::vector<BDD>& right_vars = trial % 3 == 0 ? next : current;
    for (unsigned char op = CMP_EQ; op <= CMP_GE; ++op) {
      const std::unique_ptr<logic_expression> comparison = t.cmp(op, side(), side());  // owns the terms
      expression* left = comparison->get_operand(0);
      expression* right = comparison->get_operand(1);
      SCOPED_TRACE("trial " + std::to_string(trial) + ": " + left->to_string() + " op " + std::to_string(op) +
                   " " + right->to_string());
      const std::optional<BDD> built =
          linear_relation(&manager, op, left, current, right, right_vars, [] { return std::string("it"); });
      ASSERT_TRUE(built);
      std::vector<char> values(order.size());
      for (size_t a = 0; a < size_t{1} << order.size(); ++a) {
        for (size_t k = 0; k < order.size(); ++k) values[k] = (a >> k) & 1;
        const bool expected =
            compares(op, value_of(left, current, values), value_of(right, right_vars, values));
        ASSERT_EQ(built->Eval(values), expected) << "assignment " << a;
      }
    }
  }
}

// Terms this construction leaves to the others: a variable with a split code, a quotient.
TEST(LinearRelations, LeaveSplitCodesAndQuotients) {
  term_builder t;
  domain_keeper domains;
  rangedint* split = domains.place(new rangedint(t.names("s"), 0, 4), 0);
  rangedint* plain = domains.place(new rangedint(t.names("p"), 0, 3), 3);
  Cudd manager(5);
  std::vector<BDD> vars;
  for (int b = 0; b < 5; ++b) vars.push_back(manager.bddVar(b));
  const auto what = [] { return std::string("it"); };
  const auto built = [&](expression* left, expression* right) {
    const std::unique_ptr<logic_expression> comparison = t.cmp(CMP_LT, left, right);  // owns the terms
    return linear_relation(&manager, CMP_LT, left, vars, right, vars, what).has_value();
  };
  EXPECT_FALSE(built(t.V("s", split), t.V("p", plain)));
  EXPECT_FALSE(built(t.arith(TERM_DIVIDE, t.V("p", plain), t.I(2)), t.I(1)));
  EXPECT_TRUE(built(t.arith(TERM_TIMES, t.I(0), t.V("s", split)), t.V("p", plain)));
}

// A comparison whose diagram must hold more than comparison_node_limit nodes is refused as too
// large once that many are made: 3 n = 5 m over 26 bits, every bit of n above every bit of m,
// has a node for every multiple of 5 that n takes.
TEST(LinearRelations, ADiagramPastTheLimitIsRefused) {
  const auto build = [] {
    term_builder t;
    domain_keeper domains;
    rangedint* n = domains.place(new rangedint(t.names("n"), 0, (1 << 26) - 1), 0);
    rangedint* m = domains.place(new rangedint(t.names("m"), 0, (1 << 26) - 1), 26);
    Cudd manager(52);
    std::vector<BDD> vars;
    for (int b = 0; b < 52; ++b) vars.push_back(manager.bddVar(b));
    const std::unique_ptr<logic_expression> comparison =
        t.cmp(CMP_EQ, t.arith(TERM_TIMES, t.I(3), t.V("n", n)), t.arith(TERM_TIMES, t.I(5), t.V("m", m)));
    linear_relation(&manager, CMP_EQ, comparison->get_operand(0), vars, comparison->get_operand(1), vars,
                    [] { return std::string("3 n = 5 m"); });
    std::_Exit(0);
  };
  EXPECT_EXIT(build(), testing::ExitedWithCode(1), "");
}
