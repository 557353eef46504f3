// Searches of the model's interning tables: the first matching entry, or -1.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/model_terms.h"
#include "support/model_test_support.h"
#include "utilities/model/globals.h"
#include "utilities/model/table_searches.h"

TEST(InterningSearch, FirstMatchOrMinusOne) {
  term_builder t;
  std::vector<std::string*> strings = {t.names("Environment"), t.names("x"), t.names("x")};
  std::vector<variable*> variables = {t.Q("M", "x"), t.V("x"), t.V("x")};
  keeper<bool_expression> nodes;
  keeper<logic_expression> comparisons;
  auto atom = [&](expression* l, expression* r) {
    return nodes(new bool_expression(COND_LEAF, comparisons(new logic_expression(CMP_EQ, l, r))));
  };
  std::vector<bool_expression*> atoms = {nodes(new bool_expression()), atom(t.Q("M", "x"), t.B(true)),
                                         atom(t.Q("M", "x"), t.B(true))};
  std::vector<bool_expression*> none;
  std::vector<std::string*>* saved_strings = string_table;
  std::vector<variable*>* saved_variables = variable_table;
  std::vector<bool_expression*>*saved_atoms = logic_expression_table, *saved_atoms1 = logic_expression_table1;

  string_table = &strings;
  variable_table = &variables;
  logic_expression_table = &atoms;
  logic_expression_table1 = &none;
  keeper<expression> probes;
  std::string x = "x", y = "y";
  EXPECT_EQ(search_string_table(&x), 1);
  EXPECT_EQ(search_string_table(&y), -1);
  EXPECT_EQ(search_variable_table(t.V("x")), 1);
  EXPECT_EQ(search_variable_table(t.Q("M", "x")), 0);
  EXPECT_EQ(search_variable_table(t.Q("N", "x")), -1);
  EXPECT_EQ(search_logic_expression_table(t.Q("M", "x"), probes(t.B(true))), 1);
  EXPECT_EQ(search_logic_expression_table(t.Q("M", "x"), probes(t.B(false))), -1);
  EXPECT_EQ(search_logic_expression_table(atoms[2]), 1);
  bool_expression other;
  EXPECT_EQ(search_logic_expression_table(&other), 0);
  EXPECT_EQ(search_logic_expression_table1(t.Q("M", "x"), probes(t.B(true))), -1);
  EXPECT_EQ(search_logic_expression_table1(&other), -1);
  logic_expression_table1 = &atoms;
  EXPECT_EQ(search_logic_expression_table1(t.Q("M", "x"), probes(t.B(true))), 1);

  string_table = saved_strings;
  variable_table = saved_variables;
  logic_expression_table = saved_atoms;
  logic_expression_table1 = saved_atoms1;
}
