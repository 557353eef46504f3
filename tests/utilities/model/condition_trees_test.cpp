// Condition trees: chains, texts, equality, encoding, the check drivers and ownership.
#include <gtest/gtest.h>

#include "support/model_terms.h"
#include "support/model_test_support.h"
#include "support/assignments.h"
#include "support/encoding_fixture.h"
#include "utilities/model/conditions.h"

namespace {

// A node that counts its destructions.
struct counted_node : bool_expression {
  // Hands the single operand to the one-operand bool_expression constructor; destroyed points at a
  // counter that the test owns and that must outlive the node.
  counted_node(unsigned char op, Object* a, int* destroyed) : bool_expression(op, a), destroyed(destroyed) {}
  // Because the destructor is an override, the base destructor is virtual, so a parent node
  // deleting this object through a bool_expression pointer still bumps the counter.
  ~counted_node() override { ++*destroyed; }
  int* destroyed;
};

// Each test gets a fresh fixture with five state bits; n in 0..3 needs the two bits 3 and 4.
class ConditionTree : public testing::Test {
 protected:
  // Three Boolean variables x, y, z on bits 0, 1, 2, and an integer n in 0..3 on bits 3, 4.
  ConditionTree() : space(5) {
    x = domains.place(new basictype(t.names("x")), 0);
    y = domains.place(new basictype(t.names("y")), 1);
    z = domains.place(new basictype(t.names("z")), 2);
    n = domains.place(new rangedint(t.names("n"), 0, 3), 3);
    // The name-to-domain table that the check drivers below receive as the variable table of agent
    // "M".
    table = {{"x", x}, {"y", y}, {"z", z}, {"n", n}};
  }

  // A leaf holding var = value; leaves are not owned by the tree, so the test keeps them.
  bool_expression* leaf(basictype* var, bool value) {
    // Registers both the comparison and the leaf with keepers, so they live until the fixture is
    // destroyed; this is why one leaf can sit in several trees within one test, as a does in
    // Equality.
    return kept_leaves(new bool_expression(
        COND_LEAF, kept_comparisons(new logic_expression(CMP_EQ, t.V(var->get_name(), var), t.B(value)))));
  }
  // Same as above for a ready-made comparison: the unique_ptr gives up the comparison to
  // kept_comparisons.
  bool_expression* leaf(std::unique_ptr<logic_expression> c) {
    return kept_leaves(new bool_expression(COND_LEAF, kept_comparisons(c.release())));
  }
  // Returns a raw inner node that the caller must own, usually through a unique_ptr; deleting it
  // frees inner children but not leaves.
  static bool_expression* node(unsigned char op, bool_expression* l, bool_expression* r) {
    return new bool_expression(op, l, r);
  }
  // One-operand node; its child may be a leaf or another inner node.
  static bool_expression* negation(bool_expression* child) { return new bool_expression(COND_NOT, child); }

  encoding_fixture space;
  term_builder t;
  domain_keeper domains;
  basictype *x, *y, *z;
  rangedint* n;
  variable_domains table;
  keeper<bool_expression> kept_leaves;
  keeper<logic_expression> kept_comparisons;
};

}  // namespace

TEST_F(ConditionTree, ChainsCollectTheirMaximalOperandLists) {
  // The same three leaves appear in all three trees, which works only because no tree deletes a
  // leaf.
  bool_expression *a = leaf(x, true), *b = leaf(y, true), *c = leaf(z, true);
  // The trees are owned here; the chain walk must not depend on how the chain nests.
  std::unique_ptr<bool_expression> right_nested(node(COND_AND, a, node(COND_AND, b, c)));
  std::unique_ptr<bool_expression> left_nested(node(COND_AND, node(COND_AND, a, b), c));
  std::unique_ptr<bool_expression> mixed(node(COND_AND, a, node(COND_OR, b, c)));
  // Both nestings must flatten to a, b, c in left-to-right order.
  for (bool_expression* tree : {right_nested.get(), left_nested.get()}) {
    std::vector<bool_expression*> operands;
    tree->collect_exprs(&operands, COND_AND);
    EXPECT_EQ(operands, (std::vector<bool_expression*>{a, b, c}));
  }
  std::vector<bool_expression*> operands;
  // The OR subtree has a different operator, so collection does not descend into it and keeps it
  // as one operand.
  mixed->collect_exprs(&operands, COND_AND);
  ASSERT_EQ(operands.size(), 2u);
  EXPECT_EQ(operands[0], a);
  EXPECT_EQ(operands[1]->get_op(), COND_OR);
}

TEST_F(ConditionTree, TextsHaveNoParentheses) {
  // Terms are built without domains; this is enough because the tests here only print them.
  auto eq = [&](const std::string& var, int value) { return leaf(t.cmp(CMP_EQ, t.V(var), t.I(value))); };
  std::unique_ptr<bool_expression> tree(node(COND_AND, eq("x", 1), node(COND_OR, eq("y", 2), eq("z", 3))));
  // Precedence is not rendered, so the next tree, grouped the other way, prints the same text.
  EXPECT_EQ(tree->to_string(), "x=1 and y=2 or z=3");
  std::unique_ptr<bool_expression> other_tree(
      node(COND_OR, node(COND_AND, eq("x", 1), eq("y", 2)), eq("z", 3)));
  EXPECT_EQ(other_tree->to_string(), tree->to_string());
  std::unique_ptr<bool_expression> not_tree(negation(eq("x", 1)));
  EXPECT_EQ(not_tree->to_string(), "! x=1");
  // A default-constructed node is the Other marker.
  EXPECT_EQ(bool_expression().to_string(), "Other");
  EXPECT_EQ(bool_expression(COND_TRUE, nullptr).to_string(), "TRUE");
  EXPECT_EQ(bool_expression(COND_FALSE, nullptr).to_string(), "FALSE");
  // 9 is no condition code the printer knows, so it falls back to this text.
  EXPECT_EQ(bool_expression(9, nullptr).to_string(), "error: should not happen.");
  EXPECT_EQ(t.cmp(CMP_LE, t.V("x"), t.I(3))->to_string(), "x<=3");
  EXPECT_EQ(t.cmp(CMP_EQ, t.Q("Environment", "Action"), t.V("go"))->to_string(), "Environment.Action=go");
  EXPECT_EQ(t.cmp(CMP_GE, t.plus(t.V("x"), t.I(1)), t.V("y"))->to_string(), "x + 1>=y");
  // Code 7 is outside the six comparison operators and prints nothing between the two sides.
  EXPECT_EQ(t.cmp(7, t.V("x"), t.V("y"))->to_string(), "xy");
  // As the messages quote it: the operator between blanks, the grouping's parentheses kept.
  EXPECT_EQ(
      t.cmp(CMP_LE, t.arith(TERM_TIMES, t.plus(t.V("x"), t.I(1)), t.V("y")), t.I(3))->to_written_string(),
      "(x + 1) * y <= 3");
}

TEST_F(ConditionTree, Equality) {
  // a and same_as_a are separate objects built alike, so any equality between them must be
  // structural.
  bool_expression *a = leaf(x, true), *same_as_a = leaf(x, true), *b = leaf(y, true);
  std::unique_ptr<bool_expression> not_a(negation(a)), and_ab(node(COND_AND, a, b)),
      and_ab2(node(COND_AND, same_as_a, b)), or_ab(node(COND_OR, a, b));
  EXPECT_TRUE(a->equal_to(same_as_a));
  EXPECT_FALSE(a->equal_to(b));
  // Checked in both directions: a leaf and a negation of that leaf never compare equal.
  EXPECT_FALSE(a->equal_to(not_a.get()));
  EXPECT_FALSE(not_a->equal_to(a));
  EXPECT_TRUE(and_ab->equal_to(and_ab2.get()));
  EXPECT_FALSE(and_ab->equal_to(or_ab.get()));
  // Constant and Other nodes have no operand, so only their codes decide equality.
  bool_expression other1, other2, true1(COND_TRUE, nullptr), true2(COND_TRUE, nullptr),
      false1(COND_FALSE, nullptr);
  EXPECT_TRUE(other1.equal_to(&other2));
  EXPECT_TRUE(true1.equal_to(&true2));
  EXPECT_TRUE(false1.equal_to(&false1));
  EXPECT_FALSE(true1.equal_to(&false1));
  // The two-term form: only leaves, and the comparison code is not compared.
  bool_expression* less = leaf(t.cmp(CMP_LT, t.V("x"), t.I(1)));
  // terms keeps the right-hand terms passed to the two-term equal_to alive for the rest of the
  // test.
  keeper<expression> terms;
  // The leaf is x < 1, yet it matches x and 1 without any operator being given.
  EXPECT_TRUE(less->equal_to(t.V("x"), terms(t.I(1))));
  EXPECT_FALSE(less->equal_to(t.V("x"), terms(t.I(2))));
  EXPECT_FALSE(and_ab->equal_to(t.V("x"), terms(t.B(true))));
  // Comparisons with the same terms and different codes differ.
  std::unique_ptr<logic_expression> le = t.cmp(CMP_LE, t.V("x"), t.I(1));
  // Operand 0 of a leaf is its comparison; the one-argument equal_to there also checks the code,
  // so x<1 and x<=1 differ.
  EXPECT_FALSE(static_cast<logic_expression*>(less->get_operand(0))->equal_to(le.get()));
}

// Conditions over three Booleans encode, state by state, to where they hold.
TEST_F(ConditionTree, EncodingOverAllStates) {
  // what labels failures, make builds a fresh tree on each call, and holds is the reference truth
  // function over x, y and z.
  struct encoding_case {
    std::string what;
    std::function<bool_expression*()> make;
    std::function<bool(bool, bool, bool)> holds;
  };
  const std::vector<encoding_case> cases = {
      {"not x", [&] { return negation(leaf(x, true)); }, [](bool a, bool, bool) { return !a; }},
      {"x and not y and z",
       [&] { return node(COND_AND, node(COND_AND, leaf(x, true), negation(leaf(y, true))), leaf(z, true)); },
       [](bool a, bool b, bool c) { return a && !b && c; }},
      {"x or y = false or z",
       [&] { return node(COND_OR, leaf(x, true), node(COND_OR, leaf(y, false), leaf(z, true))); },
       [](bool a, bool b, bool c) { return a || !b || c; }},
      {"not (x and y) or z",
       [&] { return node(COND_OR, negation(node(COND_AND, leaf(x, true), leaf(y, true))), leaf(z, true)); },
       [](bool a, bool b, bool c) { return !(a && b) || c; }},
      {"x and TRUE", [&] { return node(COND_AND, leaf(x, true), new bool_expression(COND_TRUE, nullptr)); },
       [](bool a, bool, bool) { return a; }},
      {"x or FALSE", [&] { return node(COND_OR, leaf(x, true), new bool_expression(COND_FALSE, nullptr)); },
       [](bool a, bool, bool) { return a; }},
      {"Other", [&] { return new bool_expression(); }, [](bool, bool, bool) { return true; }},
  };
  // The unique_ptr frees the inner nodes; the leaves stay with the fixture.
  for (const encoding_case& c : cases) {
    std::unique_ptr<bool_expression> tree(c.make());
    BDD result = tree->encode_bdd_flat(space.params(), space.manager().bddOne());
    // Each cube fixes bits 0 to 2 and leaves n free, so the inclusion and disjointness checks also
    // prove that the result does not depend on bits 3 and 4.
    for_each_assignment(space, {0, 1, 2}, [&](const BDD& state, const std::vector<bool>& v) {
      bool expected = c.holds(v[0], v[1], v[2]);
      EXPECT_EQ(expected ? state <= result : (state & result).IsZero(), true) << c.what;
    });
  }
}

// With a base other than true every leaf is conjoined with it, so a negation does not keep the
// base; the Other marker is the base itself.
TEST_F(ConditionTree, EncodingWithABase) {
  BDD base = space.v()[2];
  BDD bit = space.v()[0];
  std::unique_ptr<bool_expression> not_x(negation(leaf(x, true)));
  // Example: a state with z false and x true lies outside base, yet it is in the result, because
  // only base & x is negated.
  EXPECT_TRUE(not_x->encode_bdd_flat(space.params(), base) == !(base & bit));
  EXPECT_TRUE(leaf(x, true)->encode_bdd_flat(space.params(), base) == (base & bit));
  // Other gives back the base unchanged, while TRUE gives the constant one no matter what the base
  // is.
  EXPECT_TRUE(bool_expression().encode_bdd_flat(space.params(), base) == base);
  EXPECT_TRUE(bool_expression(COND_TRUE, nullptr).encode_bdd_flat(space.params(), base).IsOne());
}

TEST_F(ConditionTree, ChainCheckStopsAtTheFirstFailure) {
  // Builds a leaf over a name that is missing from table.
  auto unknown = [&](const std::string& name) { return leaf(t.cmp(CMP_EQ, t.V(name), t.B(true))); };
  // The chain is x, u, v; the check stops at u, so v is never reported.
  std::unique_ptr<bool_expression> chain(
      node(COND_AND, leaf(t.cmp(CMP_EQ, t.V("x"), t.B(true))), node(COND_AND, unknown("u"), unknown("v"))));
  agent_table agents;
  const std::string second_only = "        u must be a variable.\n";
  bool result = true;
  // captured returns what the call prints; both drivers must print the same single line.
  EXPECT_EQ(captured([&] { result = chain->check_evolution_flat(nullptr, &table, "M", &agents); }),
            second_only);
  EXPECT_FALSE(result);
  EXPECT_EQ(captured([&] { result = chain->check_var_and_value_flat(nullptr, &table, "M", &agents); }),
            second_only);
  EXPECT_FALSE(result);
  // A negation checks its child; an or-chain stops the same way.
  std::unique_ptr<bool_expression> either(negation(node(COND_OR, unknown("w"), unknown("u"))));
  EXPECT_EQ(captured([&] { result = either->check_evolution_flat(nullptr, &table, "M", &agents); }),
            "        w must be a variable.\n");
  // Only M is a key, so the qualified atoms for N and K name undefined agents.
  agent_variable_domains by_agent = {{"M", table}};
  std::unique_ptr<bool_expression> atoms(node(COND_AND, leaf(t.cmp(CMP_EQ, t.Q("M", "x"), t.B(true))),
                                              node(COND_AND, leaf(t.cmp(CMP_EQ, t.Q("N", "x"), t.B(true))),
                                                   leaf(t.cmp(CMP_EQ, t.Q("K", "x"), t.B(true))))));
  // The check stops at N, and K never gets a line of its own.
  EXPECT_EQ(captured([&] { result = atoms->check_global_consistency_flat(&by_agent); }),
            "    undefined agent N\n");
  EXPECT_FALSE(result);
}

TEST_F(ConditionTree, OtherMarkerPassesOnlyAsAProtocolGuard) {
  bool_expression other;
  agent_table agents;
  agent_variable_domains by_agent;
  std::string out = captured([&] {
    // Other passes only the var-and-value check; the two other drivers reject it, TRUE fails the
    // var-and-value check, and none of these calls prints anything.
    EXPECT_TRUE(other.check_var_and_value_flat(nullptr, &table, "M", &agents));
    EXPECT_FALSE(other.check_evolution_flat(nullptr, &table, "M", &agents));
    EXPECT_FALSE(other.check_global_consistency_flat(&by_agent));
    EXPECT_FALSE(bool_expression(COND_TRUE, nullptr).check_var_and_value_flat(nullptr, &table, "M", &agents));
  });
  EXPECT_EQ(out, "");
  EXPECT_TRUE(other.is_other_branch());
  EXPECT_FALSE(bool_expression(COND_TRUE, nullptr).is_other_branch());
}

TEST_F(ConditionTree, CollectVars) {
  // Mixes a qualified variable, plain variables, an action term and a qualified action value.
  std::unique_ptr<bool_expression> tree(
      node(COND_OR, negation(leaf(t.cmp(CMP_LT, t.plus(t.Q("Environment", "a"), t.V("b")), t.V("c")))),
           leaf(t.cmp(CMP_EQ, new laction(t.names("M")), t.Q("M", "go")))));
  std::set<std::string> names;
  tree->collect_vars(&names);
  // Only variable names are collected: Environment and M do not appear, and the action term adds
  // nothing.
  EXPECT_EQ(names, (std::set<std::string>{"a", "b", "c", "go"}));
  // Other contributes no name, so the set keeps its four entries.
  bool_expression().collect_vars(&names);
  EXPECT_EQ(names.size(), 4u);
}

// A node deletes its inner children (and, through them, theirs) but never a leaf.
TEST_F(ConditionTree, NodesOwnInnerChildrenButNotLeaves) {
  int destroyed = 0;
  // A counting leaf over a comparison that the fixture keeps.
  auto* counted_leaf =
      new counted_node(COND_LEAF, kept_comparisons(t.cmp(CMP_EQ, t.V("x"), t.B(true)).release()), &destroyed);
  // A counting negation whose child is an uncounted leaf from the fixture.
  auto* counted_not = new counted_node(COND_NOT, leaf(y, true), &destroyed);
  // Deleting the AND destroys counted_not, which is an inner child, and leaves counted_leaf alive,
  // so the count is 1.
  delete node(COND_AND, counted_leaf, counted_not);
  EXPECT_EQ(destroyed, 1);
  // The hand-made delete raises the count to 2, which shows the AND had not already freed the
  // leaf.
  delete counted_leaf;
  EXPECT_EQ(destroyed, 2);
}

TEST_F(ConditionTree, AccessorsStopOnMissingOperands) {
  std::unique_ptr<bool_expression> not_x(negation(leaf(x, true)));
  // A negation has a single operand slot, so index 1 lies outside it and draws the "does not
  // exist" message rather than "undefined".
  EXPECT_STOPS(not_x->get_operand(1), 1, "^error: bool operand 1 does not exist!\n$");
  // Other has slot 0 but nothing in it, hence "undefined".
  EXPECT_STOPS(bool_expression().get_operand(0), 1, "^error: bool operand 0 is undefined!\n$");
  EXPECT_STOPS(not_x->get_operand(2), 1, "^error: bool operand 2 does not exist!\n$");
  // Right side null: operand 1 exists but is undefined, and index 5 lies beyond both slots.
  std::unique_ptr<logic_expression> c = t.cmp(CMP_EQ, t.V("x"), nullptr);
  EXPECT_STOPS(c->get_operand(1), 1, "^error: logic operand 1 is undefined!\n$");
  EXPECT_STOPS(c->get_operand(5), 1, "^error: logic operand 5 does not exist!\n$");
  // An atomic proposition without a name stops as soon as it is printed.
  EXPECT_STOPS(atomic_proposition(nullptr).to_string(), 1, "^atomic proposition is unknown!\n$");
  EXPECT_EQ(atomic_proposition(t.names("p")).to_string(), "p");
}
