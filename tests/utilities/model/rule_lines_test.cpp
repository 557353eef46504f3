// Evolution and protocol lines: texts, the double-assignment check, the assignments' joint
// constraint, and what their destructors release.
#include <gtest/gtest.h>

#include "support/encoding_fixture.h"
#include "support/model_builder.h"
#include "utilities/model/assignment.h"
#include "utilities/common/bdd_utilities.h"
#include "utilities/model/conditions.h"
#include "utilities/model/domains.h"
#include "utilities/model/evolution_line.h"
#include "utilities/model/globals.h"
#include "utilities/model/protocol_line.h"
#include "utilities/model/terms.h"

namespace {

class RuleLines : public testing::Test {
 protected:
  // Swaps in an empty interning table so each test decides which leaves the table holds. The
  // destructor deletes only that vector, not its entries, and puts the saved table back.
  RuleLines() {
    saved_table = logic_expression_table;
    logic_expression_table = new std::vector<bool_expression*>;
  }
  ~RuleLines() override {
    delete logic_expression_table;
    logic_expression_table = saved_table;
  }
  // x = true as a condition leaf.
  bool_expression* leaf(const std::string& var, bool value) {
    return new bool_expression(COND_LEAF,
                               new logic_expression(CMP_EQ, new variable(name(var)), new bool_value(value)));
  }
  std::vector<assignment*>* assignments(const std::vector<std::string>& targets) {
    auto* list = new std::vector<assignment*>;
    // Every assignment sets its target to true, because only the targets matter to the
    // double-assignment check.
    for (const std::string& t : targets) list->push_back(new assignment(name(t), new bool_value(true)));
    return list;
  }
  name_pool name;
  std::vector<bool_expression*>* saved_table;
};

TEST_F(RuleLines, DoubleAssignmentsAreReportedOnceEachInNameOrder) {
  // A name is reported once however often it repeats (x three times gives one line). Reports come
  // in name order, so b,b,a,a reports a before b.
  const std::vector<std::pair<std::vector<std::string>, std::string>> cases = {
      {{"x"}, ""},
      {{"x", "y"}, ""},
      {{"x", "x", "y"}, "      error: variable x is assigned twice or more\n"},
      {{"x", "x", "x"}, "      error: variable x is assigned twice or more\n"},
      {{"b", "b", "a", "a"},
       "      error: variable a is assigned twice or more\n"
       "      error: variable b is assigned twice or more\n"},
  };
  for (const auto& [targets, output] : cases) {
    evolution_line line(assignments(targets), leaf("x", true));
    testing::internal::CaptureStdout();
    // The result is true exactly when something was reported.
    EXPECT_EQ(line.check_double_assignment(), !output.empty());
    EXPECT_EQ(testing::internal::GetCapturedStdout(), output);
  }
}

TEST_F(RuleLines, Texts) {
  evolution_line one(assignments({"x"}), leaf("y", false));
  // The assignments are followed by two spaces and "if", and the condition prints with no spaces
  // around "=".
  EXPECT_EQ(one.to_string(), "x = true  if y=false");
  auto* two = new std::vector<assignment*>{new assignment(name("x"), new bool_value(true)),
                                           new assignment(name("n"), new int_value(3))};
  evolution_line both(two, new bool_expression(COND_AND, leaf("a", true), leaf("b", false)));
  EXPECT_EQ(both.to_string(), "x = true and n = 3  if a=true and b=false");

  protocol_line single(leaf("x", true), new std::set<std::string>{"a"});
  EXPECT_EQ(single.to_string(), "x=true: { a }");
  // The action set prints in sorted order whatever order it was given in. A default condition
  // prints as Other.
  protocol_line sorted(leaf("x", true), new std::set<std::string>{"b", "a", "c"});
  EXPECT_EQ(sorted.to_string(), "x=true: { a, b, c }");
  protocol_line other(new bool_expression(), new std::set<std::string>);
  EXPECT_EQ(other.to_string(), "Other: { }");
}

TEST_F(RuleLines, AssignmentsConstrainOnlyTheirNextBits) {
  basictype x(name("x")), y(name("y")), z(name("z"));
  int bit = 0;
  // x, y and z each take one bit: 0, 1 and 2.
  for (basictype* d : {&x, &y, &z}) {
    d->set_index_begin(bit);
    d->set_index_end(bit++);
  }
  std::map<std::string, basictype*> vars = {{"x", &x}, {"y", &y}, {"z", &z}};
  encoding_fixture dd(3);
  auto encode = [&](const std::string& first, bool first_value, const std::string& second,
                    bool second_value) {
    evolution_line line(
        new std::vector<assignment*>{new assignment(name(first), new bool_value(first_value)),
                                     new assignment(name(second), new bool_value(second_value))},
        leaf("z", true));
    // The checks bind the names to the domains in vars before anything is encoded.
    for (assignment* a : *line.get_assignments()) EXPECT_TRUE(a->check_var_and_value(nullptr, &vars));
    line.get_condition()->check_evolution_flat(nullptr, &vars, "M", nullptr);
    // The condition z=true must encode to the current-state variable of bit 2.
    EXPECT_TRUE(line.encode_bdd_condition(dd.params()) == dd.v()[2]);
    return line.encode_bdd_assignements(dd.params());
  };
  // Only next-state bits 0 and 1 are fixed and next bit 2 is left free. Swapping the two
  // assignments must give the same diagram.
  BDD expected = dd.pv()[0] & !dd.pv()[1];
  EXPECT_TRUE(encode("x", true, "y", false) == expected);
  EXPECT_TRUE(encode("y", false, "x", true) == expected);
}

TEST_F(RuleLines, OverflowOfALineIsWhereItIsEnabledAndAValueLeavesItsRange) {
  // x needs 2 bits for 0..3, y needs 3 bits for 0..7, and g takes bit 5.
  rangedint x(name("x"), 0, 3), y(name("y"), 0, 7);
  basictype g(name("g"));
  x.set_index_begin(0);
  x.set_index_end(1);
  y.set_index_begin(2);
  y.set_index_end(4);
  g.set_index_begin(5);
  g.set_index_end(5);
  std::map<std::string, basictype*> vars = {{"x", &x}, {"y", &y}, {"g", &g}};
  keeper<variable> terms;
  evolution_line line(new std::vector<assignment*>{new assignment(name("x"), terms(new variable(name("y"))))},
                      leaf("g", true));
  ASSERT_TRUE((*line.get_assignments())[0]->check_var_and_value(nullptr, &vars));
  ASSERT_TRUE(line.get_condition()->check_evolution_flat(nullptr, &vars, "M", nullptr));
  // The line is enabled where g, bit 5, is set, and x = y overflows where y exceeds x's top value
  // 3. The expected set is therefore bit 2 and bit 5 together.
  encoding_fixture dd(6);
  // y > 3 exactly when its first bit is set.
  EXPECT_TRUE(line.encode_bdd_overflow(dd.params()) == (dd.v()[2] & dd.v()[5]));
}

// Counts its own destruction, to see which parts a line releases.
struct counted_node : bool_expression {
  // Each destruction adds one to *deaths, which the test owns.
  counted_node(int* deaths, Object* comparison) : bool_expression(COND_LEAF, comparison), deaths(deaths) {}
  ~counted_node() override { ++*deaths; }
  int* deaths;
};

TEST_F(RuleLines, DestructorKeepsALeafSharedThroughTheInterningTable) {
  int deaths = 0;
  keeper<variable> terms;
  auto* action_test =
      new logic_expression(CMP_EQ, new laction(name("Environment")), terms(new variable(name("go"))));
  auto* shared = new counted_node(&deaths, action_test);
  // The leaf is interned, so deleting a line that uses it must leave it alive and deaths must stay
  // 0.
  logic_expression_table->push_back(shared);
  delete new evolution_line(assignments({"x"}), shared);
  EXPECT_EQ(deaths, 0);

  // A leaf that the table does not hold belongs to the line.
  delete new evolution_line(
      assignments({"x"}),
      new counted_node(&deaths,
                       new logic_expression(CMP_EQ, terms(new variable(name("y"))), new bool_value(true))));
  EXPECT_EQ(deaths, 1);
  // The test deletes the shared leaf itself once the counts are checked.
  delete shared;
}

TEST_F(RuleLines, ExpansionSpellsOutTheUnassignedVariablesValueByValue) {
  basictype x(name("x")), b(name("b"));
  rangedint n(name("n"), 1, 3);
  enumerate e(name("e"), new std::set<std::string>{"red", "green"});
  evolution_line line(assignments({"x"}), leaf("b", true));

  std::map<std::string, basictype*> assigned_only = {{"x", &x}};
  // When every variable is already assigned, the result holds the line itself. The unique_ptr
  // frees only the vector.
  std::unique_ptr<std::vector<evolution_line*>> same(line.extend_to_all_variables(&assigned_only));
  EXPECT_EQ(*same, std::vector<evolution_line*>{&line});

  std::map<std::string, basictype*> all = {{"x", &x}, {"n", &n}, {"b", &b}, {"e", &e}};
  // Unassigned b, e and n yield 2·2·3 = 12 lines. Each line adds "v = value" and "v=value" in the
  // order b, e, n, with values ascending and n varying fastest.
  std::unique_ptr<std::vector<evolution_line*>> lines(line.extend_to_all_variables(&all));
  std::vector<std::string> texts;
  for (evolution_line* l : *lines) texts.push_back(l->to_string());
  std::vector<std::string> expected;
  for (const char* bv : {"false", "true"})
    for (const char* ev : {"green", "red"})
      for (const char* nv : {"1", "2", "3"})
        expected.push_back(std::string("x = true and b = ") + bv + " and e = " + ev + " and n = " + nv +
                           "  if b=true and b=" + bv + " and e=" + ev + " and n=" + nv);
  EXPECT_EQ(texts, expected);
  for (evolution_line* l : *lines) {
    // The added assignment to b is resolved to the domain b itself.
    EXPECT_EQ((*l->get_assignments())[1]->get_var()->get_var_type(), &b);
    delete l;  // releases only the line's own list: the original line stays intact
  }
  EXPECT_EQ(line.to_string(), "x = true  if b=true");
}

}  // namespace
