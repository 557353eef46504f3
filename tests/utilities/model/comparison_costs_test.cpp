// The nodes foreseen for comparisons of sums and differences are nodes their diagrams hold, and
// a comparison whose diagram the order makes too large to hold is refused before it is built.
#include "utilities/model/comparison_costs.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <map>
#include <numeric>
#include <random>
#include <set>
#include <string>

#include "support/encoding_fixture.h"
#include "support/model_terms.h"
#include "support/model_test_support.h"
#include "utilities/model/assignment.h"
#include "utilities/model/integer_bits.h"

namespace {

const char* const operator_texts[6] = {"=", "<>", "<", "<=", ">", ">="};

// The distinct functions that are not constant among those that the assignments of the
// variables at the levels above `cut` leave of a function given as its truth table over all
// levels (bit l of an entry's index the value of the variable at level l, level 0 highest).
size_t functions_below(const std::vector<bool>& table, int levels, int cut) {
  const size_t below = size_t{1} << (levels - cut);
  std::set<std::vector<bool>> seen;
  for (size_t start = 0; start < table.size(); start += below) {
    const std::vector<bool> slice(table.begin() + static_cast<long>(start),
                                  table.begin() + static_cast<long>(start + below));
    if (std::adjacent_find(slice.begin(), slice.end(), std::not_equal_to<>()) != slice.end())
      seen.insert(slice);
  }
  return seen.size();
}

}  // namespace

// Random sums and differences of three bounded integers (ranges negative, single-valued or not
// a power of two) and constants, each variable read once, under every operator, in orders that
// keep each variable's bits together or shuffle every bit: the nodes foreseen are exactly the
// most functions that the variables above a level leave, over the levels that no variable
// spans (an exhaustive search over the truth table of the built diagram). A sum of variables
// times 2 foresees none.
TEST(ComparisonCosts, TheNodesOfASumsComparisonAreTheFunctionsAboveALevel) {
  std::mt19937 random(88);
  const auto pick = [&random](int low, int high) {
    return low + static_cast<int>(random() % static_cast<unsigned>(high - low + 1));
  };
  for (int trial = 0; trial < 60; ++trial) {
    term_builder t;
    domain_keeper domains;
    std::vector<rangedint*> vars;
    int levels = 0;
    for (int v = 0; v < 3; ++v) {
      const int low = pick(-5, 3);
      vars.push_back(
          domains.place(new rangedint(t.names("v" + std::to_string(v)), low, low + pick(0, 7)), levels));
      levels += vars.back()->BDD_length();
    }
    std::vector<int> order(static_cast<size_t>(levels));  // the variable at each level
    std::iota(order.begin(), order.end(), 0);
    if (trial % 2) {
      std::shuffle(order.begin(), order.end(), random);
    } else {  // the variables in a random order, the bits of each in a random order
      std::vector<rangedint*> placed = vars;
      std::shuffle(placed.begin(), placed.end(), random);
      order.clear();
      for (rangedint* d : placed) {
        std::vector<int> bits(static_cast<size_t>(d->BDD_length()));
        std::iota(bits.begin(), bits.end(), d->get_index_begin());
        std::shuffle(bits.begin(), bits.end(), random);
        order.insert(order.end(), bits.begin(), bits.end());
      }
    }
    Cudd manager(static_cast<unsigned>(levels), 0, CUDD_UNIQUE_SLOTS, CUDD_CACHE_SLOTS, 0, order);
    std::vector<BDD> bits;
    for (int k = 0; k < levels; ++k) bits.push_back(manager.bddVar(k));
    // The levels that no variable spans: below every bit of the variables above them.
    std::vector<int> cuts;
    for (int cut = 1; cut < levels; ++cut)
      if (std::none_of(vars.begin(), vars.end(), [&](rangedint* d) {
            bool above = false, below = false;
            for (int k = d->get_index_begin(); k <= d->get_index_end(); ++k)
              (manager.ReadPerm(k) < cut ? above : below) = true;
            return above && below;
          }))
        cuts.push_back(cut);
    // Each variable on one side at most once, with a sign, among constants.
    std::vector<rangedint*> shuffled = vars;
    std::shuffle(shuffled.begin(), shuffled.end(), random);
    const size_t split = static_cast<size_t>(pick(0, 3));
    const auto side = [&](size_t from, size_t to) {
      expression* term = t.I(pick(-4, 4));
      for (size_t k = from; k < to; ++k)
        term =
            t.arith(random() % 2 ? TERM_PLUS : TERM_MINUS, term, t.V(shuffled[k]->get_name(), shuffled[k]));
      return term;
    };
    const bool doubled = trial % 5 == 4;
    for (unsigned char op = CMP_EQ; op <= CMP_GE; ++op) {
      expression* left = side(0, split);
      expression* right = side(split, shuffled.size());
      if (doubled) left = t.arith(TERM_TIMES, t.I(2), left);
      std::unique_ptr<logic_expression> comparison = t.cmp(op, left, right);
      SCOPED_TRACE("trial " + std::to_string(trial) + ": " + comparison->to_string());
      const double foreseen = comparison_nodes_at_least(manager, op, left, bits, right, bits);
      NodeBudget budget(1L << 40, [] { std::_Exit(1); });
      const BDD built = *compare_values(&manager, op, *term_value(&manager, left, bits),
                                        *term_value(&manager, right, bits), budget);
      std::vector<bool> table;
      std::vector<char> values(static_cast<size_t>(levels));
      for (size_t a = 0; a < size_t{1} << levels; ++a) {
        for (int level = 0; level < levels; ++level)
          values[static_cast<size_t>(order[static_cast<size_t>(level)])] = (a >> (levels - 1 - level)) & 1;
        table.push_back(built.Eval(values));
      }
      size_t most = 0;
      for (const int cut : cuts) most = std::max(most, functions_below(table, levels, cut));
      if (doubled && split > 0)
        EXPECT_EQ(foreseen, 0.0);
      else
        EXPECT_EQ(foreseen, static_cast<double>(most));
    }
  }
}

namespace {

// Encodes a comparison or an assignment over the bounded integers n and m.
using encoding = std::function<void(bdd_parameters*, term_builder&, rangedint* n, rangedint* m)>;
// Builds a term over the variable terms of n and m.
using term_maker = std::function<expression*(term_builder&, expression* n, expression* m)>;

encoding compared(unsigned char op, const term_maker& left, const term_maker& right) {
  return [=](bdd_parameters* params, term_builder& t, rangedint* n, rangedint* m) {
    t.cmp(op, left(t, t.V("n", n), t.V("m", m)), right(t, t.V("n", n), t.V("m", m)))
        ->encode_bdd(params, params->manager->bddOne());
  };
}

encoding assigned(const char* target, const term_maker& value) {
  return [=](bdd_parameters* params, term_builder& t, rangedint* n, rangedint* m) {
    assignment rule(t.names(target), value(t, t.V("n"), t.V("m")));
    std::map<std::string, basictype*> none, table{{"n", n}, {"m", m}};
    testing::internal::CaptureStdout();
    EXPECT_TRUE(rule.check_var_and_value(&none, &table));
    testing::internal::GetCapturedStdout();
    rule.encode_bdd(params, params->manager->bddOne());
  };
}

// Encodes over two variables n and m of `width` bits, every bit of n above every bit of m:
// whether it is refused before a node is made (status 3), after (4), or built (0).
int refusal_of(int width, const encoding& encode) {
  encoding_fixture space(2 * width);
  term_builder t;
  domain_keeper domains;
  rangedint* n = domains.place(new rangedint(t.names("n"), 0, (1 << width) - 1), 0);
  rangedint* m = domains.place(new rangedint(t.names("m"), 0, (1 << width) - 1), width);
  static NodeBudget* watch = nullptr;
  NodeBudget budget(1L << 40, [] {});
  watch = &budget;
  std::atexit([] { std::_Exit(watch->Created() < 1000 ? 3 : 4); });
  encode(space.params(), t, n, m);
  std::_Exit(0);
}

expression* n_of(term_builder&, expression* n, expression*) { return n; }
expression* m_of(term_builder&, expression*, expression* m) { return m; }
term_maker plus(const term_maker& term, int k) {
  return [=](term_builder& t, expression* n, expression* m) { return t.plus(term(t, n, m), t.I(k)); };
}
expression* zero(term_builder& t, expression*, expression*) { return t.I(0); }
expression* n_minus_m(term_builder& t, expression* n, expression* m) { return t.arith(TERM_MINUS, n, m); }

}  // namespace

// Comparisons and assignments of two variables of 21 to 30 bits that the order keeps apart, sums
// and differences with constants included, hold a node for each of some 2^21 values or more:
// each is refused as too large to encode before any node is made. The same of 12 bits are built.
TEST(ComparisonCosts, ComparisonsTheOrderMakesTooLargeAreRefusedBeforeTheyAreBuilt) {
  const struct {
    const char* text;
    encoding encode;
  } cases[] = {
      {"n + 1 < m", compared(CMP_LT, plus(n_of, 1), m_of)},
      {"n + 1 = m", compared(CMP_EQ, plus(n_of, 1), m_of)},
      {"n - m > 0", compared(CMP_GT, n_minus_m, zero)},
      {"n = m + 1", compared(CMP_EQ, n_of, plus(m_of, 1))},
      {"n >= m", compared(CMP_GE, n_of, m_of)},
      {"n <= m", compared(CMP_LE, n_of, m_of)},
      {"assignment m = n + 1", assigned("m", plus(n_of, 1))},
      {"assignment n = m - 1", assigned("n", plus(m_of, -1))},
  };
  for (const auto& c : cases)
    for (const int width : {21, 22, 26, 30}) {
      SCOPED_TRACE(std::string(c.text) + " over " + std::to_string(width) + " bits");
      EXPECT_EXIT(refusal_of(width, c.encode), testing::ExitedWithCode(3), "");
    }
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.text) + " over 12 bits");
    EXPECT_EXIT(refusal_of(12, c.encode), testing::ExitedWithCode(0), "");
  }
}
