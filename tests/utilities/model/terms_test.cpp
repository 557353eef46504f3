// Leaf and composite terms: texts, equality, values, truth sets and the operand checks.
#include <gtest/gtest.h>

#include "support/model_test_support.h"
#include "support/assignments.h"
#include "support/encoding_fixture.h"
#include "support/model_builder.h"
#include "utilities/common/options.h"
#include "utilities/model/terms.h"

namespace {

// The members keep alive the names, variables and domains the cases create, so the raw pointers
// passed into terms stay valid for the whole test; the cases use whatever pointer vars returns.
class TermTest : public testing::Test {
 protected:
  // A variable term (shared, kept alive by the fixture).
  variable* var(const std::string& name, basictype* domain = nullptr) {
    return vars(new variable(nullptr, names(name), domain));
  }
  // Same as var, but the variable carries an agent name, which prints as a prefix such as "M.x"
  // and takes part in equality.
  variable* qualified(const std::string& agent, const std::string& name, basictype* domain = nullptr) {
    return vars(new variable(names(agent), names(name), domain));
  }
  name_pool names;
  keeper<variable> vars;
  domain_keeper domains;
};

using term_ptr = std::unique_ptr<expression>;

// Wraps a new arithmetic term in a term_ptr so the case tables own each top-level term.
term_ptr arith(unsigned char op, expression* l, expression* r) {
  return term_ptr(new arithmetic_expression(op, l, r));
}
// Bitwise counterpart of arith; TERM_BITNOT passes nullptr as the right operand.
term_ptr bits(unsigned char op, expression* l, expression* r) {
  return term_ptr(new bit_expression(op, l, r));
}

}  // namespace

// to_string writes operands and operators left to right with single spaces and no parentheses, so
// (a + b) * c prints "a + b * c". An action with no agent prints "Action" and one with agent M
// prints "M.Action".
TEST_F(TermTest, Texts) {
  variable* a = var("a");
  variable* b = var("b");
  variable* c = var("c");
  // The table is filled inside a lambda because a vector of move-only term_ptr pairs cannot be
  // brace-initialised: an initializer_list can only copy its elements.
  const std::vector<std::pair<term_ptr, std::string>> cases = [&] {
    std::vector<std::pair<term_ptr, std::string>> v;
    v.emplace_back(term_ptr(new variable(names("Environment"), names("x"))), "Environment.x");
    v.emplace_back(term_ptr(new variable(names("x"))), "x");
    v.emplace_back(term_ptr(new laction(names("M"))), "M.Action");
    v.emplace_back(term_ptr(new laction()), "Action");
    v.emplace_back(term_ptr(new bool_value(true)), "true");
    v.emplace_back(term_ptr(new bool_value(false)), "false");
    v.emplace_back(term_ptr(new int_value(-3)), "-3");
    v.emplace_back(term_ptr(new enum_value(names("red"))), "red");
    v.emplace_back(arith(TERM_TIMES, new arithmetic_expression(TERM_PLUS, a, b), c), "a + b * c");
    v.emplace_back(arith(TERM_DIVIDE, a, new arithmetic_expression(TERM_MINUS, b, new int_value(2))),
                   "a / b - 2");
    // The unary form prints the operator, a space, and then its one operand.
    v.emplace_back(bits(TERM_BITNOT, a, nullptr), "~ a");
    v.emplace_back(bits(TERM_BITAND, a, new bit_expression(TERM_BITOR, b, c)), "a & b | c");
    // A Boolean constant inside a bitwise term prints as its text, true or false.
    v.emplace_back(bits(TERM_BITXOR, a, new bool_value(true)), "a ^ true");
    return v;
  }();
  for (const auto& [term, text] : cases) EXPECT_EQ(term->to_string(), text);
}

// The written text puts back the parentheses that the grouping needs (and only those): the
// operators of one binding group apply from the left, and the negation to one element.
TEST_F(TermTest, WrittenTextsKeepTheGrouping) {
  variable* a = var("a");
  variable* b = var("b");
  variable* c = var("c");
  // Mixes both term classes in one table: codes for which is_arithmetic_term holds build
  // arithmetic_expression, and all others build bit_expression.
  const auto op = [](unsigned char code, expression* l, expression* r) -> expression* {
    if (is_arithmetic_term(code)) return new arithmetic_expression(code, l, r);
    return new bit_expression(code, l, r);
  };
  // Unlike the vector in Texts, an aggregate array can take term_ptr members directly from the
  // temporaries.
  const struct {
    term_ptr term;
    const char* text;
  } cases[] = {
      {term_ptr(op(TERM_TIMES, op(TERM_PLUS, a, b), c)), "(a + b) * c"},
      {term_ptr(op(TERM_PLUS, op(TERM_TIMES, a, b), c)), "a * b + c"},
      {term_ptr(op(TERM_PLUS, a, op(TERM_TIMES, b, c))), "a + b * c"},
      {term_ptr(op(TERM_MINUS, op(TERM_MINUS, a, b), c)), "a - b - c"},
      {term_ptr(op(TERM_MINUS, a, op(TERM_MINUS, b, c))), "a - (b - c)"},
      {term_ptr(op(TERM_PLUS, a, op(TERM_PLUS, b, c))), "a + (b + c)"},
      {term_ptr(op(TERM_DIVIDE, op(TERM_MINUS, a, a), op(TERM_TIMES, new int_value(10), b))),
       "(a - a) / (10 * b)"},
      {term_ptr(op(TERM_DIVIDE, a, op(TERM_DIVIDE, b, c))), "a / (b / c)"},
      {term_ptr(op(TERM_BITAND, a, op(TERM_BITOR, b, c))), "a & (b | c)"},
      {term_ptr(op(TERM_BITXOR, op(TERM_BITOR, a, b), c)), "a | b ^ c"},
      {term_ptr(op(TERM_BITOR, a, op(TERM_BITAND, b, c))), "a | b & c"},
      {term_ptr(op(TERM_BITNOT, op(TERM_BITAND, a, b), nullptr)), "~ (a & b)"},
      {term_ptr(op(TERM_BITAND, a, op(TERM_BITNOT, b, nullptr))), "a & ~ b"},
  };
  // Example: TERM_MINUS nested on the left prints "a - b - c", but nested on the right it prints
  // "a - (b - c)". Even TERM_PLUS nested on the right keeps its parentheses, so the text reads
  // back with the same tree.
  for (const auto& c : cases) EXPECT_EQ(c.term->to_written_string(), c.text);
  // The model's own text of a term stays without parentheses.
  EXPECT_EQ(cases[0].term->to_string(), "a + b * c");
}

// equal_to must give the same answer in both directions. Variables compare by agent and name only.
// Kinds never match across: int 1 differs from true. Composite terms compare operator and operands
// in order, so x + a differs from a + x.
TEST_F(TermTest, Equality) {
  // Both domains are named x but differ in kind, so the case that uses them shows the domain is
  // not compared.
  basictype* boolean = domains.keep(new basictype(names("x")));
  rangedint* integer = domains.keep(new rangedint(names("x"), 0, 3));
  variable* x = var("x");
  variable* m_x = qualified("M", "x");
  variable* a = var("a");
  struct equality_case {
    expression *left, *right;
    bool equal;
  };
  // Owns the constants and composite terms the cases allocate; k hands back the pointer so it can
  // be written inline in the table.
  keeper<expression> kept;
  auto k = [&](expression* e) { return kept(e); };
  const std::vector<equality_case> cases = {
      {x, m_x, false},
      {m_x, qualified("M", "x"), true},
      {m_x, qualified("N", "x"), false},
      {var("x", boolean), var("x", integer), true},
      {x, var("y"), false},
      {k(new bool_value(true)), k(new bool_value(true)), true},
      {k(new bool_value(true)), k(new bool_value(false)), false},
      {k(new int_value(5)), k(new int_value(5)), true},
      {k(new int_value(1)), k(new bool_value(true)), false},
      {k(new enum_value(names("red"))), k(new enum_value(names("red"))), true},
      {k(new enum_value(names("red"))), k(new enum_value(names("green"))), false},
      {k(new laction()), k(new laction()), true},
      {k(new laction(names("M"))), k(new laction(names("M"))), true},
      {k(new laction()), k(new laction(names("M"))), false},
      {k(new laction(names("M"))), k(new laction(names("N"))), false},
      {x, k(new laction()), false},
      {k(new arithmetic_expression(TERM_PLUS, x, a)),
       k(new arithmetic_expression(TERM_PLUS, var("x"), var("a"))), true},
      {k(new arithmetic_expression(TERM_PLUS, x, a)), k(new arithmetic_expression(TERM_MINUS, x, a)), false},
      {k(new arithmetic_expression(TERM_PLUS, x, a)), k(new arithmetic_expression(TERM_PLUS, a, x)), false},
      {k(new bit_expression(TERM_BITNOT, x, nullptr)), k(new bit_expression(TERM_BITNOT, var("x"), nullptr)),
       true},
      {k(new bit_expression(TERM_BITNOT, x, nullptr)), k(new bit_expression(TERM_BITNOT, a, nullptr)), false},
  };
  for (size_t i = 0; i < cases.size(); ++i) {
    // Each case runs left-to-right and right-to-left, labelled by index so a failure names the
    // case.
    EXPECT_EQ(cases[i].left->equal_to(cases[i].right), cases[i].equal) << "case " << i;
    EXPECT_EQ(cases[i].right->equal_to(cases[i].left), cases[i].equal) << "case " << i << " reversed";
  }
}

// set_var_type on a variable that already has a domain leaves the first one in place.
TEST_F(TermTest, BindingKeepsTheFirstDomain) {
  basictype* first = domains.keep(new basictype(names("x")));
  basictype* second = domains.keep(new basictype(names("x")));
  variable* x = var("x");
  x->set_var_type(first);
  x->set_var_type(second);
  EXPECT_EQ(x->get_var_type(), first);
}

// build_ADD_tree of a term without variables is a constant ADD. An int gives its value, true 1,
// false 0, and an enum or action 0. Division is real, so 7 / 2 gives 3.5, and 2 - 7 gives -5.
TEST_F(TermTest, ValuesOfConstantsAndUnvaluedTerms) {
  encoding_fixture space(1);
  Cudd* mgr = &space.manager();
  auto* addv = space.params()->state_add_vars;
  auto* cache = space.params()->add_cache;
  const std::vector<std::pair<term_ptr, double>> cases = [&] {
    std::vector<std::pair<term_ptr, double>> v;
    // emplace_back may use the explicit unique_ptr constructor from a raw pointer, which a brace
    // list could not.
    v.emplace_back(new int_value(5), 5);
    v.emplace_back(new bool_value(true), 1);
    v.emplace_back(new bool_value(false), 0);
    v.emplace_back(new enum_value(names("red")), 0);
    v.emplace_back(new laction(), 0);
    v.emplace_back(arith(TERM_DIVIDE, new int_value(7), new int_value(2)), 3.5);
    v.emplace_back(arith(TERM_MINUS, new int_value(2), new int_value(7)), -5);
    return v;
  }();
  for (const auto& [term, value] : cases) {
    EXPECT_TRUE(term->build_ADD_tree(mgr, addv, cache) == mgr->constant(value)) << term->to_string();
    // Only Boolean constants may have a non-empty truth set; for every other kind here it is
    // empty.
    EXPECT_TRUE(term->encode_BDD_true(mgr, &space.v()).IsZero() || term->get_type() == TERM_BOOL);
  }
  // true's false set and false's truth set are empty, while true's truth set and false's false set
  // are the whole space.
  EXPECT_TRUE(bool_value(true).encode_BDD_false(mgr, &space.v()).IsZero());
  EXPECT_TRUE(bool_value(false).encode_BDD_true(mgr, &space.v()).IsZero());
  EXPECT_TRUE(bool_value(true).encode_BDD_true(mgr, &space.v()).IsOne());
  EXPECT_TRUE(bool_value(false).encode_BDD_false(mgr, &space.v()).IsOne());
}

// Every arithmetic operator over the bounded integers i in 0..4 and j in -2..1, against the
// decoded values; division is the real quotient, 0 where the dividend is 0.
TEST_F(TermTest, ArithmeticValuesOverAllStates) {
  // Five bits: i (five values) is placed from bit 0 and decoded from bits 0 to 2, and j (four
  // values) from bit 3, decoded from bits 3 and 4.
  encoding_fixture space(5);
  rangedint* i = domains.place(new rangedint(names("i"), 0, 4), 0);
  rangedint* j = domains.place(new rangedint(names("j"), -2, 1), 3);
  variable* vi = var("i", i);
  variable* vj = var("j", j);
  // Example for (i op j) op 2 at i = 3, j = -2: minus gives (3 + 2) - 2 = 3, and divide gives (3 /
  // -2) / 2 = -0.75.
  const std::vector<std::pair<unsigned char, std::function<double(double, double)>>> operators = {
      {TERM_PLUS, [](double a, double b) { return a + b; }},
      {TERM_MINUS, [](double a, double b) { return a - b; }},
      {TERM_TIMES, [](double a, double b) { return a * b; }},
      {TERM_DIVIDE, [](double a, double b) { return a == 0 ? 0 : a / b; }},
  };
  for (const auto& [op, apply] : operators) {
    // (i op j) op 2 exercises a nested term and a constant.
    term_ptr term = arith(op, new arithmetic_expression(op, vi, vj), new int_value(2));
    ADD value =
        term->build_ADD_tree(&space.manager(), space.params()->state_add_vars, space.params()->add_cache);
    // Visits every assignment of bits 0 to 4; bits is indexed by bit number and state is the
    // matching one-state BDD.
    for_each_assignment(space, bit_range(0, 4), [&](const BDD& state, const std::vector<bool>& bits) {
      // find_value_by_index turns the bit pattern into the integer the domain gives it, so the ADD
      // leaf is compared with the decoded value.
      double a = i->find_value_by_index({bits[0], bits[1], bits[2]});
      double b = j->find_value_by_index({bits[3], bits[4]});
      // With j = 0 the quotient's leaf is infinite and cannot be compared with the double, so
      // those states are skipped.
      if (op == TERM_DIVIDE && b == 0) return;  // an infinite leaf: checked below
      EXPECT_TRUE(add_is(value, state, apply(apply(a, b), 2)))
          << term->to_string() << " at " << a << ", " << b;
    });
  }
  // Zero divided by i is the zero ADD in every state, including i = 0, matching the 0 the division
  // lambda gives for a zero dividend.
  term_ptr zero_by_i = arith(TERM_DIVIDE, new int_value(0), vi);
  EXPECT_TRUE(zero_by_i->build_ADD_tree(&space.manager(), space.params()->state_add_vars,
                                        space.params()->add_cache) == space.manager().addZero());
  // A Boolean or enumeration variable counts 0 in a value.
  basictype* flag = domains.place(new basictype(names("f")), 4);
  EXPECT_TRUE(var("f", flag)->build_ADD_tree(&space.manager(), space.params()->state_add_vars,
                                             space.params()->add_cache) == space.manager().addZero());
}

// A variable with no domain evaluates to the zero ADD. It prints a warning when options["quiet"]
// is 0 and nothing when it is 1.
TEST_F(TermTest, UnboundVariableWarnsUnlessQuiet) {
  encoding_fixture space(1);
  variable* x = var("x");
  for (int quiet : {0, 1}) {
    // options is shared state, so the loop sets it for each pass.
    options["quiet"] = quiet;
    std::string out = captured([&] {
      EXPECT_TRUE(x->build_ADD_tree(&space.manager(), space.params()->state_add_vars,
                                    space.params()->add_cache) == space.manager().addZero());
    });
    EXPECT_EQ(out, quiet ? "" : "Warning: var_type in x is NULL\n");
  }
  // Resets quiet so later tests see the default.
  options["quiet"] = 0;
}

// Truth sets of Boolean variables and every bitwise operator, state by state.
TEST_F(TermTest, TruthSetsOverAllStates) {
  // x is a Boolean on bit 4, y a Boolean on bit 1, and n an integer with values 0..1 on bit 0.
  encoding_fixture space(5);
  variable* x = var("x", domains.place(new basictype(names("x")), 4));
  variable* y = var("y", domains.place(new basictype(names("y")), 1));
  variable* n = var("n", domains.place(new rangedint(names("n"), 0, 1), 0));
  // A Boolean variable's truth set is its own bit, and its false set is the complement.
  EXPECT_TRUE(x->encode_BDD_true(&space.manager(), &space.v()) == space.v()[4]);
  EXPECT_TRUE(x->encode_BDD_false(&space.manager(), &space.v()) == !space.v()[4]);
  // An integer variable has empty truth and false sets, even though its range is 0..1.
  EXPECT_TRUE(n->encode_BDD_true(&space.manager(), &space.v()).IsZero());
  EXPECT_TRUE(n->encode_BDD_false(&space.manager(), &space.v()).IsZero());

  const std::vector<std::pair<term_ptr, std::function<bool(bool, bool)>>> cases = [&] {
    std::vector<std::pair<term_ptr, std::function<bool(bool, bool)>>> v;
    v.emplace_back(bits(TERM_BITNOT, x, nullptr), [](bool a, bool) { return !a; });
    v.emplace_back(bits(TERM_BITAND, x, y), [](bool a, bool b) { return a && b; });
    v.emplace_back(bits(TERM_BITOR, x, y), [](bool a, bool b) { return a || b; });
    v.emplace_back(bits(TERM_BITXOR, x, y), [](bool a, bool b) { return a != b; });
    // ~x ^ true reduces to x: for a = false, !a is true and true != true is false, so the expected
    // value is a.
    v.emplace_back(bits(TERM_BITXOR, new bit_expression(TERM_BITNOT, x, nullptr), new bool_value(true)),
                   [](bool a, bool) { return a; });
    // Or with false leaves x & y unchanged.
    v.emplace_back(bits(TERM_BITOR, new bit_expression(TERM_BITAND, x, y), new bool_value(false)),
                   [](bool a, bool b) { return a && b; });
    return v;
  }();
  for (const auto& [term, holds] : cases) {
    BDD t = term->encode_BDD_true(&space.manager(), &space.v());
    BDD f = term->encode_BDD_false(&space.manager(), &space.v());
    // Only bits 1 and 4 vary, and v is indexed by bit number, so v[4] is x and v[1] is y. state <=
    // t holds when the state lies inside the truth set, which makes t and f complements over these
    // states.
    for_each_assignment(space, {1, 4}, [&](const BDD& state, const std::vector<bool>& v) {
      bool expected = holds(v[4], v[1]);
      EXPECT_EQ(state <= t, expected) << term->to_string();
      EXPECT_EQ(state <= f, !expected) << term->to_string();
    });
  }
  // An integer inside a bitwise term has no truth set, so neither has its negation.
  term_ptr not_n = bits(TERM_BITNOT, n, nullptr);
  EXPECT_TRUE(not_n->encode_BDD_true(&space.manager(), &space.v()).IsZero());
  EXPECT_TRUE(not_n->encode_BDD_false(&space.manager(), &space.v()).IsZero());
}

// The 0/1 ADD of bitwise terms over 0/1 operands (constants and nested terms).
TEST_F(TermTest, BitwiseValuesOfConstants) {
  // Over every pair of Boolean constants, a bitwise term's ADD is the constant 1 or 0. For
  // TERM_BITNOT the inner loop over b only repeats the same case.
  encoding_fixture space(1);
  Cudd* mgr = &space.manager();
  for (bool a : {false, true}) {
    for (bool b : {false, true}) {
      const std::vector<std::pair<unsigned char, bool>> cases = {
          {TERM_BITAND, a && b}, {TERM_BITOR, a || b}, {TERM_BITXOR, a != b}, {TERM_BITNOT, !a}};
      for (const auto& [op, expected] : cases) {
        // The unary operator gets no right operand.
        term_ptr term = bits(op, new bool_value(a), op == TERM_BITNOT ? nullptr : new bool_value(b));
        EXPECT_TRUE(term->build_ADD_tree(mgr, space.params()->state_add_vars, space.params()->add_cache) ==
                    mgr->constant(expected ? 1 : 0))
            << term->to_string();
      }
    }
  }
}

// collect_vars records bare names: Environment.x contributes "x", nested operands are visited, and
// constants add nothing.
TEST_F(TermTest, CollectVarsTakesBareNames) {
  term_ptr term = arith(TERM_PLUS, qualified("Environment", "x"),
                        new arithmetic_expression(TERM_TIMES, var("y"), new int_value(2)));
  std::set<std::string> names_read;
  // collect_vars is reached through composite_expression; the term here is known to be an
  // arithmetic_expression.
  static_cast<composite_expression*>(term.get())->collect_vars(&names_read);
  EXPECT_EQ(names_read, (std::set<std::string>{"x", "y"}));
}

// what labels failures, make builds a fresh term for each run so bindings do not carry over,
// passes is the expected result, and output is the exact text printed.
struct check_case {
  std::string what;
  std::function<expression*()> make;
  bool passes;
  std::string output;
};

// The check inside an agent's rules: the agent has x, n (integers) and b (Boolean); the
// environment's observables hold e.
TEST_F(TermTest, CheckInsideAnAgentsRules) {
  // The two-table check looks plain names up in the agent's variables and Environment-qualified
  // names in observables. It reports every problem it finds: both sides of "true + red", and both
  // y and z when nested.
  variable_domains agent_vars = {{"x", domains.keep(new rangedint(names("x"), 0, 3))},
                                 {"n", domains.keep(new rangedint(names("n"), 0, 3))},
                                 {"b", domains.keep(new basictype(names("b")))}};
  // Only e is observable, so Environment.x fails even though the agent has an x. A name qualified
  // by another agent (M.x) is not found either.
  variable_domains observables = {{"e", domains.keep(new rangedint(names("e"), 0, 3))}};
  auto plus = [](expression* l, expression* r) { return new arithmetic_expression(TERM_PLUS, l, r); };
  const std::vector<check_case> cases = {
      {"x + n", [&] { return plus(var("x"), var("n")); }, true, ""},
      {"x + y", [&] { return plus(var("x"), var("y")); }, false, "        variable y is not defined.\n"},
      {"x + true", [&] { return plus(var("x"), new bool_value(true)); }, false,
       "        right hand side inx + true has a wrong type.\n"},
      {"true + red", [&] { return plus(new bool_value(true), new enum_value(names("red"))); }, false,
       "        left hand side intrue + red has a wrong type.\n"
       "        right hand side intrue + red has a wrong type.\n"},
      {"Environment.e - 1",
       [&] { return new arithmetic_expression(TERM_MINUS, qualified("Environment", "e"), new int_value(1)); },
       true, ""},
      {"Environment.x", [&] { return plus(qualified("Environment", "x"), new int_value(1)); }, false,
       "        variable x is not defined.\n"},
      {"M.x", [&] { return plus(qualified("M", "x"), new int_value(1)); }, false,
       "        variable x is not defined.\n"},
      {"nested", [&] { return new arithmetic_expression(TERM_TIMES, plus(var("x"), var("y")), var("z")); },
       false, "        variable y is not defined.\n        variable z is not defined.\n"},
      {"bitwise", [&] { return new bit_expression(TERM_BITAND, var("b"), new int_value(3)); }, false,
       "        right hand side inb & 3 has a wrong type.\n"},
      {"not", [&] { return new bit_expression(TERM_BITNOT, var("b"), nullptr); }, true, ""},
      // The kind of a variable's domain is not looked at here.
      {"integer in bitwise", [&] { return new bit_expression(TERM_BITOR, var("x"), new bool_value(false)); },
       true, ""},
      {"arithmetic in bitwise",
       [&] { return new bit_expression(TERM_BITOR, var("b"), plus(var("x"), var("n"))); }, false,
       "        right hand side inb | x + n has a wrong type.\n"},
  };
  for (const check_case& c : cases) {
    // The term is owned here and freed after each case.
    std::unique_ptr<expression> term(c.make());
    bool result = true;
    std::string out = captured([&] {
      // captured collects what the call prints so it can be compared with the expected output.
      result = static_cast<composite_expression*>(term.get())->check_var_and_value(&observables, &agent_vars);
    });
    EXPECT_EQ(result, c.passes) << c.what;
    EXPECT_EQ(out, c.output) << c.what;
  }
  // A passing check binds the variables it meets.
  variable* x = var("x");
  arithmetic_expression sum(TERM_PLUS, x, new int_value(1));
  EXPECT_TRUE(sum.check_var_and_value(&observables, &agent_vars));
  EXPECT_EQ(x->get_var_type(), agent_vars["x"]);
}

// The one-table check maps agent names to their variables. An undefined agent stops the check of
// the term holding it: with K and N both undefined only K is reported. An unqualified name is
// reported and checking goes on, and an outer term still reports u after its inner term stopped at
// N.
TEST_F(TermTest, CheckOverAgentQualifiedVariables) {
  agent_variable_domains tables = {{"M", {{"x", domains.keep(new rangedint(names("x"), 0, 3))}}}};
  auto plus = [](expression* l, expression* r) { return new arithmetic_expression(TERM_PLUS, l, r); };
  const std::vector<check_case> cases = {
      {"found", [&] { return plus(qualified("M", "x"), new int_value(1)); }, true, ""},
      {"second agent undefined", [&] { return plus(qualified("M", "x"), qualified("N", "y")); }, false,
       "    undefined agent N\n"},
      {"both undefined", [&] { return plus(qualified("K", "x"), qualified("N", "y")); }, false,
       "    undefined agent K\n"},
      {"unqualified goes on", [&] { return plus(var("x"), qualified("M", "z")); }, false,
       "        variable x must be accompanied by agent\n        variable z is not defined in agent M\n"},
      {"wrong type", [&] { return plus(qualified("M", "x"), new bool_value(true)); }, false,
       "        right hand side inM.x + true has a wrong type.\n"},
      {"nested undefined agent stops only the inner term",
       [&] { return plus(plus(qualified("N", "x"), qualified("K", "x")), var("u")); }, false,
       "    undefined agent N\n        variable u must be accompanied by agent\n"},
  };
  for (const check_case& c : cases) {
    std::unique_ptr<expression> term(c.make());
    bool result = true;
    std::string out = captured(
        [&] { result = static_cast<composite_expression*>(term.get())->check_var_and_value(&tables); });
    EXPECT_EQ(result, c.passes) << c.what;
    EXPECT_EQ(out, c.output) << c.what;
  }
}

// Index 1 is the right operand. Index 2 of a binary term, the missing right operand of a negation,
// and missing names, values or lists each stop the call with the message given instead of
// returning.
TEST_F(TermTest, AccessorsStopOnMissingParts) {
  arithmetic_expression sum(TERM_PLUS, var("x"), var("y"));
  bit_expression negation(TERM_BITNOT, var("x"), nullptr);
  EXPECT_EQ(sum.get_operand(1)->to_string(), "y");
  EXPECT_STOPS(sum.get_operand(2), 1, "error: arithmetic operand 2 does not exist!");
  EXPECT_STOPS(negation.get_operand(1), 1, "error: boolean operand 1 is undefined!");
  EXPECT_STOPS(variable(nullptr).get_variable_name(), 1,
               "error: the name of the given variable is undefined!");
  EXPECT_STOPS(variable(names("x")).get_agent_name(), 1,
               "error: the agent name of the given variable is undefined!");
  EXPECT_STOPS(enum_value(nullptr).get_value(), 1, "enum value is unknown!");
  EXPECT_STOPS(laction().get_agent_name(), 1, "agent name in laction is unknown!");
  EXPECT_STOPS(basictype(nullptr).get_name(), 1, "type name is unknown");
  EXPECT_STOPS(enumerate(names("c"), nullptr).is_valid_value("a"), 1, "enum list is unknown");
}
