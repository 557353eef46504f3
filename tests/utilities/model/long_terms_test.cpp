// Terms and conditions written as long chains of operators are walked in loops, so that a stack
// that cannot grow past 2 MB holds chains of any length; what is nested deeper than the stack
// can hold ends the run with a message, and is still released.
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <unistd.h>

#include <functional>
#include <iostream>

#include "support/child_process.h"
#include "support/encoding_fixture.h"
#include "support/model_terms.h"
#include "support/model_test_support.h"
#include "utilities/model/assignment.h"
#include "utilities/model/conditions.h"

namespace {

// Long enough that one call per operator would need several times the 2 MB.
constexpr int length = 50000;

// A Boolean b (bit 0) and a bounded integer n of 0..3 (bits 1 and 2).
class LongTerms : public testing::Test {
 protected:
  LongTerms() : space(3) {
    b = domains.place(new basictype(t.names("b")), 0);
    n = domains.place(new rangedint(t.names("n"), 0, 3), 1);
    table = {{"b", b}, {"n", n}};
    b_term = t.V("b", b);
    n_term = t.V("n", n);
  }

  // Runs `body` in a child process whose stack cannot grow past 2 MB; the child writes what
  // it found and ends with status 0, unless the body ends it first.
  test_processes::child_result on_small_stack(const std::function<void()>& body) {
    return test_processes::run_child([&] {
      const rlimit stack = {2 << 20, 2 << 20};
      if (setrlimit(RLIMIT_STACK, &stack) != 0) _exit(101);
      body();
      std::cout.flush();
      _exit(0);
    });
  }

  // op applied `count` times down the left: ((x op y) op y) ..., y made anew each time.
  expression* left_chain(unsigned char op, expression* x, const std::function<expression*()>& y, int count) {
    for (int i = 0; i < count; ++i) x = is_arithmetic_term(op) ? t.arith(op, x, y()) : t.bits(op, x, y());
    return x;
  }
  // The same nested to the right: x op (x op (... op y)), x made anew each time.
  expression* right_nest(unsigned char op, const std::function<expression*()>& x, expression* y, int count) {
    for (int i = 0; i < count; ++i) y = is_arithmetic_term(op) ? t.arith(op, x(), y) : t.bits(op, x(), y);
    return y;
  }
  // Variable terms belong to no term, so that one can stand everywhere.
  expression* var_b() { return b_term; }
  expression* var_n() { return n_term; }
  BDD bit_b() { return space.v()[0]; }
  BDD n_is(int value) {
    return n->value_at_most(&space.manager(), space.v(), value) &
           ~n->value_at_most(&space.manager(), space.v(), value - 1);
  }

  encoding_fixture space;
  term_builder t;
  domain_keeper domains;
  basictype* b;
  rangedint* n;
  variable *b_term, *n_term;
  std::map<std::string, basictype*> table, no_environment;
};

std::string repeated(const std::string& text, int count) {
  std::string out;
  for (int i = 0; i < count; ++i) out += text;
  return out;
}

}  // namespace

// Every walk over a term (texts, equality, variables read, checks, truth sets, value ADDs, bit
// functions, splitting, release) answers on chains of 50000 operators.
TEST_F(LongTerms, ChainsOfOperatorsAreWalkedInLoops) {
  const test_processes::child_result r = on_small_stack([&] {
    const auto b_or_b = [&] {
      return left_chain(
          TERM_BITOR, var_b(), [&] { return var_b(); }, length);
    };
    std::unique_ptr<logic_expression> ors = t.cmp(CMP_EQ, b_or_b(), t.B(true));
    std::unique_ptr<logic_expression> same = t.cmp(CMP_EQ, b_or_b(), t.B(true));
    std::unique_ptr<logic_expression> other = t.cmp(CMP_EQ, b_or_b(), t.B(false));
    expression* nots = var_b();
    for (int i = 0; i < length; ++i) nots = t.bnot(nots);
    std::unique_ptr<logic_expression> negations = t.cmp(CMP_EQ, nots, t.B(true));
    std::unique_ptr<logic_expression> sum = t.cmp(CMP_EQ,
                                                  left_chain(
                                                      TERM_PLUS, var_n(), [&] { return t.I(0); }, length),
                                                  t.I(2));
    std::unique_ptr<logic_expression> product =
        t.cmp(CMP_LT,
              left_chain(
                  TERM_PLUS, t.arith(TERM_TIMES, var_n(), var_n()), [&] { return t.I(0); }, length),
              t.I(5));
    assignment rule(t.names("n"), left_chain(
                                      TERM_MINUS, var_n(), [&] { return t.I(0); }, length));
    assignment short_rule(t.names("n"), t.arith(TERM_MINUS, var_n(), t.I(0)));

    std::cout << (ors->to_string() == "b" + repeated(" | b", length) + "=true") << "\n";
    std::cout << (nots->to_written_string() ==
                  repeated("~ (", length - 1) + "~ b" + repeated(")", length - 1))
              << "\n";
    std::cout << ors->equal_to(same.get()) << !ors->equal_to(other.get()) << "\n";
    std::set<std::string> read;
    ors->collect_vars(&read);
    sum->collect_vars(&read);
    std::cout << read.size() << "\n";
    for (logic_expression* c : {ors.get(), negations.get(), sum.get(), product.get()})
      std::cout << c->check_evolution(&no_environment, &table, "M", nullptr);
    std::cout << rule.check_var_and_value(&no_environment, &table)
              << short_rule.check_var_and_value(&no_environment, &table) << "\n";
    const BDD one = space.manager().bddOne();
    std::cout << (ors->encode_bdd(space.params(), one) == bit_b())
              << (negations->encode_bdd(space.params(), one) == bit_b())
              << (sum->encode_bdd(space.params(), one) == n_is(2))
              << (product->encode_bdd(space.params(), one) == ~n_is(3))
              << (rule.encode_bdd(space.params(), one) == short_rule.encode_bdd(space.params(), one)) << "\n";
    const ADD values = sum->get_operand(0)->build_ADD_tree(&space.manager(), space.params()->state_add_vars,
                                                           space.params()->add_cache);
    std::cout << (values.BddThreshold(2) == ~n->value_at_most(&space.manager(), space.v(), 1)) << "\n";
  });
  EXPECT_EQ(r.out, "1\n1\n11\n2\n111111\n11111\n1\n");
  EXPECT_EQ(r.status, 0) << r.err;
}

// The walks over conditions follow chains of and, or and not in loops.
TEST_F(LongTerms, ChainsOfConnectivesAreWalkedInLoops) {
  const test_processes::child_result r = on_small_stack([&] {
    bool_expression* leaf = new bool_expression(COND_LEAF, t.cmp(CMP_EQ, var_b(), t.B(true)).release());
    const auto chain = [&](unsigned char op) {
      bool_expression* node = leaf;
      for (int i = 0; i < length; ++i)
        node = op == COND_NOT ? new bool_expression(op, node) : new bool_expression(op, node, leaf);
      return std::unique_ptr<bool_expression>(node);
    };
    std::unique_ptr<bool_expression> ors = chain(COND_OR), more_ors = chain(COND_OR), nots = chain(COND_NOT);
    std::cout << (ors->to_string() == "b=true" + repeated(" or b=true", length)) << "\n";
    std::cout << (nots->to_string() == repeated("! ", length) + "b=true") << "\n";
    std::cout << ors->equal_to(more_ors.get()) << !ors->equal_to(nots.get()) << "\n";
    std::set<std::string> read;
    nots->collect_vars(&read);
    std::cout << read.size() << "\n";
    std::cout << ors->check_evolution_flat(&no_environment, &table, "M", nullptr)
              << nots->check_evolution_flat(&no_environment, &table, "M", nullptr) << "\n";
    const BDD one = space.manager().bddOne();
    std::cout << (ors->encode_bdd_flat(space.params(), one) == bit_b())
              << (nots->encode_bdd_flat(space.params(), one) == bit_b()) << "\n";
  });
  EXPECT_EQ(r.out, "1\n1\n11\n1\n11\n11\n");
  EXPECT_EQ(r.status, 0) << r.err;
}

// What is nested deeper than the stack can hold ends the run with a message, whatever walk
// meets it first; releasing it needs no stack.
TEST_F(LongTerms, NestingDeeperThanTheStackIsRefused) {
  const std::string refusal = "Error: the model nests terms or conditions too deeply for the stack.\n";
  const auto nested_or = [&] {
    return right_nest(
        TERM_BITOR, [&] { return var_b(); }, var_b(), length);
  };
  expression* ors = nested_or();
  logic_expression* or_is_true = t.cmp(CMP_EQ, nested_or(), t.B(true)).release();
  logic_expression* sum_is_one = t.cmp(CMP_EQ,
                                       right_nest(
                                           TERM_PLUS, [&] { return t.I(0); }, var_n(), length),
                                       t.I(1))
                                     .release();
  bool_expression* leaf = new bool_expression(COND_LEAF, t.cmp(CMP_EQ, var_b(), t.B(true)).release());
  bool_expression* condition = leaf;
  for (int i = 0; i < length; ++i)
    condition = new bool_expression(i % 2 ? COND_AND : COND_OR, leaf, condition);
  const BDD one = space.manager().bddOne();
  const struct {
    const char* walk;
    std::function<void()> run;
  } cases[] = {
      {"text", [&] { ors->to_string(); }},
      {"check", [&] { or_is_true->check_evolution(&no_environment, &table, "M", nullptr); }},
      {"truth sets", [&] { or_is_true->encode_bdd(space.params(), one); }},
      {"integer comparison", [&] { sum_is_one->encode_bdd(space.params(), one); }},
      {"condition text", [&] { condition->to_string(); }},
      {"condition encoding", [&] { condition->encode_bdd_flat(space.params(), one); }},
      {"condition check", [&] { condition->check_evolution_flat(&no_environment, &table, "M", nullptr); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.walk);
    const test_processes::child_result r = on_small_stack(c.run);
    EXPECT_EQ(r.out, refusal);
    EXPECT_EQ(r.status, 1) << r.err;
  }
  // Made in the child, whose own pages the release then writes.
  const test_processes::child_result released = on_small_stack([&] {
    delete nested_or();
    delete t
        .cmp(CMP_EQ,
             right_nest(
                 TERM_PLUS, [&] { return t.I(0); }, var_n(), length),
             t.I(1))
        .release();
    bool_expression* nested = leaf;
    for (int i = 0; i < length; ++i) nested = new bool_expression(i % 2 ? COND_AND : COND_OR, leaf, nested);
    delete nested;
  });
  EXPECT_EQ(released.status, 0) << released.err;
}
