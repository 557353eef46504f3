// Conditions read from a model file, checked and encoded: the identifiers the check turns into
// enumeration values, the operators and the terms of the text must encode to the states where
// the condition holds.
#include <gtest/gtest.h>

#include <functional>

#include "parser/consistency_check.h"
#include "support/parse_fixture.h"
#include "support/assignments.h"
#include "support/encoding_fixture.h"
#include "support/tovl_text.h"
#include "utilities/model/basic_agent.h"
#include "utilities/model/conditions.h"
#include "utilities/model/evolution_line.h"

namespace {

// One guard of the model below and when it holds, given b, n (0..4), m (-2..1) and the name of
// the value of s.
struct guard_case {
  std::string text;
  // The expected truth, with each guard worked out by hand: "b = ~ b or n > 3" reduces to n > 3
  // because b never equals its negation, and "b <> ~ b & b" reduces to b because ~b & b is false.
  // The last guard takes 7 / 2 as 3.5, so n - m = 3 must still satisfy it.
  std::function<bool(bool b, int n, int m, const std::string& s)> holds;
};

const std::vector<guard_case> guards = {
    {"n + m < 3 and s = red",
     [](bool, int n, int m, const std::string& s) { return n + m < 3 && s == "red"; }},
    {"red <> s or n = m * 2 + 4",
     [](bool, int n, int m, const std::string& s) { return s != "red" || n == m * 2 + 4; }},
    {"n / 2 >= 1 and ! (b = true)", [](bool b, int n, int, const std::string&) { return n >= 2 && !b; }},
    {"b = ~ b or n > 3", [](bool, int n, int, const std::string&) { return n > 3; }},
    {"b <> ~ b & b", [](bool b, int, int, const std::string&) { return b; }},
    {"m >= n - 3 or s = blue and b = false",
     [](bool b, int n, int m, const std::string& s) { return m >= n - 3 || (s == "blue" && !b); }},
    {"7 / 2 > n - m", [](bool, int n, int m, const std::string&) { return 3.5 > n - m; }},
};

std::string model_text() {
  std::string lines;
  // Each guard becomes its own line "b=true if …", in order, so evolution line i encodes
  // guards[i]. The count is checked before the loop.
  for (const guard_case& g : guards) lines += "    b=true if " + g.text + ";\n";
  return tovl_text::agent(
             "M", "    b: boolean;\n    n: 0 .. 4;\n    m: -2 .. 1;\n    s: {red, green, blue};\n", lines) +
         tovl_text::initial_states("M.s=green and M.n=4");
}

class ParsedConditions : public parse_fixture {};

}  // namespace

TEST_F(ParsedConditions, EncodeToWhereTheyHold) {
  ASSERT_TRUE(parse(model_text())) << diagnostics;
  testing::internal::CaptureStdout();
  // The check must pass and print nothing. Its rewrites of identifiers such as red and blue happen
  // here, before any encoding.
  ASSERT_TRUE(global_consistency_check());
  ASSERT_EQ(testing::internal::GetCapturedStdout(), "");
  basic_agent* m = (*agents)[1];
  // Agent 0 allocates from bit 0, and M's variables continue from the bit count it returns.
  int bits = m->allocate_BDD_2_variables((*agents)[0]->allocate_BDD_2_variables(0));
  // b takes 1 bit, n's five values take 3, m's four take 2 and s's three take 2, giving 8. Agent 0
  // therefore adds no bits.
  ASSERT_EQ(bits, 1 + 3 + 2 + 2);
  encoding_fixture space(bits);
  auto* b = m->get_var_def("b");
  auto* n = static_cast<rangedint*>(m->get_var_def("n"));
  auto* mm = static_cast<rangedint*>(m->get_var_def("m"));
  auto* s = static_cast<enumerate*>(m->get_var_def("s"));
  // Cuts a variable's bits, begin to end inclusive, out of a full assignment so that
  // find_value_by_index can decode them.
  auto value_bits = [](basictype* d, const std::vector<bool>& state) {
    return std::vector<bool>(state.begin() + d->get_index_begin(), state.begin() + d->get_index_end() + 1);
  };
  const std::vector<evolution_line*>& lines = *m->get_evolution();
  ASSERT_EQ(lines.size(), guards.size());
  for (size_t i = 0; i < guards.size(); ++i) {
    BDD guard = lines[i]->get_condition()->encode_bdd_flat(space.params(), space.manager().bddOne());
    int wrong = 0;
    // Visits all 2^8 = 256 assignments of the eight bits.
    for_each_assignment(space, bit_range(0, bits - 1), [&](const BDD& state, const std::vector<bool>& v) {
      std::string name = s->find_value_by_index(value_bits(s, v));
      if (name.empty()) return;  // no value: excluded from every state set of the run
      bool expected = guards[i].holds(v[b->get_index_begin()], n->find_value_by_index(value_bits(n, v)),
                                      mm->find_value_by_index(value_bits(mm, v)), name);
      // state <= guard holds when the state lies inside the guard's set. Mismatches are counted so
      // that one failure message names the guard.
      if ((state <= guard) != expected) ++wrong;
    });
    EXPECT_EQ(wrong, 0) << guards[i].text;
  }
  // The initial-state condition is encoded the same way and must hold exactly where s is green and
  // n is 4.
  BDD init = is_istates->encode_bdd_flat(space.params(), space.manager().bddOne());
  for_each_assignment(space, bit_range(0, bits - 1), [&](const BDD& state, const std::vector<bool>& v) {
    bool expected =
        s->find_value_by_index(value_bits(s, v)) == "green" && n->find_value_by_index(value_bits(n, v)) == 4;
    EXPECT_EQ(state <= init, expected);
  });
}
