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
// keep each variable's bits together or shuffle every bit: the nodes foreseen are nodes the
// built diagram holds, and at least the most functions that the variables above a level leave,
// over the levels that no variable spans (an exhaustive search over the truth table of the
// built diagram), with the nodes above that reach them. The same holds of a sum of variables
// times 2, of which some foresee nodes (every pair of runs counted).
TEST(ComparisonCosts, TheNodesOfASumsComparisonAreTheFunctionsAboveALevel) {
  std::mt19937 random(88);
  double doubled_foresight = 0;  // the nodes foreseen for the sums times 2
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
      const double foreseen = comparison_nodes_at_least(manager, op, left, bits, right, bits, 0);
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
      EXPECT_LE(foreseen, built.storedNodeCount());
      if (!doubled || split == 0) {
        EXPECT_GE(foreseen, static_cast<double>(most + most / 2));
      }
      doubled_foresight += doubled && split > 0 ? foreseen : 0;
    }
  }
  EXPECT_GT(doubled_foresight, 0.0);
}

namespace {

// The bounded integers n, m and k the encodings read, as domains and as variable terms.
struct integers {
  rangedint *n, *m, *k;
};
struct variable_terms {
  expression *n, *m, *k;
};

// Encodes a comparison or an assignment over n, m and k.
using encoding = std::function<void(bdd_parameters*, term_builder&, const integers&)>;

// A term over the variable terms of n, m and k, written as the model writes it (2 * N + 1).
struct term {
  std::function<expression*(term_builder&, const variable_terms&)> make;
  term(std::function<expression*(term_builder&, const variable_terms&)> maker) : make(std::move(maker)) {}
  term(int value) : make([value](term_builder& t, const variable_terms&) { return t.I(value); }) {}
};
term operation(unsigned char op, const term& left, const term& right) {
  return term([=](term_builder& t, const variable_terms& v) {
    return t.arith(op, left.make(t, v), right.make(t, v));
  });
}
term operator+(const term& left, const term& right) { return operation(TERM_PLUS, left, right); }
term operator-(const term& left, const term& right) { return operation(TERM_MINUS, left, right); }
term operator*(const term& left, const term& right) { return operation(TERM_TIMES, left, right); }
const term N([](term_builder&, const variable_terms& v) { return v.n; });
const term M([](term_builder&, const variable_terms& v) { return v.m; });
const term K([](term_builder&, const variable_terms& v) { return v.k; });

encoding compared(unsigned char op, const term& left, const term& right) {
  return [=](bdd_parameters* params, term_builder& t, const integers& d) {
    const variable_terms v{t.V("n", d.n), t.V("m", d.m), t.V("k", d.k)};
    t.cmp(op, left.make(t, v), right.make(t, v))->encode_bdd(params, params->manager->bddOne());
  };
}

encoding assigned(const char* target, const term& value) {
  return [=](bdd_parameters* params, term_builder& t, const integers& d) {
    assignment rule(t.names(target), value.make(t, {t.V("n"), t.V("m"), t.V("k")}));
    std::map<std::string, basictype*> none, table{{"n", d.n}, {"m", d.m}, {"k", d.k}};
    testing::internal::CaptureStdout();
    EXPECT_TRUE(rule.check_var_and_value(&none, &table));
    testing::internal::GetCapturedStdout();
    rule.encode_bdd(params, params->manager->bddOne());
  };
}

// Where the bits of n, m and k lie: in the order of their state bits, each current bit above its
// next one (n above m above k); every current bit above every next one (as -o 1 puts them); or
// so, with n and m each split around the other (the upper halves of n and m, then their lower
// halves), so that no level lies between them.
enum class layout { pairs, current_first, split };

// The variable at each level for n, m and k of `width` bits on state bits 0 to 3 * width - 1
// (state bit b is the current-state variable 2b and the next-state variable 2b + 1).
std::vector<int> order_of(layout shape, int width) {
  std::vector<int> bits(static_cast<size_t>(3 * width));  // the state bits from the top level
  std::iota(bits.begin(), bits.end(), 0);
  if (shape == layout::split)
    std::rotate(bits.begin() + width / 2, bits.begin() + width, bits.begin() + width + width / 2);
  std::vector<int> order;
  for (const int b : bits)
    if (shape == layout::pairs)
      order.insert(order.end(), {2 * b, 2 * b + 1});
    else
      order.push_back(2 * b);
  if (shape != layout::pairs)
    for (const int b : bits) order.push_back(2 * b + 1);
  return order;
}

// Encodes over n, m and k of `width` bits laid out as `shape`: whether it is refused before a
// node is made (status 3), after (4), built with fewer than 2^20 nodes made (0), or with more (5).
int refusal_of(int width, const encoding& encode, layout shape = layout::pairs) {
  encoding_fixture space(3 * width);
  std::vector<int> order = order_of(shape, width);
  space.manager().ShuffleHeap(order.data());
  term_builder t;
  domain_keeper domains;
  const auto place = [&](const char* name, int first) {
    return domains.place(new rangedint(t.names(name), 0, (1 << width) - 1), first);
  };
  const integers d{place("n", 0), place("m", width), place("k", 2 * width)};
  static NodeBudget* watch = nullptr;
  NodeBudget budget(1L << 40, [] {});
  watch = &budget;
  std::atexit([] { std::_Exit(watch->Created() < 1000 ? 3 : 4); });
  encode(space.params(), t, d);
  std::_Exit(budget.Created() < (1L << 20) ? 0 : 5);
}

}  // namespace

// Comparisons and assignments of two variables of 21 to 30 bits that the order keeps apart, sums
// and differences with constants included, hold a node for each of some 2^21 values or more:
// each is refused as too large to encode before any node is made. The same of 12 bits are built.
TEST(ComparisonCosts, ComparisonsTheOrderMakesTooLargeAreRefusedBeforeTheyAreBuilt) {
  const struct {
    const char* text;
    encoding encode;
  } cases[] = {
      {"n + 1 < m", compared(CMP_LT, N + 1, M)},
      {"n + 1 = m", compared(CMP_EQ, N + 1, M)},
      {"n - m > 0", compared(CMP_GT, N - M, 0)},
      {"n = m + 1", compared(CMP_EQ, N, M + 1)},
      {"n >= m", compared(CMP_GE, N, M)},
      {"n <= m", compared(CMP_LE, N, M)},
      {"assignment m = n + 1", assigned("m", N + 1)},
      {"assignment n = m - 1", assigned("n", M + -1)},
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

// Sums whose own diagrams are huge in the order (their carries read every bit above), weighted
// sums, products by large constants, and orders with no level between the variables: over 21 to
// 30 bits, every one is answered with fewer than 2^20 nodes made where its diagram is small,
// and refused before any node is made where the diagram must hold more than 2^20 nodes.
TEST(ComparisonCosts, EveryWeightedSumIsAnsweredOrRefusedBeforeItIsBuilt) {
  constexpr int answered = 0, refused = 3;
  const struct {
    const char* text;
    encoding encode;
    layout shape;
    int outcome;
  } cases[] = {
      {"n + m < 5", compared(CMP_LT, N + M, 5), layout::current_first, answered},
      {"n + m + k < 5", compared(CMP_LT, N + M + K, 5), layout::current_first, answered},
      {"2 * n + m < 5", compared(CMP_LT, 2 * N + M, 5), layout::current_first, answered},
      {"n + n < m", compared(CMP_LT, N + N, M), layout::current_first, refused},
      {"n + n + 1 < m", compared(CMP_LT, N + N + 1, M), layout::current_first, refused},
      {"2 * n + 1 < m", compared(CMP_LT, 2 * N + 1, M), layout::current_first, refused},
      {"3 * n - 2 * m >= 1", compared(CMP_GE, 3 * N - 2 * M, 1), layout::current_first, refused},
      {"assignment n = 2 * m + 1", assigned("n", 2 * M + 1), layout::current_first, refused},
      {"split n + 1 < m", compared(CMP_LT, N + 1, M), layout::split, answered},
      {"split n + 1 = m", compared(CMP_EQ, N + 1, M), layout::split, answered},
      {"split n + m < 5", compared(CMP_LT, N + M, 5), layout::split, answered},
      {"split 2 * n + m < 5", compared(CMP_LT, 2 * N + M, 5), layout::split, answered},
      {"1000003 * n = 5", compared(CMP_EQ, 1000003 * N, 5), layout::current_first, answered},
  };
  for (const auto& c : cases)
    for (const int width : {21, 22, 26, 30}) {
      SCOPED_TRACE(std::string(c.text) + " over " + std::to_string(width) + " bits");
      EXPECT_EXIT(refusal_of(width, c.encode, c.shape), testing::ExitedWithCode(c.outcome), "");
    }
  // Where neither weight's step divides the other, the values both sides take are counted by
  // the multiples of the steps' least common multiple.
  EXPECT_EXIT(refusal_of(26, compared(CMP_EQ, 3 * N, 5 * M), layout::current_first),
              testing::ExitedWithCode(3), "");
}
