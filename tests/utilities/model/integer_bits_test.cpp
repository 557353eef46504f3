// Comparisons and assignments of integer terms built bit by bit give exactly the sets that the
// terms' value ADDs give: every operator, every pair of a table of terms over ranges that are
// negative, not a power of two or a single value, compared as whole diagrams.
#include <gtest/gtest.h>

#include <functional>
#include <numeric>
#include <random>
#include <string>

#include "support/encoding_fixture.h"
#include "support/model_terms.h"
#include "support/model_test_support.h"
#include "utilities/common/bdd_utilities.h"
#include "utilities/model/assignment.h"
#include "utilities/model/comparison_costs.h"
#include "utilities/model/integer_bits.h"

namespace {

// The 0/1 ADD of op between two value ADDs, as the value-by-value encoding reads it.
ADD relation_of(Cudd* manager, unsigned char op, const ADD& left, const ADD& right) {
  using apply = ADD (*)(Cudd*, ADD, ADD);
  static const apply relations[6] = {addEQ, addNEQ, addLT, addLE, addGT, addGE};
  return relations[op](manager, left, right);
}

// One term of the table: its text, how to build it, and whether its value is a quotient.
struct term_case {
  std::string text;
  std::function<expression*()> make;
};

// Booleans b; bounded integers i in 0..4, j in -2..1, k in -5..1, u in 3..8 and s in 7..7.
class IntegerBits : public testing::Test {
 protected:
  IntegerBits() : space(13) {
    i = domains.place(new rangedint(t.names("i"), 0, 4), 0);
    j = domains.place(new rangedint(t.names("j"), -2, 1), 3);
    k = domains.place(new rangedint(t.names("k"), -5, 1), 5);
    u = domains.place(new rangedint(t.names("u"), 3, 8), 8);
    s = domains.place(new rangedint(t.names("s"), 7, 7), 11);
    b = domains.place(new basictype(t.names("b")), 12);
    for (basictype* d : {static_cast<basictype*>(i), static_cast<basictype*>(j), static_cast<basictype*>(k),
                         static_cast<basictype*>(u), static_cast<basictype*>(s), b})
      table[d->get_name()] = d;
  }

  term_case var(basictype* d) {
    return {d->get_name(), [this, d] { return t.V(d->get_name(), d); }};
  }
  term_case constant(int n) {
    return {std::to_string(n), [this, n] { return t.I(n); }};
  }
  term_case arith(unsigned char op, const term_case& l, const term_case& r) {
    static const char* const texts[4] = {"+", "-", "*", "/"};
    return {"(" + l.text + " " + texts[op - TERM_PLUS] + " " + r.text + ")",
            [this, op, l, r] { return t.arith(op, l.make(), r.make()); }};
  }

  // Integer terms: variables, constants, sums, differences and products, with Boolean
  // variables counting 0.
  std::vector<term_case> integer_terms() {
    return {var(i),
            var(j),
            var(k),
            var(u),
            var(s),
            constant(0),
            constant(3),
            constant(-2),
            arith(TERM_PLUS, var(i), var(j)),
            arith(TERM_MINUS, var(k), var(u)),
            arith(TERM_MINUS, var(u), constant(3)),
            arith(TERM_MINUS, constant(2), var(k)),
            arith(TERM_TIMES, var(i), var(j)),
            arith(TERM_TIMES, var(k), constant(3)),
            arith(TERM_TIMES, constant(-2), var(u)),
            arith(TERM_TIMES, arith(TERM_MINUS, var(i), var(j)), var(k)),
            arith(TERM_PLUS, var(i), var(b))};
  }
  // Quotients: by constants of both signs, by variables holding 0, negative or both, of 0.
  std::vector<term_case> quotients() {
    return {arith(TERM_DIVIDE, var(i), constant(3)),
            arith(TERM_DIVIDE, var(k), var(j)),
            arith(TERM_DIVIDE, arith(TERM_MINUS, var(u), constant(4)), constant(2)),
            arith(TERM_DIVIDE, constant(0), var(j)),
            arith(TERM_DIVIDE, var(k), constant(-2)),
            arith(TERM_DIVIDE, var(u), arith(TERM_MINUS, var(i), constant(2))),
            arith(TERM_DIVIDE, constant(7), constant(2)),
            arith(TERM_DIVIDE, arith(TERM_TIMES, var(k), var(j)), var(b))};
  }

  ADD value_add(expression* term) {
    return term->build_ADD_tree(&space.manager(), space.params()->state_add_vars, space.params()->add_cache);
  }

  encoding_fixture space;
  term_builder t;
  domain_keeper domains;
  rangedint *i, *j, *k, *u, *s;
  basictype* b;
  std::map<std::string, basictype*> table;
};

const char* const operator_texts[6] = {"=", "<>", "<", "<=", ">", ">="};

}  // namespace

// Every comparison of two terms of the table, of which at most one is a quotient, is built
// bit by bit and equals the comparison of the value ADDs.
TEST_F(IntegerBits, ComparisonsEqualTheValueByValueEncoding) {
  std::vector<term_case> terms = integer_terms();
  const std::vector<term_case> divided = quotients();
  terms.insert(terms.end(), divided.begin(), divided.end());
  const size_t integers = integer_terms().size();
  Cudd* manager = &space.manager();
  NodeBudget budget(1L << 40, [] { FAIL() << "a comparison overran its budget"; });
  for (unsigned char op = CMP_EQ; op <= CMP_GE; ++op)
    for (size_t l = 0; l < terms.size(); ++l)
      for (size_t r = 0; r < terms.size(); ++r) {
        if (l >= integers && r >= integers) continue;
        SCOPED_TRACE(terms[l].text + " " + operator_texts[op] + " " + terms[r].text);
        std::unique_ptr<logic_expression> comparison = t.cmp(op, terms[l].make(), terms[r].make());
        const auto left = term_value(manager, comparison->get_operand(0), space.v());
        const auto right = term_value(manager, comparison->get_operand(1), space.v());
        ASSERT_TRUE(left && right);
        const std::optional<BDD> bits = compare_values(manager, op, *left, *right, budget);
        ASSERT_TRUE(bits.has_value());
        const BDD expected = relation_of(manager, op, value_add(comparison->get_operand(0)),
                                         value_add(comparison->get_operand(1)))
                                 .BddThreshold(1);
        EXPECT_TRUE(*bits == expected);
        EXPECT_TRUE(comparison->encode_bdd(space.params(), manager->bddOne()) == expected);
      }
}

// Where the bit-level form does not apply (two quotients, a quotient inside a sum, values that
// may reach 2^52), the encoding keeps the value ADDs.
TEST_F(IntegerBits, TermsOutsideTheBitLevelFormKeepTheirValueAdds) {
  Cudd* manager = &space.manager();
  NodeBudget budget(1L << 40, [] { FAIL() << "a comparison overran its budget"; });
  const std::vector<std::pair<term_case, term_case>> pairs = {
      {arith(TERM_DIVIDE, var(i), var(j)), arith(TERM_DIVIDE, var(k), constant(2))},
      {arith(TERM_PLUS, arith(TERM_DIVIDE, var(k), constant(2)), var(j)), var(i)},
      {arith(TERM_TIMES, arith(TERM_TIMES, arith(TERM_TIMES, constant(1 << 30), constant(1 << 30)), var(j)),
             var(i)),
       constant(0)},
  };
  for (const auto& [left_case, right_case] : pairs)
    for (unsigned char op = CMP_EQ; op <= CMP_GE; ++op) {
      SCOPED_TRACE(left_case.text + " " + operator_texts[op] + " " + right_case.text);
      std::unique_ptr<logic_expression> comparison = t.cmp(op, left_case.make(), right_case.make());
      const auto left = term_value(manager, comparison->get_operand(0), space.v());
      const auto right = term_value(manager, comparison->get_operand(1), space.v());
      EXPECT_FALSE(left && right && compare_values(manager, op, *left, *right, budget));
      const BDD expected = relation_of(manager, op, value_add(comparison->get_operand(0)),
                                       value_add(comparison->get_operand(1)))
                               .BddThreshold(1);
      EXPECT_TRUE(comparison->encode_bdd(space.params(), manager->bddOne()) == expected);
    }
}

// x = value for every bounded integer x and every value of the table that passes the check:
// the next-state constraint equals the value-by-value one (x's next value equal to the value
// ADD, in x's valid code), so out-of-range values and inexact quotients have no successor.
TEST_F(IntegerBits, AssignmentsEqualTheValueByValueEncoding) {
  std::vector<term_case> values = integer_terms();
  const std::vector<term_case> divided = quotients();
  values.insert(values.end(), divided.begin(), divided.end());
  Cudd* manager = &space.manager();
  bdd_parameters* params = space.params();
  std::map<std::string, basictype*> no_environment;
  for (rangedint* x : {i, j, k, u, s})
    for (const term_case& value : values) {
      SCOPED_TRACE(x->get_name() + " = " + value.text);
      assignment rule(t.names(x->get_name()), value.make());
      testing::internal::CaptureStdout();
      const bool accepted = rule.check_var_and_value(&no_environment, &table);
      testing::internal::GetCapturedStdout();
      if (!accepted || rule.get_var_value()->get_type() == TERM_INT) continue;
      const ADD next = x->build_ADD_tree(manager, params->state_add_vars, params->add_cache)
                           .SwapVariables(*params->state_add_vars, *params->next_state_add_vars);
      const BDD expected = x->build_all_BDDs(manager, params->next_state_vars) &
                           addEQ(manager, next, value_add(rule.get_var_value())).BddThreshold(1);
      EXPECT_TRUE(rule.encode_bdd(params, manager->bddOne()) == expected);
    }
}

// Random terms over random small ranges (negative, single-valued, not a power of two), at most
// one division at the top: each comparison and assignment equals its value-by-value encoding.
TEST(IntegerBitsRandom, RandomTermsEqualTheValueByValueEncoding) {
  encoding_fixture space(12);
  Cudd* manager = &space.manager();
  bdd_parameters* params = space.params();
  term_builder t;
  domain_keeper domains;
  std::mt19937 rng(2812);
  auto pick = [&rng](int low, int high) {
    return low + static_cast<int>(rng() % static_cast<unsigned>(high - low + 1));
  };
  for (int round = 0; round < 60; ++round) {
    params->add_cache->clear();  // the names and first bits repeat across rounds
    std::map<std::string, basictype*> table, no_environment;
    std::vector<rangedint*> vars;
    for (int v = 0; v < 3; ++v) {
      const int low = pick(-6, 3);
      const std::string name = "v" + std::to_string(v);
      vars.push_back(domains.place(new rangedint(t.names(name), low, low + pick(0, 8)), 4 * v));
      table[name] = vars.back();
    }
    // An integer term of the given depth.
    std::function<expression*(int)> integer_term = [&](int depth) -> expression* {
      if (depth == 0 || rng() % 3 == 0) {
        if (rng() % 3 == 0) return t.I(pick(-3, 3));
        rangedint* d = vars[rng() % vars.size()];
        return t.V(d->get_name(), d);
      }
      const unsigned char op = static_cast<unsigned char>(TERM_PLUS + rng() % 3);
      return t.arith(op, integer_term(depth - 1), integer_term(depth - 1));
    };
    auto any_term = [&]() {
      expression* numerator = integer_term(2);
      return rng() % 3 == 0 ? t.arith(TERM_DIVIDE, numerator, integer_term(1)) : numerator;
    };
    for (int k = 0; k < 10; ++k) {
      const unsigned char op = static_cast<unsigned char>(rng() % 6);
      std::unique_ptr<logic_expression> comparison = t.cmp(op, any_term(), integer_term(2));
      if (rng() % 2) comparison = t.cmp(op, integer_term(2), any_term());
      SCOPED_TRACE(comparison->to_string() + " over v0 in " + std::to_string(vars[0]->get_lowerbound()) +
                   "..");
      const BDD expected =
          relation_of(
              manager, op,
              comparison->get_operand(0)->build_ADD_tree(manager, params->state_add_vars, params->add_cache),
              comparison->get_operand(1)->build_ADD_tree(manager, params->state_add_vars, params->add_cache))
              .BddThreshold(1);
      EXPECT_TRUE(comparison->encode_bdd(params, manager->bddOne()) == expected);

      rangedint* x = vars[rng() % vars.size()];
      assignment rule(t.names(x->get_name()), any_term());
      testing::internal::CaptureStdout();
      const bool accepted = rule.check_var_and_value(&no_environment, &table);
      testing::internal::GetCapturedStdout();
      if (!accepted || rule.get_var_value()->get_type() == TERM_INT) continue;
      SCOPED_TRACE(rule.to_string());
      const ADD next = x->build_ADD_tree(manager, params->state_add_vars, params->add_cache)
                           .SwapVariables(*params->state_add_vars, *params->next_state_add_vars);
      const ADD value =
          rule.get_var_value()->build_ADD_tree(manager, params->state_add_vars, params->add_cache);
      const BDD expected_rule =
          x->build_all_BDDs(manager, params->next_state_vars) & addEQ(manager, next, value).BddThreshold(1);
      EXPECT_TRUE(rule.encode_bdd(params, manager->bddOne()) == expected_rule);
    }
  }
}

// An equality of two 30-bit values whose bits the order keeps apart (every bit of one above
// every bit of the other) has 2^30 nodes: it is refused before any of it is built, and so is
// its negation. The same values interleaved cost a few nodes per bit and pass.
TEST(IntegerBitsBudget, EqualityTheOrderMakesTooLargeIsRefusedBeforeItIsBuilt) {
  constexpr int width = 30;
  for (bool interleaved : {false, true})
    for (unsigned char op : {CMP_EQ, CMP_NEQ}) {
      SCOPED_TRACE(std::string(interleaved ? "interleaved " : "apart ") + operator_texts[op]);
      const auto compare = [&] {
        Cudd manager(2 * width);
        bit_integer x{{}, 0, (1LL << width) - 1}, y = x;
        for (int b = 0; b < width; ++b) {
          x.bits.push_back(manager.bddVar(interleaved ? 2 * b : b));
          y.bits.push_back(manager.bddVar(interleaved ? 2 * b + 1 : width + b));
        }
        x.bits.push_back(manager.bddZero());
        y.bits.push_back(manager.bddZero());
        NodeBudget* running = nullptr;
        NodeBudget budget(1L << 24, [&running] { std::_Exit(running->Created() < 1000 ? 3 : 4); });
        running = &budget;
        compare_values(&manager, op, {x, {}}, {y, {}}, budget);
        std::_Exit(0);
      };
      EXPECT_EXIT(compare(), testing::ExitedWithCode(interleaved ? 0 : 3), "");
    }
}

// Orders of the variables of two values of `width` bits, x's variables 0 to width - 1 and y's
// the next ones, as the variable at each level: x above y, y above x with both reversed,
// interleaved, and two shuffles.
std::vector<std::vector<int>> orders_of_two_values(int width) {
  std::vector<std::vector<int>> orders(5, std::vector<int>(2 * width));
  for (int level = 0; level < 2 * width; ++level) {
    orders[0][level] = level;
    orders[1][level] = 2 * width - 1 - level;
    orders[2][level] = level % 2 ? width + level / 2 : level / 2;
  }
  std::mt19937 random(7);
  for (int k = 3; k < 5; ++k) {
    orders[k] = orders[0];
    std::shuffle(orders[k].begin(), orders[k].end(), random);
  }
  return orders;
}

// The nodes "x op y" makes under a budget of `limit`; a refusal ends the process with status 3
// when nothing was made, 4 otherwise.
long nodes_under_budget(Cudd* manager, unsigned char op, const bit_integer& x, const bit_integer& y,
                        long limit) {
  NodeBudget* running = nullptr;
  NodeBudget budget(limit, [&running] { std::_Exit(running->Created() == 0 ? 3 : 4); });
  running = &budget;
  compare_values(manager, op, {x, {}}, {y, {}}, budget);
  return budget.Created();
}

// An equality is refused before it is built just when building it would overrun the budget:
// under a budget a few nodes a bit short of what the build makes (measured without a bound), it
// is refused before any node is made; under one a few nodes a bit beyond, it is built. In
// orders that keep the two values' bits apart either way round, interleave them or shuffle
// them, the equality and its negation.
TEST(IntegerBitsBudget, AnEqualityIsRefusedBeforeItIsBuiltJustWhenItWouldOverrun) {
  constexpr int width = 12;
  constexpr long margin = 2 * width + 2;
  const std::vector<std::vector<int>> orders = orders_of_two_values(width);
  // The nodes the comparison makes under a budget of `limit`.
  const auto compare = [](std::vector<int> order, unsigned char op, long limit) {
    Cudd manager(2 * width);
    manager.ShuffleHeap(order.data());
    bit_integer x{{}, 0, (1LL << width) - 1}, y = x;
    for (int b = 0; b < width; ++b) {
      x.bits.push_back(manager.bddVar(b));
      y.bits.push_back(manager.bddVar(width + b));
    }
    x.bits.push_back(manager.bddZero());
    y.bits.push_back(manager.bddZero());
    return nodes_under_budget(&manager, op, x, y, limit);
  };
  for (size_t k = 0; k < orders.size(); ++k)
    for (unsigned char op : {CMP_EQ, CMP_NEQ}) {
      SCOPED_TRACE("order " + std::to_string(k) + " " + operator_texts[op]);
      const long made = compare(orders[k], op, 1L << 40);
      EXPECT_EXIT((compare(orders[k], op, made - margin), std::_Exit(0)), testing::ExitedWithCode(3), "");
      EXPECT_EXIT((compare(orders[k], op, made + margin), std::_Exit(0)), testing::ExitedWithCode(0), "");
    }
}

// An order comparison is refused before it is built just when building it would overrun the
// budget. Where every bit of the two values is a constant or a single variable, its nodes are
// foreseen exactly: under a budget one node short of what the build makes (measured without a
// bound) it is refused before any node is made, and under a budget of just that many it is
// built. Where a bit reads more than one variable (the top one here), the nodes below it are
// foreseen and the comparison still builds under a budget of its cost. Values of one width or
// of two, their bits plain or negated, in orders that keep them apart either way round,
// interleave them or shuffle them, under every order operator.
TEST(IntegerBitsBudget, AnOrderIsRefusedBeforeItIsBuiltJustWhenItWouldOverrun) {
  constexpr int width = 12;
  const std::vector<std::vector<int>> orders = orders_of_two_values(width);
  struct layout {
    std::string name;
    int x_width;         // x's bits; y has `width`
    bool negated;        // x's bits are its variables' negations
    bool two_variables;  // x's top bit reads two variables
  };
  const layout layouts[] = {{"one width", width, false, false},
                            {"x narrower, its bits negated", 8, true, false},
                            {"x's top bit reading two variables", width, false, true}};
  // The nodes the comparison makes under a budget of `limit`.
  const auto compare = [](const layout& shape, std::vector<int> order, unsigned char op, long limit) {
    Cudd manager(2 * width);
    manager.ShuffleHeap(order.data());
    bit_integer x{{}, 0, (1LL << width) - 1}, y = x;
    for (int b = 0; b < width; ++b) {
      if (b < shape.x_width) x.bits.push_back(shape.negated ? ~manager.bddVar(b) : manager.bddVar(b));
      y.bits.push_back(manager.bddVar(width + b));
    }
    if (shape.two_variables) x.bits.back() &= manager.bddVar(0);
    x.bits.push_back(manager.bddZero());
    y.bits.push_back(manager.bddZero());
    return nodes_under_budget(&manager, op, x, y, limit);
  };
  for (const layout& shape : layouts)
    for (size_t k = 0; k < orders.size(); ++k)
      for (unsigned char op : {CMP_LT, CMP_LE, CMP_GT, CMP_GE}) {
        SCOPED_TRACE(shape.name + ", order " + std::to_string(k) + " " + operator_texts[op]);
        const long made = compare(shape, orders[k], op, 1L << 40);
        if (!shape.two_variables) {
          EXPECT_EXIT((compare(shape, orders[k], op, made - 1), std::_Exit(0)), testing::ExitedWithCode(3),
                      "");
        }
        EXPECT_EXIT((compare(shape, orders[k], op, made), std::_Exit(0)), testing::ExitedWithCode(0), "");
      }
}

// The nodes foreseen for an order comparison are those its build makes, whatever each bit
// holds (a variable read by no other bit, its negation, a constant) on either side and in the
// sign position, for values of one width or two, in any order, under every order operator.
TEST(IntegerBitsBudget, TheNodesOfAnOrderAreForeseenExactly) {
  std::mt19937 random(5);
  for (int trial = 0; trial < 100; ++trial) {
    const int width = 1 + static_cast<int>(random() % 10);
    std::vector<int> order(2 * width + 2);  // the variable at each level
    std::iota(order.begin(), order.end(), 0);
    std::shuffle(order.begin(), order.end(), random);
    // Each bit of x, then of y: 0 and 1 constants, 2 a variable's negation, else a variable.
    std::vector<unsigned> x_kinds(static_cast<size_t>(width)), y_kinds(width + random() % 2);
    for (std::vector<unsigned>* kinds : {&x_kinds, &y_kinds})
      for (unsigned& kind : *kinds) kind = random() % 8;
    // A narrower x repeats its sign bit: a constant, as a variable's value has.
    if (y_kinds.size() > x_kinds.size()) x_kinds.back() = random() % 2;
    for (unsigned char op : {CMP_LT, CMP_LE, CMP_GT, CMP_GE}) {
      SCOPED_TRACE("trial " + std::to_string(trial) + " " + operator_texts[op]);
      Cudd manager(2 * width + 2);
      manager.ShuffleHeap(order.data());
      int next = 0;  // the next variable free for a bit
      const auto value = [&](const std::vector<unsigned>& kinds) {
        bit_integer v{{}, 0, 0};
        for (const unsigned kind : kinds) {
          const BDD variable = kind < 2 ? manager.bddZero() : manager.bddVar(next++);
          v.bits.push_back(kind == 0   ? manager.bddZero()
                           : kind == 1 ? manager.bddOne()
                           : kind == 2 ? ~variable
                                       : variable);
        }
        return v;
      };
      const bit_integer x = value(x_kinds), y = value(y_kinds);
      std::vector<BDD> wide_x = x.bits;  // y is as wide as x or wider
      wide_x.resize(y.bits.size(), x.bits.back());
      const double foreseen = comparison_nodes_foreseen(manager, op, wide_x, y.bits);
      NodeBudget budget(1L << 40, [] { std::_Exit(1); });
      compare_values(&manager, op, {x, {}}, {y, {}}, budget);
      EXPECT_EQ(foreseen, budget.Created());
    }
  }
}
