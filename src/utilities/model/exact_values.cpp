// Exact rationals and infinities with the arithmetic of the terms' value ADDs.
#include "utilities/model/exact_values.h"

#include "utilities/model/conditions.h"
#include "utilities/model/terms.h"

namespace {

using wide = __int128;

// Negating the most negative __int128 overflows, which is why reduced rejects that value before it
// reaches gcd.
wide absolute(wide x) { return x < 0 ? -x : x; }

// Euclid's algorithm on absolute values. gcd(0, d) is d, so reduced turns 0/d into 0/1.
wide gcd(wide a, wide b) {
  a = absolute(a);
  b = absolute(b);
  while (b != 0) {
    const wide r = a % b;
    a = b;
    b = r;
  }
  return a;
}

// n / d in lowest terms with a positive denominator; d must not be 0.
std::optional<rational> reduced(wide n, wide d) {
  // This is -2^127, built through the unsigned type; it is the one value whose negation does not
  // fit.
  constexpr wide most_negative = static_cast<wide>(static_cast<unsigned __int128>(1) << 127);
  if (n == most_negative || d == most_negative) return std::nullopt;  // no negation for them
  // Example: 6 / -4 becomes -6 / 4, and dividing by the gcd 2 then gives -3 / 2.
  if (d < 0) {
    n = -n;
    d = -d;
  }
  const wide g = gcd(n, d);
  if (g > 1) {
    n /= g;
    d /= g;
  }
  return rational{n, d};
}

std::optional<wide> product(wide a, wide b) {
  wide p;
  if (__builtin_mul_overflow(a, b, &p)) return std::nullopt;
  return p;
}

// a/b ± c/d is (ad ± bc) / bd. An overflow in any intermediate product or in the sum gives none,
// even if the reduced result would fit.
std::optional<rational> sum(const rational& a, const rational& b, bool minus) {
  const std::optional<wide> ad = product(a.numerator, b.denominator);
  const std::optional<wide> bc = product(b.numerator, a.denominator);
  const std::optional<wide> bd = product(a.denominator, b.denominator);
  if (!ad || !bc || !bd) return std::nullopt;
  wide n;
  if (minus ? __builtin_sub_overflow(*ad, *bc, &n) : __builtin_add_overflow(*ad, *bc, &n))
    return std::nullopt;
  return reduced(n, *bd);
}

int sign(wide x) { return (x > 0) - (x < 0); }

using kind = exact_value::kind;

exact_value infinity(int sign) { return {sign > 0 ? kind::plus_infinity : kind::minus_infinity, {}}; }
exact_value not_a_number() { return {kind::not_a_number, {}}; }
bool is_zero(const exact_value& v) { return v.what == kind::finite && v.number.numerator == 0; }
bool is_infinite(const exact_value& v) {
  return v.what == kind::plus_infinity || v.what == kind::minus_infinity;
}
// The sign of a value other than "not a number".
int sign_of(const exact_value& v) {
  if (v.what == kind::finite) return sign(v.number.numerator);
  return v.what == kind::plus_infinity ? 1 : -1;
}
// Carries an overflow from the rational arithmetic on as none.
std::optional<exact_value> finite(const std::optional<rational>& r) {
  if (!r) return std::nullopt;
  return exact_value{kind::finite, *r};
}
bool same(const exact_value& a, const exact_value& b) {
  // Two infinities of the same sign count as the same, and so do two not-a-numbers; finite values
  // compare by their reduced numerator and denominator.
  if (a.what != b.what) return false;
  return a.what != kind::finite ||
         (a.number.numerator == b.number.numerator && a.number.denominator == b.number.denominator);
}

std::optional<exact_value> plus(const exact_value& a, const exact_value& b) {
  if (a.what == kind::not_a_number || b.what == kind::not_a_number) return not_a_number();
  // Infinities of opposite signs give not a number; a finite value added to an infinity gives that
  // infinity.
  if (is_infinite(a) && is_infinite(b)) return a.what == b.what ? a : not_a_number();
  if (is_infinite(a)) return a;
  if (is_infinite(b)) return b;
  return finite(add(a.number, b.number));
}

exact_value negated(const exact_value& v) {
  if (v.what == kind::finite) return {kind::finite, {-v.number.numerator, v.number.denominator}};
  // Not a number is returned unchanged.
  return is_infinite(v) ? infinity(-sign_of(v)) : v;
}

// The ADDs' product is 0 when either factor is 0, whatever the other.
std::optional<exact_value> times(const exact_value& a, const exact_value& b) {
  // The zero test runs before the not-a-number test, so 0 times not a number, or 0 times an
  // infinity, is 0.
  if (is_zero(a) || is_zero(b)) return exact_integer(0);
  if (a.what == kind::not_a_number || b.what == kind::not_a_number) return not_a_number();
  if (is_infinite(a) || is_infinite(b)) return infinity(sign_of(a) * sign_of(b));
  return finite(multiply(a.number, b.number));
}

// The ADDs' quotient: 0 where the numerator is 0, the numerator where the denominator is 1,
// otherwise the quotient of doubles.
std::optional<exact_value> quotient(const exact_value& a, const exact_value& b) {
  if (is_zero(a)) return exact_integer(0);
  if (b.what == kind::finite && b.number.numerator == 1 && b.number.denominator == 1) return a;
  if (a.what == kind::not_a_number || b.what == kind::not_a_number) return not_a_number();
  if (is_infinite(a))
    return is_infinite(b) ? not_a_number() : infinity(sign_of(a) * (is_zero(b) ? 1 : sign_of(b)));
  if (is_infinite(b)) return exact_integer(0);
  // Example: 3/0 gives +inf and -3/0 gives -inf; 0/0 has already returned 0 above.
  if (is_zero(b)) return infinity(sign_of(a));
  // Here both values are finite and b is non-zero, so divide's precondition holds.
  return finite(divide(a.number, b.number));
}

}  // namespace

std::optional<rational> add(const rational& a, const rational& b) { return sum(a, b, false); }

std::optional<rational> subtract(const rational& a, const rational& b) { return sum(a, b, true); }

std::optional<rational> multiply(const rational& a, const rational& b) {
  const std::optional<wide> n = product(a.numerator, b.numerator);
  const std::optional<wide> d = product(a.denominator, b.denominator);
  if (!n || !d) return std::nullopt;
  return reduced(*n, *d);
}

// a/b divided by c/d is ad/bc; reduced moves a negative sign coming from c into the numerator.
std::optional<rational> divide(const rational& a, const rational& b) {
  const std::optional<wide> n = product(a.numerator, b.denominator);
  const std::optional<wide> d = product(a.denominator, b.numerator);
  if (!n || !d) return std::nullopt;
  return reduced(*n, *d);
}

std::optional<int> order(const rational& a, const rational& b) {
  const std::optional<wide> ad = product(a.numerator, b.denominator);
  const std::optional<wide> bc = product(b.numerator, a.denominator);
  if (!ad || !bc) return std::nullopt;
  // Comparing ad with bc is valid because both denominators are positive. Example: 1/3 against 1/2
  // compares 2 with 3 and gives -1.
  return (*ad > *bc) - (*ad < *bc);
}

__int128 floor_of(const rational& a) {
  // Division truncates toward zero, so a negative non-integer needs one less. Example: -7/2 has q
  // -3, and -6 > -7 gives -4.
  const wide q = a.numerator / a.denominator;
  return q * a.denominator > a.numerator ? q - 1 : q;
}

__int128 ceiling_of(const rational& a) {
  const wide q = a.numerator / a.denominator;
  // Example: 7/2 has q 3, and 6 < 7 gives 4; for negative values truncation already rounds up.
  return q * a.denominator < a.numerator ? q + 1 : q;
}

exact_value exact_integer(long long n) { return {kind::finite, {n, 1}}; }

std::optional<exact_value> apply_arithmetic(unsigned char op, const exact_value& a, const exact_value& b) {
  switch (op) {
    case TERM_PLUS:
      return plus(a, b);
    case TERM_MINUS:
      // A value minus the same value gives 0, and this includes an infinity or not a number.
      return same(a, b) ? exact_integer(0) : plus(a, negated(b));
    case TERM_TIMES:
      return times(a, b);
    // Any other code is treated as division.
    default:
      return quotient(a, b);
  }
}

std::optional<bool> holds(unsigned char op, const exact_value& a, const exact_value& b) {
  // When either side is not a number, only inequality holds.
  if (a.what == kind::not_a_number || b.what == kind::not_a_number) return op == CMP_NEQ;
  int comparison;
  if (a.what == kind::finite && b.what == kind::finite) {
    const std::optional<int> o = order(a.number, b.number);
    if (!o) return std::nullopt;
    comparison = *o;
  } else {
    // Infinities rank by their sign and finite values rank 0, so two infinities of the same sign
    // compare equal and every finite value lies between them.
    const auto rank = [](const exact_value& v) { return v.what == kind::finite ? 0 : sign_of(v); };
    comparison = (rank(a) > rank(b)) - (rank(a) < rank(b));
  }
  switch (op) {
    case CMP_EQ:
      return comparison == 0;
    case CMP_NEQ:
      return comparison != 0;
    case CMP_LT:
      return comparison < 0;
    case CMP_LE:
      return comparison <= 0;
    case CMP_GT:
      return comparison > 0;
    default:
      // Any other code is treated as greater-or-equal.
      return comparison >= 0;
  }
}
