// Comparisons encode to exactly the states where they hold: every operator and every kind of
// operand, checked state by state against the decoded values of small domains.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "support/model_terms.h"
#include "support/model_test_support.h"
#include "support/assignments.h"
#include "support/encoding_fixture.h"
#include "utilities/common/bdd_parameters.h"
#include "utilities/model/conditions.h"

namespace {

using state_bits = std::vector<bool>;

// One side of a comparison: how to build it and its value in a state (a number, or 0/1 for
// Boolean sides), with the state bits it reads.
struct side {
  std::string text;
  std::function<expression*()> make;
  std::function<double(const state_bits&)> value;
  std::vector<int> bits;
};

bool holds(unsigned char op, double a, double b) {
  switch (op) {
    case CMP_EQ:
      return a == b;
    case CMP_NEQ:
      return a != b;
    case CMP_LT:
      return a < b;
    case CMP_LE:
      return a <= b;
    case CMP_GT:
      return a > b;
    default:
      return a >= b;
  }
}

const char* const operator_texts[6] = {"=", "<>", "<", "<=", ">", ">="};

// Booleans b1, b2, b3; bounded integers i in 0..4 and j in -2..1; enumerations e3 and f3 over
// {a, b, c}, e4 over {a, b, c, d}, e2 over {a, b}.
class ComparisonEncoding : public testing::Test {
 protected:
  ComparisonEncoding() : space(15) {
    b1 = domains.place(new basictype(t.names("b1")), 0);
    b2 = domains.place(new basictype(t.names("b2")), 1);
    b3 = domains.place(new basictype(t.names("b3")), 2);
    i = domains.place(new rangedint(t.names("i"), 0, 4), 3);
    j = domains.place(new rangedint(t.names("j"), -2, 1), 6);
    e3 = domains.place(new enumerate(t.names("e3"), new std::set<std::string>{"a", "b", "c"}), 8);
    f3 = domains.place(new enumerate(t.names("f3"), new std::set<std::string>{"a", "b", "c"}), 10);
    e4 = domains.place(new enumerate(t.names("e4"), new std::set<std::string>{"a", "b", "c", "d"}), 12);
    e2 = domains.place(new enumerate(t.names("e2"), new std::set<std::string>{"a", "b"}), 14);
  }

  static std::vector<bool> bits_of(basictype* d, const state_bits& s) {
    return std::vector<bool>(s.begin() + d->get_index_begin(), s.begin() + d->get_index_end() + 1);
  }

  side variable_side(basictype* d) {
    std::function<double(const state_bits&)> value;
    if (d->get_type() == DOMAIN_BOOL)
      value = [d](const state_bits& s) { return s[d->get_index_begin()] ? 1.0 : 0.0; };
    else
      value = [d](const state_bits& s) {
        return static_cast<rangedint*>(d)->find_value_by_index(bits_of(d, s));
      };
    std::vector<int> read = bit_range(d->get_index_begin(), d->get_index_end());
    return {d->get_name(), [this, d] { return t.V(d->get_name(), d); }, value, read};
  }

  side constant_side(int n) {
    return {
        std::to_string(n), [this, n] { return t.I(n); }, [n](const state_bits&) { return double(n); }, {}};
  }

  side bool_side(bool b) {
    return {b ? "true" : "false",
            [this, b] { return t.B(b); },
            [b](const state_bits&) { return b ? 1.0 : 0.0; },
            {}};
  }

  // A composite side: op applied to two sides, with its reference operation.
  side composite(unsigned char op, const side& l, const side& r,
                 std::function<double(double, double)> apply) {
    std::vector<int> read = l.bits;
    read.insert(read.end(), r.bits.begin(), r.bits.end());
    bool arithmetic = is_arithmetic_term(op);
    return {"(" + l.text + " op" + std::to_string(op) + " " + r.text + ")",
            [this, op, l, r, arithmetic]() -> expression* {
              expression* right = op == TERM_BITNOT ? nullptr : r.make();
              return arithmetic ? t.arith(op, l.make(), right) : t.bits(op, l.make(), right);
            },
            [l, r, apply](const state_bits& s) { return apply(l.value(s), r.value(s)); }, read};
  }

  // Checks the encoding of left op right in every state of the bits the two sides read against
  // the reference (by default the operator applied to the sides' values); the result must not
  // depend on any other bit.
  void expect_encoding(unsigned char op, const side& left, const side& right,
                       std::function<bool(const state_bits&)> reference = nullptr) {
    if (!reference) reference = [&](const state_bits& s) { return holds(op, left.value(s), right.value(s)); };
    std::unique_ptr<logic_expression> c = t.cmp(op, left.make(), right.make());
    BDD result = c->encode_bdd(space.params(), space.manager().bddOne());
    std::vector<int> read = left.bits;
    read.insert(read.end(), right.bits.begin(), right.bits.end());
    std::sort(read.begin(), read.end());
    read.erase(std::unique(read.begin(), read.end()), read.end());
    int wrong = 0;
    for_each_assignment(space, read, [&](const BDD& cube, const state_bits& s) {
      bool expected = reference(s);
      bool ok = expected ? cube <= result : (cube & result).IsZero();
      if (!ok) ++wrong;
    });
    EXPECT_EQ(wrong, 0) << left.text << " " << operator_texts[op] << " " << right.text;
  }

  encoding_fixture space;
  term_builder t;
  domain_keeper domains;
  basictype *b1, *b2, *b3;
  rangedint *i, *j;
  enumerate *e3, *f3, *e4, *e2;
};

double real_quotient(double a, double b) { return a == 0 ? 0 : a / b; }

}  // namespace

// Integer comparisons: variables, constants and arithmetic terms (real division included) on
// either side, all six operators.
TEST_F(ComparisonEncoding, IntegerComparisons) {
  side vi = variable_side(i), vj = variable_side(j);
  auto plus = [](double a, double b) { return a + b; };
  auto minus = [](double a, double b) { return a - b; };
  auto times = [](double a, double b) { return a * b; };
  const std::vector<side> sides = {
      vi,
      vj,
      constant_side(2),
      constant_side(-1),
      composite(TERM_PLUS, vi, vj, plus),
      composite(TERM_MINUS, composite(TERM_TIMES, vi, vj, times), constant_side(1), minus),
      composite(TERM_DIVIDE, vi, vj, real_quotient),
      composite(TERM_DIVIDE, constant_side(7), constant_side(2), real_quotient),
      composite(TERM_DIVIDE, vj, constant_side(4), real_quotient),
  };
  for (unsigned char op = CMP_EQ; op <= CMP_GE; ++op)
    for (const side& left : sides)
      for (const side& right : sides) expect_encoding(op, left, right);
}

// Boolean comparisons: variables, constants and bitwise terms, = and <>.
TEST_F(ComparisonEncoding, BooleanComparisons) {
  side x = variable_side(b1), y = variable_side(b2), z = variable_side(b3);
  auto both = [](double a, double b) { return double(a && b); };
  auto either = [](double a, double b) { return double(a || b); };
  auto differ = [](double a, double b) { return double(a != b); };
  auto negate = [](double a, double) { return double(!a); };
  const std::vector<side> sides = {
      x,
      y,
      bool_side(true),
      bool_side(false),
      composite(TERM_BITNOT, x, x, negate),
      composite(TERM_BITAND, x, y, both),
      composite(TERM_BITOR, x, z, either),
      composite(TERM_BITXOR, y, z, differ),
      composite(TERM_BITOR, composite(TERM_BITAND, x, composite(TERM_BITNOT, y, y, negate), both), z, either),
      composite(TERM_BITAND, bool_side(true), y, both),
  };
  for (unsigned char op : {CMP_EQ, CMP_NEQ})
    for (const side& left : sides)
      for (const side& right : sides) {
        bool constants = left.bits.empty() && right.bits.empty();
        if (!constants) expect_encoding(op, left, right);
      }
}

// Enumeration variables against each other (same set, and sets of different sizes) and
// against values. Equal sets compare positions, invalid codes included; different sets
// compare value by value over the smaller set.
TEST_F(ComparisonEncoding, EnumerationComparisons) {
  auto name_side = [this](enumerate* d) {
    return side{d->get_name(), [this, d] { return t.V(d->get_name(), d); }, nullptr,
                bit_range(d->get_index_begin(), d->get_index_end())};
  };
  const std::vector<std::pair<enumerate*, enumerate*>> pairs = {{e3, f3}, {f3, e3}, {e3, e4}, {e4, e3},
                                                                {e2, e4}, {e4, e2}, {e2, e3}, {e3, e2}};
  for (auto [l, r] : pairs) {
    bool same_size = l->get_number_of_elements() == r->get_number_of_elements();
    auto equal = [l = l, r = r, same_size](const state_bits& s) {
      std::string a = l->find_value_by_index(bits_of(l, s)), b = r->find_value_by_index(bits_of(r, s));
      return a == b && (same_size || !a.empty());
    };
    expect_encoding(CMP_EQ, name_side(l), name_side(r), equal);
    expect_encoding(CMP_NEQ, name_side(l), name_side(r), [&](const state_bits& s) { return !equal(s); });
  }
  const std::vector<std::pair<enumerate*, std::string>> values = {{e3, "b"}, {e4, "d"}, {e2, "a"}, {e3, "c"}};
  for (auto [d, value] : values) {
    side constant{value, [this, value = value] { return t.E(value); }, nullptr, {}};
    auto equal = [d = d, value = value](const state_bits& s) {
      return d->find_value_by_index(bits_of(d, s)) == value;
    };
    auto differ = [&](const state_bits& s) { return !equal(s); };
    expect_encoding(CMP_EQ, name_side(d), constant, equal);
    expect_encoding(CMP_EQ, constant, name_side(d), equal);
    expect_encoding(CMP_NEQ, name_side(d), constant, differ);
    expect_encoding(CMP_NEQ, constant, name_side(d), differ);
  }
}

TEST_F(ComparisonEncoding, ResultIsConjoinedWithTheBase) {
  BDD base = space.v()[14] | space.v()[0];
  std::unique_ptr<logic_expression> c = t.cmp(CMP_LT, t.V("i", i), t.V("j", j));
  BDD alone = c->encode_bdd(space.params(), space.manager().bddOne());
  EXPECT_TRUE(c->encode_bdd(space.params(), base) == (base & alone));
}

// Bounded integers are compared bit by bit, without value ADDs; the value ADDs of enumeration
// variables come from the cache, keyed by name and first bit.
TEST_F(ComparisonEncoding, VariableAddsAreCachedAndReused) {
  std::map<std::string, ADD>& cache = *space.params()->add_cache;
  t.cmp(CMP_LT, t.V("i", i), t.V("j", j))->encode_bdd(space.params(), space.manager().bddOne());
  t.cmp(CMP_GE, t.V("j", j), t.plus(t.V("i", i), t.I(1)))
      ->encode_bdd(space.params(), space.manager().bddOne());
  EXPECT_TRUE(cache.empty());
  std::unique_ptr<logic_expression> same = t.cmp(CMP_EQ, t.V("e3", e3), t.V("f3", f3));
  BDD first = same->encode_bdd(space.params(), space.manager().bddOne());
  EXPECT_EQ(cache.size(), 2u);
  EXPECT_TRUE(cache.count("_e3_8") && cache.count("_f3_10"));
  std::unique_ptr<logic_expression> again = t.cmp(CMP_NEQ, t.V("f3", f3), t.V("e3", e3));
  again->encode_bdd(space.params(), space.manager().bddOne());
  EXPECT_EQ(cache.size(), 2u);
  // What the cache holds is what the encoder uses.
  cache["_e3_8"] = space.manager().constant(100);
  EXPECT_TRUE(same->encode_bdd(space.params(), space.manager().bddOne()).IsZero());
  EXPECT_FALSE(first.IsZero());
}

// Comparisons that a checked model never holds stop the run with status 1 and one line.
TEST_F(ComparisonEncoding, UncheckedVariableComparisonsStop) {
  auto encode = [this](unsigned char op, basictype* l, basictype* r) {
    t.cmp(op, t.V(l->get_name(), l), t.V(r->get_name(), r))
        ->encode_bdd(space.params(), space.manager().bddOne());
  };
  EXPECT_STOPS(encode(CMP_LT, b1, b2), 1, "^Error: only EQ and NEQ on bool types are allowed in b1<b2\n$");
  EXPECT_STOPS(encode(CMP_GE, e3, f3), 1,
               "^Error: only EQ and NEQ on enumerate types are allowed in e3>=f3\n$");
  EXPECT_STOPS(encode(CMP_EQ, b1, i), 1,
               "^Error: only two variables in both sides of b1=i have different types\n$");
}
