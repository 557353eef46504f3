// Integer values of terms as vectors of bit functions, and their comparisons.
#include "utilities/model/integer_bits.h"

#include <algorithm>
#include <iterator>
#include <utility>

#include "utilities/common/large_stack.h"
#include "utilities/model/comparison_costs.h"
#include "utilities/model/conditions.h"
#include "utilities/model/domains.h"
#include "utilities/model/terms.h"

namespace {

// Integers below this size are exact in the doubles of the value ADDs, and so are their sums
// and products while these stay below it; a quotient of such integers is rounded less than
// half its distance to any other integer, so it compares with integers as the exact quotient.
constexpr long long exact_limit = 1LL << 52;

bool exact(long long low, long long high) { return -exact_limit < low && high < exact_limit; }

// The number of two's complement bits that hold every value from low to high.
size_t width_of(long long low, long long high) {
  size_t width = 1;
  while (low < -(1LL << (width - 1)) || high >= (1LL << (width - 1))) ++width;
  return width;
}

// The bits of a, sign-extended or cut to the given width: sums and products modulo 2^width
// read only these.
std::vector<BDD> at_width(const bit_integer& a, size_t width) {
  std::vector<BDD> bits = a.bits;
  bits.resize(width, a.bits.back());
  return bits;
}

bit_integer constant_value(Cudd* manager, long long c) {
  bit_integer k{{}, c, c};
  for (size_t i = 0, width = width_of(c, c); i < width; ++i)
    k.bits.push_back((static_cast<unsigned long long>(c) >> i) & 1 ? manager->bddOne() : manager->bddZero());
  return k;
}

// a + b, or a - b: a ripple-carry adder over the width of the result's interval, whose bits
// modulo 2^width are then the result's bits. None when the result may leave the exact range.
std::optional<bit_integer> add(Cudd* manager, const bit_integer& a, const bit_integer& b, bool subtract) {
  bit_integer sum{{}, a.low + (subtract ? -b.high : b.low), a.high + (subtract ? -b.low : b.high)};
  if (!exact(sum.low, sum.high)) return std::nullopt;
  const size_t width = width_of(sum.low, sum.high);
  const std::vector<BDD> x = at_width(a, width), y = at_width(b, width);
  BDD carry = subtract ? manager->bddOne() : manager->bddZero();  // a - b = a + ~b + 1
  for (size_t i = 0; i < width; ++i) {
    const BDD yi = subtract ? ~y[i] : y[i];
    const BDD half_sum = x[i] ^ yi;
    sum.bits.push_back(half_sum ^ carry);
    carry = (x[i] & yi) | (carry & half_sum);
  }
  return sum;
}

// a * b by shifts and adds modulo 2^width, width that of the product's interval; a constant
// factor is the multiplier, so that its zero bits cost nothing. None when the product may
// leave the exact range.
std::optional<bit_integer> multiply(Cudd* manager, bit_integer a, bit_integer b) {
  using wide = __int128;
  const wide corners[4] = {wide{a.low} * b.low, wide{a.low} * b.high, wide{a.high} * b.low,
                           wide{a.high} * b.high};
  const auto [least, most] = std::minmax_element(std::begin(corners), std::end(corners));
  if (*least <= -exact_limit || *most >= exact_limit) return std::nullopt;
  bit_integer product{{}, static_cast<long long>(*least), static_cast<long long>(*most)};
  if (a.low == a.high) std::swap(a, b);
  const size_t width = width_of(product.low, product.high);
  const std::vector<BDD> x = at_width(a, width), y = at_width(b, width);
  product.bits.assign(width, manager->bddZero());
  for (size_t shift = 0; shift < width; ++shift) {
    if (y[shift].IsZero()) continue;
    BDD carry = manager->bddZero();
    for (size_t i = shift; i < width; ++i) {
      const BDD addend = x[i - shift] & y[shift];
      const BDD half_sum = product.bits[i] ^ addend;
      const BDD next_carry = (product.bits[i] & addend) | (carry & half_sum);
      product.bits[i] = half_sum ^ carry;
      carry = next_carry;
    }
  }
  return product;
}

// Where a < b, or a <= b when `or_equal`, over both numbers' bits at one width: from the least
// significant bit up, a differing bit decides, the sign bit the other way round.
BDD less_than(Cudd* manager, const bit_integer& a, const bit_integer& b, bool or_equal = false) {
  const size_t width = std::max(a.bits.size(), b.bits.size());
  const std::vector<BDD> x = at_width(a, width), y = at_width(b, width);
  BDD less = or_equal ? manager->bddOne() : manager->bddZero();
  for (size_t i = 0; i < width; ++i) {
    const BDD decides = i + 1 < width ? ~x[i] & y[i] : x[i] & ~y[i];
    less = decides | (~(x[i] ^ y[i]) & less);
  }
  return less;
}

BDD equal(Cudd* manager, const bit_integer& a, const bit_integer& b) {
  const size_t width = std::max(a.bits.size(), b.bits.size());
  const std::vector<BDD> x = at_width(a, width), y = at_width(b, width);
  BDD same = manager->bddOne();
  for (size_t i = width; i-- > 0;) same &= ~(x[i] ^ y[i]);
  return same;
}

// Where "a op b" holds: one comparison chain or one equality, whatever the operator.
BDD compare_integers(Cudd* manager, unsigned char op, const bit_integer& a, const bit_integer& b) {
  switch (op) {
    case CMP_EQ:
      return equal(manager, a, b);
    case CMP_NEQ:
      return ~equal(manager, a, b);
    case CMP_LT:
      return less_than(manager, a, b);
    case CMP_LE:
      return less_than(manager, a, b, true);
    case CMP_GT:
      return less_than(manager, b, a);
    case CMP_GE:
      return less_than(manager, b, a, true);
    default:
      return manager->bddZero();
  }
}

// Where "n / d op k" holds: with d > 0 where n op k * d, with d < 0 where k * d op n; with
// d = 0 the quotient is 0 where n is 0 and an infinity of n's sign elsewhere.
std::optional<BDD> compare_quotient(Cudd* manager, unsigned char op, const bit_integer& n,
                                    const bit_integer& d, const bit_integer& k) {
  const std::optional<bit_integer> scaled = multiply(manager, k, d);
  if (!scaled) return std::nullopt;
  const bit_integer zero = constant_value(manager, 0);
  const auto constant = [manager](bool holds) { return holds ? manager->bddOne() : manager->bddZero(); };
  const BDD plus_infinity = constant(op == CMP_NEQ || op == CMP_GT || op == CMP_GE);
  const BDD minus_infinity = constant(op == CMP_NEQ || op == CMP_LT || op == CMP_LE);
  const BDD n_zero = equal(manager, n, zero), n_negative = less_than(manager, n, zero);
  const BDD by_zero = (n_zero & compare_integers(manager, op, zero, k)) |
                      (~n_zero & ~n_negative & plus_infinity) | (n_negative & minus_infinity);
  const BDD d_zero = equal(manager, d, zero), d_negative = less_than(manager, d, zero);
  return (~d_zero & ~d_negative & compare_integers(manager, op, n, *scaled)) |
         (d_negative & compare_integers(manager, op, *scaled, n)) | (d_zero & by_zero);
}

}  // namespace

bit_integer variable_value(Cudd* manager, const rangedint* domain, const std::vector<BDD>& vars) {
  const std::vector<BDD> offset = domain->offset_bits(manager, vars);  // most significant first
  bit_integer value{std::vector<BDD>(offset.rbegin(), offset.rend()), 0, domain->get_length() - 1};
  value.bits.push_back(manager->bddZero());
  if (domain->get_lowerbound() == 0) return value;
  // Values of an int range are far inside the exact range.
  return *add(manager, value, constant_value(manager, domain->get_lowerbound()), false);
}

std::optional<bit_quotient> term_value(Cudd* manager, expression* term, const std::vector<BDD>& vars) {
  const unsigned char code = term->get_type();
  if (code == TERM_INT)
    return bit_quotient{constant_value(manager, static_cast<int_value*>(term)->get_value()), {}};
  if (code == TERM_VARIABLE) {
    basictype* domain = static_cast<variable*>(term)->get_var_type();
    if (domain == nullptr) return std::nullopt;
    if (domain->get_type() != DOMAIN_RANGEDINT) return bit_quotient{constant_value(manager, 0), {}};
    return bit_quotient{variable_value(manager, static_cast<rangedint*>(domain), vars), {}};
  }
  if (!is_arithmetic_term(code)) return std::nullopt;
  // Along the chain of left operands in a loop, each term's left value being the one below it.
  ensure_nesting_room();
  const std::vector<composite_expression*> spine = static_cast<arithmetic_expression*>(term)->left_spine();
  std::optional<bit_quotient> value = term_value(manager, spine.back()->get_operand(0), vars);
  for (auto at = spine.rbegin(); at != spine.rend() && value; ++at) {
    const std::optional<bit_quotient> right = term_value(manager, (*at)->get_operand(1), vars);
    if (!right || value->denominator || right->denominator) return std::nullopt;
    const unsigned char op = (*at)->get_type();
    if (op == TERM_DIVIDE) {
      value = bit_quotient{value->numerator, right->numerator};
      continue;
    }
    const std::optional<bit_integer> result =
        op == TERM_TIMES ? multiply(manager, value->numerator, right->numerator)
                         : add(manager, value->numerator, right->numerator, op == TERM_MINUS);
    if (!result) return std::nullopt;
    value = bit_quotient{*result, {}};
  }
  return value;
}

std::optional<BDD> compare_values(Cudd* manager, unsigned char op, const bit_quotient& left,
                                  const bit_quotient& right, NodeBudget& budget) {
  if (left.denominator && right.denominator) return std::nullopt;
  if (!left.denominator && !right.denominator) {
    const size_t width = std::max(left.numerator.bits.size(), right.numerator.bits.size());
    const double foreseen = comparison_nodes_foreseen(*manager, op, at_width(left.numerator, width),
                                                      at_width(right.numerator, width));
    budget.Foresee(static_cast<long>(std::min(foreseen, 0x1p62)));
  }
  if (left.denominator)
    return compare_quotient(manager, op, left.numerator, *left.denominator, right.numerator);
  if (right.denominator)
    return compare_quotient(manager, mirrored_comparison(op), right.numerator, *right.denominator,
                            left.numerator);
  return compare_integers(manager, op, left.numerator, right.numerator);
}
