// The type checks of comparisons: which comparisons pass, their messages byte for byte, and
// what a passing check changes (bound domains, identifiers turned into enumeration values).
#include <gtest/gtest.h>

#include "support/model_terms.h"
#include "support/model_test_support.h"
#include "utilities/model/conditions.h"
#include "utilities/common/options.h"

namespace {

// One comparison to check: `what` labels failures, `make` builds the comparison, `passes` is the
// result the check must return, and `output` is the exact text it must print, where an empty
// string means it prints nothing.
struct check_case {
  std::string what;
  // A factory rather than a built tree, so each run starts from unresolved identifiers; a
  // comparison that was already checked prints "enumerate value cannot appear here." when checked
  // again, as the last test of this fixture shows.
  std::function<std::unique_ptr<logic_expression>()> make;
  bool passes;
  // Compared byte for byte, including the eight or four leading spaces, the space before some
  // messages and any doubled spaces, so a change to a message's spacing must change the case too.
  std::string output;
};

// An agent with x over {green, red}, Booleans b and c, integers n and m in 0..4, and
// enumerations y over {a, b, c}, z over {a, b}, w over {a, c}; the environment's observables
// hold the Boolean e.
class ComparisonCheck : public testing::Test {
 protected:
  // Domains x to w feed the identifier and subset cases; b, c, n and m feed the Boolean and
  // arithmetic cases.
  ComparisonCheck() {
    // Files each domain under its own name in agent_vars, storing what domains.keep returns, so
    // the table key always matches the name the checks print.
    auto add = [&](basictype* d) { agent_vars[d->get_name()] = domains.keep(d); };
    // "red" and "green" are values of x, so V("red") resolves as a value of x while V("blue")
    // fails with "x does not have the value blue".
    add(new enumerate(t.names("x"), new std::set<std::string>{"green", "red"}));
    add(new basictype(t.names("b")));
    add(new basictype(t.names("c")));
    // With the range 0..4, the constant 4 passes in n < 4, while 7 and -1 are reported as out of
    // bound.
    add(new rangedint(t.names("n"), 0, 4));
    add(new rangedint(t.names("m"), 0, 4));
    // y holds z ({a, b}), but z and w share only a, so with subsets allowed y = z passes either
    // way round while z = w fails with "w is not a subset of z".
    add(new enumerate(t.names("y"), new std::set<std::string>{"a", "b", "c"}));
    add(new enumerate(t.names("z"), new std::set<std::string>{"a", "b"}));
    add(new enumerate(t.names("w"), new std::set<std::string>{"a", "c"}));
    // e is only in the observables, yet Environment.e resolves while agents stays empty, so the
    // Environment qualifier reads this table.
    observables["e"] = domains.keep(new basictype(t.names("e")));
    // Subset 1 lets two enumerations compare when one set holds the other;
    // WithoutSubsetsEnumerationsNeedEqualSets sets 0.
    options["subset"] = 1;
  }
  // options is not a fixture member, so a subset value set by one test would otherwise still hold
  // in the tests that run after it.
  ~ComparisonCheck() override { options["subset"] = 1; }

  // Checks every case as a transition condition of agent "M", against these observables and
  // variables, with the table of agents left empty.
  void run(const std::vector<check_case>& cases) {
    for (const check_case& c : cases) {
      std::unique_ptr<logic_expression> comparison = c.make();
      // Starts opposite to the expectation, so a check whose result is never stored makes the test
      // fail rather than pass.
      bool result = !c.passes;
      std::string out =
          captured([&] { result = comparison->check_evolution(&observables, &agent_vars, "M", &agents); });
      // Streaming `what` names the failing case, since all cases of a test share these two
      // assertions.
      EXPECT_EQ(result, c.passes) << c.what;
      EXPECT_EQ(out, c.output) << c.what;
    }
  }

  // Short form of t.cmp; op is one of the CMP_ operators, from CMP_EQ through CMP_GE.
  std::unique_ptr<logic_expression> C(unsigned char op, expression* l, expression* r) {
    return t.cmp(op, l, r);
  }
  // A variable term with no domain yet; a passing check sets its domain, and a failing one leaves
  // it null.
  variable* V(const std::string& name) { return t.V(name); }

  term_builder t;
  domain_keeper domains;
  variable_domains agent_vars, observables;
  // Stays empty in every test shown here.
  agent_table agents;
};

}  // namespace

// An identifier compared with a variable is either another variable or a value of an enumeration.
// With both sides undefined the check prints "u or v must be a variable.", and Booleans and
// enumerations accept only = and <>.
TEST_F(ComparisonCheck, VariablesAndIdentifiers) {
  run({
      {"x = red", [&] { return C(CMP_EQ, V("x"), V("red")); }, true, ""},
      {"x <> red", [&] { return C(CMP_NEQ, V("x"), V("red")); }, true, ""},
      {"red = x", [&] { return C(CMP_EQ, V("red"), V("x")); }, true, ""},
      {"x < red", [&] { return C(CMP_LT, V("x"), V("red")); }, false,
       "        only '=' and '<>' are allowed for enumeration variables.\n"},
      {"n < zz", [&] { return C(CMP_LT, V("n"), V("zz")); }, false, "        variable zz is not defined.\n"},
      {"zz >= b", [&] { return C(CMP_GE, V("zz"), V("b")); }, false, "        variable zz is not defined.\n"},
      {"x = blue", [&] { return C(CMP_EQ, V("x"), V("blue")); }, false,
       "        x does not have the value blue\n"},
      {"blue = x", [&] { return C(CMP_EQ, V("blue"), V("x")); }, false,
       "        x does not have the value blue\n"},
      {"n = blue", [&] { return C(CMP_EQ, V("n"), V("blue")); }, false,
       "        n must have an enumerate type.\n"},
      {"blue = b", [&] { return C(CMP_EQ, V("blue"), V("b")); }, false,
       "        b must have an enumerate type.\n"},
      {"u = v", [&] { return C(CMP_EQ, V("u"), V("v")); }, false, "        u or v must be a variable.\n"},
      {"b = n", [&] { return C(CMP_EQ, V("b"), V("n")); }, false, "        b and n have different type.\n"},
      {"b < c", [&] { return C(CMP_LT, V("b"), V("c")); }, false,
       "        only '=' and '<>' are allowed for boolean variables.\n"},
      {"b <> c", [&] { return C(CMP_NEQ, V("b"), V("c")); }, true, ""},
      {"n >= m", [&] { return C(CMP_GE, V("n"), V("m")); }, true, ""},
      {"y = z (subset)", [&] { return C(CMP_EQ, V("y"), V("z")); }, true, ""},
      {"z = y (subset)", [&] { return C(CMP_EQ, V("z"), V("y")); }, true, ""},
      {"z = w", [&] { return C(CMP_EQ, V("z"), V("w")); }, false, "        w is not a subset of z.\n"},
      {"x = y", [&] { return C(CMP_EQ, V("x"), V("y")); }, false, "        x is not a subset of y.\n"},
      {"y <= z", [&] { return C(CMP_LE, V("y"), V("z")); }, false,
       "        only '=' and '<>' are allowed for enumeration variables.\n"},
      {"Environment.e = b", [&] { return C(CMP_EQ, t.Q("Environment", "e"), V("b")); }, true, ""},
  });
}

TEST_F(ComparisonCheck, WithoutSubsetsEnumerationsNeedEqualSets) {
  // Restored to 1 by the destructor, so later tests see subsets allowed again.
  options["subset"] = 0;
  // Unequal sets fail in either order, even when one holds the other; only a variable compared
  // with itself passes.
  run({
      {"y = z", [&] { return C(CMP_EQ, V("y"), V("z")); }, false,
       "        y and z do not have the same enumerate type.\n"},
      {"z = w", [&] { return C(CMP_EQ, V("z"), V("w")); }, false,
       "        z and w do not have the same enumerate type.\n"},
      {"z = z", [&] { return C(CMP_NEQ, V("z"), V("z")); }, true, ""},
  });
}

// Integer constants are checked against the variable's range, and the message quotes the whole
// comparison. Explicit enumeration values print a warning whenever the value is on the right, even
// when the check passes: x = red passes but prints it, while red = x passes silently. An undefined
// variable inside a term prints its own message, followed by the type message of the comparison.
TEST_F(ComparisonCheck, VariableAgainstConstantsAndTerms) {
  run({
      {"n = 7", [&] { return C(CMP_EQ, V("n"), t.I(7)); }, false, "        7 is out of bound in n=7.\n"},
      {"n < 7", [&] { return C(CMP_LT, V("n"), t.I(7)); }, false, "        7 is out of bound in n<7.\n"},
      {"-1 > n", [&] { return C(CMP_GT, t.I(-1), V("n")); }, false, "        -1 is out of bound in -1>n.\n"},
      {"n < 4", [&] { return C(CMP_LT, V("n"), t.I(4)); }, true, ""},
      {"b < true", [&] { return C(CMP_LT, V("b"), t.B(true)); }, false,
       "        only equality or inequality test is allowed in b<true.\n"},
      {"false = b", [&] { return C(CMP_EQ, t.B(false), V("b")); }, true, ""},
      {"b = 3", [&] { return C(CMP_EQ, V("b"), t.I(3)); }, false,
       "         b in b=3 is not a bounded integer variable.\n"},
      {"n = true", [&] { return C(CMP_EQ, V("n"), t.B(true)); }, false,
       "         n in n=true is not a Boolean variable.\n"},
      {"u = 3", [&] { return C(CMP_EQ, V("u"), t.I(3)); }, false, "        u must be a variable.\n"},
      {"3 = u", [&] { return C(CMP_EQ, t.I(3), V("u")); }, false, "        u must be a variable.\n"},
      {"x = red (value)", [&] { return C(CMP_EQ, V("x"), t.E("red")); }, true,
       "        enumerate value cannot appear here.\n"},
      {"x = blue (value)", [&] { return C(CMP_EQ, V("x"), t.E("blue")); }, false,
       "        enumerate value cannot appear here.\n        x does not have the value blue\n"},
      {"x < red (value)", [&] { return C(CMP_LT, V("x"), t.E("red")); }, false,
       "        enumerate value cannot appear here.\n"
       "        only equality or inequality test is allowed in x<red.\n"},
      {"n = red (value)", [&] { return C(CMP_EQ, V("n"), t.E("red")); }, false,
       "        enumerate value cannot appear here.\n         n in n=red is not an enumeration variable.\n"},
      {"red = n (value)", [&] { return C(CMP_EQ, t.E("red"), V("n")); }, false,
       "         n in red=n is not an enumeration  variable.\n"},
      {"red = x (value)", [&] { return C(CMP_EQ, t.E("red"), V("x")); }, true, ""},
      {"b = c & b", [&] { return C(CMP_EQ, V("b"), t.band(V("c"), V("b"))); }, true, ""},
      {"b & c = b", [&] { return C(CMP_NEQ, t.band(V("c"), V("b")), V("b")); }, true, ""},
      {"b = c & Environment.e", [&] { return C(CMP_EQ, V("b"), t.band(V("c"), t.Q("Environment", "e"))); },
       true, ""},
      {"n = b & c", [&] { return C(CMP_EQ, V("n"), t.band(V("b"), V("c"))); }, false,
       "        ndoes not have boolean type or b & c is not a correct bit expression.\n"},
      {"b = c & u", [&] { return C(CMP_EQ, V("b"), t.band(V("c"), V("u"))); }, false,
       "        variable u is not defined.\n"
       "        bdoes not have boolean type or c & u is not a correct bit expression.\n"},
      {"b < c & b", [&] { return C(CMP_LT, V("b"), t.band(V("c"), V("b"))); }, false,
       "        only equality or inequality test is allowed in b<c & b.\n"},
      {"n + 1 < m", [&] { return C(CMP_LT, t.plus(V("n"), t.I(1)), V("m")); }, true, ""},
      {"m > n * 2", [&] { return C(CMP_GT, V("m"), t.arith(TERM_TIMES, V("n"), t.I(2))); }, true, ""},
      {"b < n + 1", [&] { return C(CMP_LT, V("b"), t.plus(V("n"), t.I(1))); }, false,
       "        bdoes not have integer type or n + 1 is not a correct arithmetic expression.\n"},
      {"n + u < m", [&] { return C(CMP_LT, t.plus(V("n"), V("u")), V("m")); }, false,
       "        variable u is not defined.\n"
       "        mdoes not have integer type or n + u is not a correct arithmetic expression.\n"},
  });
}

TEST_F(ComparisonCheck, TermsWithoutVariableSides) {
  // Two constants are an illegal expression. Against a term, a constant or another term must match
  // the term's kind (bit or arithmetic), or the side that does not match is named; for example, 3
  // = b & c blames the left side.
  run({
      {"1 = 2", [&] { return C(CMP_EQ, t.I(1), t.I(2)); }, false, "        illegal logic expression: 1=2\n"},
      {"true <> red", [&] { return C(CMP_NEQ, t.B(true), t.E("red")); }, false,
       "        illegal logic expression: true<>red\n"},
      {"true = b & c", [&] { return C(CMP_EQ, t.B(true), t.band(V("b"), V("c"))); }, true, ""},
      {"3 = b & c", [&] { return C(CMP_EQ, t.I(3), t.band(V("b"), V("c"))); }, false,
       "        left hand side in 3=b & c has a wrong type.\n"},
      {"true < b & c", [&] { return C(CMP_LT, t.B(true), t.band(V("b"), V("c"))); }, false,
       "        only equality or inequality test is allowed in true<b & c.\n"},
      {"b & c = false", [&] { return C(CMP_EQ, t.band(V("b"), V("c")), t.B(false)); }, true, ""},
      {"b & c = 2", [&] { return C(CMP_EQ, t.band(V("b"), V("c")), t.I(2)); }, false,
       "        right hand side in b & c=2 has a wrong type.\n"},
      {"b & c = c ^ b",
       [&] { return C(CMP_EQ, t.band(V("b"), V("c")), t.bits(TERM_BITXOR, V("c"), V("b"))); }, true, ""},
      {"b & c > ~ b", [&] { return C(CMP_GT, t.band(V("b"), V("c")), t.bnot(V("b"))); }, false,
       "        only equality or inequality test is allowed in b & c>~ b.\n"},
      // The right term is checked only when the left one passed.
      {"b & u = c & v", [&] { return C(CMP_EQ, t.band(V("b"), V("u")), t.band(V("c"), V("v"))); }, false,
       "        variable u is not defined.\n"},
      {"b & c = n + 1", [&] { return C(CMP_EQ, t.band(V("b"), V("c")), t.plus(V("n"), t.I(1))); }, false,
       "        left hand side in b & c=n + 1 has a wrong type.\n"},
      {"n + 1 = b & c", [&] { return C(CMP_EQ, t.plus(V("n"), t.I(1)), t.band(V("b"), V("c"))); }, false,
       "        right hand side in n + 1=b & c has a wrong type.\n"},
      {"2 >= n + 1", [&] { return C(CMP_GE, t.I(2), t.plus(V("n"), t.I(1))); }, true, ""},
      {"true = n + 1", [&] { return C(CMP_EQ, t.B(true), t.plus(V("n"), t.I(1))); }, false,
       "        left hand side in true=n + 1 has a wrong type.\n"},
      {"n + 1 = true", [&] { return C(CMP_EQ, t.plus(V("n"), t.I(1)), t.B(true)); }, false,
       "        right hand side in n + 1=true has a wrong type.\n"},
      {"n + 1 < m + 2", [&] { return C(CMP_LT, t.plus(V("n"), t.I(1)), t.plus(V("m"), t.I(2))); }, true, ""},
      {"n + u < m + v", [&] { return C(CMP_LT, t.plus(V("n"), V("u")), t.plus(V("m"), V("v"))); }, false,
       "        variable u is not defined.\n"},
  });
}

// A passing check binds the variables and turns identifiers naming values into values, which
// the encoder needs; a failing one changes nothing.
TEST_F(ComparisonCheck, WhatAPassingCheckChanges) {
  // value_right compares x with the identifier red.
  variable* x = V("x");
  std::unique_ptr<logic_expression> value_right = C(CMP_EQ, x, V("red"));
  captured([&] { EXPECT_TRUE(value_right->check_evolution(&observables, &agent_vars, "M", &agents)); });
  // The check binds x to the very domain stored in agent_vars.
  EXPECT_EQ(x->get_var_type(), agent_vars["x"]);
  // ASSERT rather than EXPECT, since the second check at the end relies on red already being a
  // value.
  ASSERT_EQ(value_right->get_operand(1)->get_type(), TERM_ENUM);
  // Once red is a value, the printed form is still "x=red".
  EXPECT_EQ(value_right->to_string(), "x=red");

  variable* x2 = V("x");
  // The identifier is on the left here, to show that it is turned into a value on either side.
  std::unique_ptr<logic_expression> value_left = C(CMP_NEQ, V("green"), x2);
  captured([&] { EXPECT_TRUE(value_left->check_evolution(&observables, &agent_vars, "M", &agents)); });
  EXPECT_EQ(value_left->get_operand(0)->get_type(), TERM_ENUM);
  EXPECT_EQ(x2->get_var_type(), agent_vars["x"]);

  variable* n = V("n");
  // 9 lies beyond 0..4, so this check fails.
  std::unique_ptr<logic_expression> failing = C(CMP_EQ, n, t.I(9));
  captured([&] { EXPECT_FALSE(failing->check_evolution(&observables, &agent_vars, "M", &agents)); });
  // After a failed check, n still has no domain.
  EXPECT_EQ(n->get_var_type(), nullptr);

  // A second check of a resolved comparison passes again (with the value warning).
  EXPECT_EQ(
      captured([&] { EXPECT_TRUE(value_right->check_evolution(&observables, &agent_vars, "M", &agents)); }),
      "        enumerate value cannot appear here.\n");
}

// Initial-state atoms: variables are qualified by agent names and looked up per agent.
TEST_F(ComparisonCheck, InitialStateAtoms) {
  // The tables for initial states, giving each agent its own variables. Here M's x has b's Boolean
  // domain, n has n's range, and c has x's domain {green, red}, so M.x = true passes although the
  // fixture's own x is an enumeration.
  agent_variable_domains tables = {
      {"M", {{"x", agent_vars["b"]}, {"n", agent_vars["n"]}, {"c", agent_vars["x"]}}},
      {"Environment", {{"e", observables["e"]}}}};
  // These cases look up only qualified names: a bare x fails, and a bare n inside a term is
  // reported as needing an agent. An unknown agent prints a four-space message, one for each
  // unknown agent on either side, as K.x = N.y shows.
  const std::vector<check_case> cases = {
      {"M.x = true", [&] { return C(CMP_EQ, t.Q("M", "x"), t.B(true)); }, true, ""},
      {"N.x = true", [&] { return C(CMP_EQ, t.Q("N", "x"), t.B(true)); }, false, "    undefined agent N\n"},
      {"M.y = true", [&] { return C(CMP_EQ, t.Q("M", "y"), t.B(true)); }, false,
       "        variable y is not defined in agent M\n"},
      {"K.x = N.y", [&] { return C(CMP_EQ, t.Q("K", "x"), t.Q("N", "y")); }, false,
       "    undefined agent K\n    undefined agent N\n"},
      {"M.x = N.y", [&] { return C(CMP_EQ, t.Q("M", "x"), t.Q("N", "y")); }, false,
       "    undefined agent N\n"},
      {"M.x = Environment.e", [&] { return C(CMP_EQ, t.Q("M", "x"), t.Q("Environment", "e")); }, true, ""},
      {"M.x = M.n", [&] { return C(CMP_EQ, t.Q("M", "x"), t.Q("M", "n")); }, false,
       "        x and n have different type.\n"},
      {"M.n = 9", [&] { return C(CMP_EQ, t.Q("M", "n"), t.I(9)); }, false,
       "        9 is out of bound in M.n=9.\n"},
      {"M.c = red", [&] { return C(CMP_EQ, t.Q("M", "c"), t.E("red")); }, true, ""},
      {"M.n = red", [&] { return C(CMP_EQ, t.Q("M", "n"), t.E("red")); }, false,
       "         n in M.n=red is not an enumeration variable.\n"},
      {"red = M.n", [&] { return C(CMP_EQ, t.E("red"), t.Q("M", "n")); }, false,
       "         n in red=M.n is not an enumeration variable.\n"},
      {"x = true", [&] { return C(CMP_EQ, V("x"), t.B(true)); }, false, "        x must be a variable.\n"},
      {"M.c = u", [&] { return C(CMP_EQ, t.Q("M", "c"), V("u")); }, false,
       "        c does not have the value u\n"},
      {"M.c = green", [&] { return C(CMP_EQ, t.Q("M", "c"), V("green")); }, true, ""},
      {"N.n = 1", [&] { return C(CMP_EQ, t.I(1), t.Q("N", "n")); }, false, "    undefined agent N\n"},
      {"M.n < M.n + 1", [&] { return C(CMP_LT, t.Q("M", "n"), t.plus(t.Q("M", "n"), t.I(1))); }, true, ""},
      {"M.n < n + 1", [&] { return C(CMP_LT, t.Q("M", "n"), t.plus(V("n"), t.I(1))); }, false,
       "        variable n must be accompanied by agent\n"
       "        ndoes not have integer type or n + 1 is not a correct arithmetic expression.\n"},
  };
  // The same loop as run, except that it calls check_global_consistency with the tables of each
  // agent's variables.
  for (const check_case& c : cases) {
    std::unique_ptr<logic_expression> comparison = c.make();
    bool result = !c.passes;
    std::string out = captured([&] { result = comparison->check_global_consistency(&tables); });
    EXPECT_EQ(result, c.passes) << c.what;
    EXPECT_EQ(out, c.output) << c.what;
  }
}
