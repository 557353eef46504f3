// Terms whose every encoding would grow without end are refused after a bounded amount of work,
// whatever path builds them (bit functions, splitting of the values, value ADDs), with a
// message that quotes the term as the model writes it.
#include "utilities/model/term_budget.h"

#include <gtest/gtest.h>

#include <functional>

#include "support/child_process.h"
#include "support/encoding_fixture.h"
#include "support/model_terms.h"
#include "support/model_test_support.h"
#include "support/scratch_dir.h"
#include "support/talven_run.h"
#include "support/tovl_text.h"
#include "utilities/model/assignment.h"

namespace {

// Two variables of 2^31 - 1 values, one of 30 values, one of 16: the first two wide enough that
// no encoding of the terms below fits.
class HugeTerms : public testing::Test {
 protected:
  HugeTerms() : space(31 + 31 + 5 + 4) {
    n = domains.place(new rangedint(t.names("n"), -5, 2147483641), 0);
    w = domains.place(new rangedint(t.names("w"), -65536, 2147418110), 31);
    m = domains.place(new rangedint(t.names("m"), -65536, -65507), 62);
    s = domains.place(new rangedint(t.names("s"), 0, 15), 67);
    table = {{"n", n}, {"w", w}, {"m", m}, {"s", s}};
  }
  expression* var(rangedint* d) { return t.V(d->get_name(), d); }
  expression* times(expression* l, expression* r) { return t.arith(TERM_TIMES, l, r); }

  encoding_fixture space;
  term_builder t;
  domain_keeper domains;
  rangedint *n, *w, *m, *s;
  std::map<std::string, basictype*> table, no_environment;
};

}  // namespace

// Terms that take a few seconds are answered, whichever way they are built (bit functions of a
// product by a large constant, the splitting of a product of variables), though each needs more
// work than the first bound of the budget allowed (2^22 nodes).
TEST(TermBudget, TermsOfSecondsAreAnswered) {
  const struct {
    const char* vars;
    const char* line;
    const char* initial;
    const char* attractors;  // b=true beside each value n reaches
  } cases[] = {
      {"    n: 0..2097151;\n", "    n=1000003*n if b=false;\n", "M.n=1", "2"},  // 1, 1000003
      {"    n: 0..131071;\n    m: 2..3;\n", "    n=m*n if b=false;\n", "M.n=1 and M.m=2", "17"},  // 2^0..2^16
  };
  scratch_dir folder;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    const std::string model =
        folder.write("terms.tovl", tovl_text::agent("M", std::string(c.vars) + "    b: boolean;\n",
                                                    std::string(c.line) + "    b=true if b=false;\n") +
                                       tovl_text::initial_states(std::string(c.initial) + " and M.b=false"));
    const test_runs::run_result r = test_runs::run_talven({model});
    EXPECT_EQ(r.status, 0);
    EXPECT_NE(r.out.find("number of attractors = " + std::string(c.attractors) + "\n"), std::string::npos)
        << r.out;
  }
}

TEST_F(HugeTerms, ComparisonsAreRefusedAndQuoted) {
  const struct {
    std::function<std::unique_ptr<logic_expression>()> make;
    const char* message;
  } cases[] = {
      // bit functions: a product by a large constant
      {[&] { return t.cmp(CMP_EQ, times(t.I(1000003), var(n)), t.I(5)); },
       "Error: the comparison 1000003 * n = 5 is too large to encode.\n"},
      // splitting: a product of two variables, grouped on the right
      {[&] { return t.cmp(CMP_LT, var(s), times(var(m), t.arith(TERM_MINUS, var(n), var(w)))); },
       "Error: the comparison s < m * (n - w) is too large to encode.\n"},
  };
  for (const auto& c : cases) {
    std::unique_ptr<logic_expression> comparison = c.make();
    SCOPED_TRACE(comparison->to_string());
    const test_processes::child_result r =
        test_processes::run_child([&] { comparison->encode_bdd(space.params(), space.manager().bddOne()); });
    EXPECT_EQ(r.out, c.message);
    EXPECT_EQ(r.status, 1);
  }
}

TEST_F(HugeTerms, AssignmentsAreRefusedAndQuoted) {
  const struct {
    const char* target;
    std::function<expression*()> make;
    const char* message;
  } cases[] = {
      {"n", [&] { return times(times(t.arith(TERM_MINUS, t.I(0), t.I(1)), var(m)), var(n)); },
       "Error: the assignment n = (0 - 1) * m * n is too large to encode.\n"},
      {"n", [&] { return t.arith(TERM_DIVIDE, t.arith(TERM_MINUS, var(n), var(n)), times(t.I(10), var(m))); },
       "Error: the assignment n = (n - n) / (10 * m) is too large to encode.\n"},
  };
  for (const auto& c : cases) {
    assignment rule(t.names(c.target), c.make());
    testing::internal::CaptureStdout();
    ASSERT_TRUE(rule.check_var_and_value(&no_environment, &table));
    testing::internal::GetCapturedStdout();
    SCOPED_TRACE(rule.to_string());
    const test_processes::child_result r =
        test_processes::run_child([&] { rule.encode_bdd(space.params(), space.manager().bddOne()); });
    EXPECT_EQ(r.out, c.message);
    EXPECT_EQ(r.status, 1);
  }
}
