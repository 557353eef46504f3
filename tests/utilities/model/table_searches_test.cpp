// Searches of the model's interning tables: the first matching entry, or -1.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/model_terms.h"
#include "support/model_test_support.h"
#include "utilities/model/domains.h"
#include "utilities/model/globals.h"
#include "utilities/model/table_searches.h"

// Duplicates show that searches answer the first match. "x" sits at 1 and 2 and yields 1. V("x")
// sits at 1 and 2 and yields 1, while the qualified M.x at 0 is a different entry. atoms[2] equals
// atoms[1] and yields 1. A default node matches the default entry at 0.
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
  // The globals are saved and pointed at local vectors. Only EXPECT is used until they are
  // restored, so the restore always runs.
  std::vector<std::string*>* saved_strings = string_table;
  std::vector<variable*>* saved_variables = variable_table;
  std::vector<bool_expression*>*saved_atoms = logic_expression_table, *saved_atoms1 = logic_expression_table1;

  string_table = &strings;
  variable_table = &variables;
  logic_expression_table = &atoms;
  // Table 1 starts empty and gives -1. Once it is pointed at atoms, the same probe finds index 1.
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

namespace {

// The index of the first entry of `table` that `match` accepts, or -1: what every search answers.
template <typename Entry, typename Match>
int scanned(const std::vector<Entry*>& table, Match match) {
  // A plain linear scan, the reference each search result is compared with.
  for (size_t i = 0; i < table.size(); ++i)
    if (match(table[i])) return static_cast<int>(i);
  return -1;
}

// The interning tables, swapped for the test's own and put back.
struct swapped_tables {
  // The members keep the previous globals, taken in the initialiser list. Inside the body the
  // same-named parameters shadow them, so the body installs the new tables and the destructor
  // restores the old ones when the scope ends.
  swapped_tables(std::vector<variable*>* variables, std::vector<bool_expression*>* atoms,
                 std::vector<bool_expression*>* atoms1)
      : variables(variable_table), atoms(logic_expression_table), atoms1(logic_expression_table1) {
    variable_table = variables;
    logic_expression_table = atoms;
    logic_expression_table1 = atoms1;
  }
  ~swapped_tables() {
    variable_table = variables;
    logic_expression_table = atoms;
    logic_expression_table1 = atoms1;
  }
  std::vector<variable*>* variables;
  std::vector<bool_expression*>*atoms, *atoms1;
};

}  // namespace

// The searches answer what a scan of the tables answers while the tables grow between searches,
// and after the checks qualify the action references and turn identifiers into enumeration
// constants inside atoms interned before. The tables open with enough other entries to be
// searched through their indexes.
TEST(InterningSearch, AgreesWithAScanAsTheTablesGrowAndTheChecksRewriteAtoms) {
  term_builder t;
  keeper<bool_expression> nodes;
  keeper<logic_expression> comparisons;
  auto atom = [&](logic_expression* comparison) { return nodes(new bool_expression(COND_LEAF, comparison)); };
  std::vector<variable*> variables;
  std::vector<bool_expression*> actions, states;
  // The filler names o0…o39 equal none of the probes, so every tested match lies at index 40 or
  // later.
  const int others = 40;
  for (int k = 0; k < others; ++k) {
    const std::string name = "o" + std::to_string(k);
    variables.push_back(t.Q("M", name));
    states.push_back(atom(comparisons(new logic_expression(CMP_EQ, t.V(name), t.B(true)))));
    actions.push_back(
        atom(comparisons(new logic_expression(CMP_EQ, new laction(t.names("M")), t.Q("M", name)))));
  }
  // The action atoms become logic_expression_table and the state atoms become table 1.
  const swapped_tables swapped(&variables, &actions, &states);

  // V("x") repeats at positions 0 and 5 and M.x at 1 and 6. After each push, every probe must
  // still give what the scan gives; V("x") keeps answering 40 once its repeat lands at 45.
  const std::vector<variable*> named = {t.V("x"),      t.Q("M", "x"), t.Q("N", "x"), t.V("y"),
                                        t.Q("M", "y"), t.V("x"),      t.Q("M", "x")};
  for (variable* v : named) {
    variables.push_back(v);
    for (variable* probe : named)
      EXPECT_EQ(search_variable_table(probe),
                scanned(variables, [&](variable* e) { return probe->equal_to(e); }))
          << probe->to_string() << " among " << variables.size();
  }

  keeper<expression> values;
  // Kept as a raw pointer so its agent name can be set later, changing an atom that is already
  // interned.
  auto* unqualified = new laction();
  logic_expression* red = comparisons(new logic_expression(CMP_EQ, t.V("x"), t.V("red")));
  // n=3 appears twice, at positions 2 and 4, so the searches must return the earlier one.
  const std::vector<bool_expression*> interned_states = {
      atom(comparisons(new logic_expression(CMP_EQ, t.V("x"), t.V("green")))), atom(red),
      atom(comparisons(new logic_expression(CMP_EQ, t.V("n"), t.I(3)))),
      atom(comparisons(new logic_expression(CMP_EQ, t.V("b"), t.B(true)))),
      atom(comparisons(new logic_expression(CMP_EQ, t.V("n"), t.I(3))))};
  const std::vector<bool_expression*> interned_actions = {
      atom(comparisons(new logic_expression(CMP_EQ, new laction(t.names("M")), t.Q("M", "go")))),
      atom(comparisons(new logic_expression(CMP_EQ, unqualified, t.V("go"))))};
  // Each probe is a left and right operand. E("red") is an enumeration value, while V("red") is
  // still a bare identifier.
  const std::vector<std::pair<expression*, expression*>> probes = {
      {t.V("x"), values(t.E("red"))},
      {t.V("x"), t.V("red")},
      {t.V("x"), t.V("green")},
      {t.V("n"), values(t.I(3))},
      {t.V("n"), values(t.I(4))},
      {t.V("b"), values(t.B(true))},
      {values(new laction(t.names("M"))), t.V("go")},
      {values(new laction(t.names("M"))), t.Q("M", "go")},
      {values(new laction()), t.V("go")}};
  auto agree = [&](const std::string& when) {
    for (const auto& [left, right] : probes) {
      auto equal = [&](bool_expression* e) { return e->equal_to(left, right); };
      EXPECT_EQ(search_logic_expression_table(left, right), scanned(actions, equal)) << when;
      EXPECT_EQ(search_logic_expression_table1(left, right), scanned(states, equal)) << when;
    }
    for (bool_expression* probe : interned_states) {
      auto equal = [&](bool_expression* e) { return probe->equal_to(e); };
      EXPECT_EQ(search_logic_expression_table(probe), scanned(actions, equal)) << when;
      EXPECT_EQ(search_logic_expression_table1(probe), scanned(states, equal)) << when;
    }
  };
  // Five state atoms are pushed but only the first two action atoms, and agreement is checked
  // after each push.
  for (size_t i = 0; i < interned_states.size(); ++i) {
    states.push_back(interned_states[i]);
    if (i < interned_actions.size()) actions.push_back(interned_actions[i]);
    agree("after " + std::to_string(i + 1) + " atoms");
  }

  // What the checks do to interned atoms.
  unqualified->set_agent_name(t.names("M"));
  domain_keeper domains;
  variable_domains own = {
      {"x", domains.keep(new enumerate(t.names("x"), new std::set<std::string>{"green", "red"}))}};
  variable_domains none;
  agent_table agents;
  // x is given its own enumeration domain {green, red}, so the check turns red in the interned
  // atom into an enumeration constant.
  captured([&] { EXPECT_TRUE(red->check_evolution(&none, &own, "M", &agents)); });
  ASSERT_EQ(red->get_operand(1)->get_type(), TERM_ENUM);
  agree("after the checks");
  // Once qualified with M, the second interned action, at 40 + 1, now matches the probe of agent M
  // against go.
  EXPECT_EQ(search_logic_expression_table(probes[6].first, probes[6].second), others + 1);
  // After the rewrite, the probe x against the enumeration value red finds the red atom at 40 + 1.
  EXPECT_EQ(search_logic_expression_table1(probes[0].first, probes[0].second), others + 1);

  // The tables hold their own entries, not the equal terms beside them.
  for (variable* v : named) EXPECT_TRUE(variable_table_holds(v)) << v->to_string();
  EXPECT_FALSE(variable_table_holds(t.V("x")));
  EXPECT_FALSE(variable_table_holds(probes[3].second));
  for (bool_expression* a : interned_states) EXPECT_TRUE(logic_tables_hold(a)) << a->to_string();
  for (bool_expression* a : interned_actions) EXPECT_TRUE(logic_tables_hold(a)) << a->to_string();
  // A freshly built atom equal to the first interned state is still not held.
  EXPECT_FALSE(logic_tables_hold(atom(comparisons(new logic_expression(CMP_EQ, t.V("x"), t.V("green"))))));
}
