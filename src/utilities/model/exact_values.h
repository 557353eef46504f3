#pragma once
// Values of integer terms computed without rounding: rationals, the two infinities and "not a
// number", combined as the terms' value ADDs combine their doubles (a quotient is the real
// quotient, 0 where the numerator is 0, an infinity of the numerator's sign where only the
// denominator is 0). Numbers are kept in 127 bits; an operation that would leave them gives
// none, and the caller then falls back to another encoding.
#include <optional>

// A rational in lowest terms, denominator positive.
struct rational {
  __int128 numerator = 0;
  __int128 denominator = 1;
};

std::optional<rational> add(const rational& a, const rational& b);
std::optional<rational> subtract(const rational& a, const rational& b);
std::optional<rational> multiply(const rational& a, const rational& b);
// b must not be 0.
std::optional<rational> divide(const rational& a, const rational& b);
// -1, 0 or 1 as a is less than, equal to or greater than b.
std::optional<int> order(const rational& a, const rational& b);
// The greatest integer at most a (at_least: the least integer at least a).
__int128 floor_of(const rational& a);
__int128 ceiling_of(const rational& a);

struct exact_value {
  enum class kind : unsigned char { finite, plus_infinity, minus_infinity, not_a_number };
  kind what = kind::finite;
  rational number;  // for finite values
};

exact_value exact_integer(long long n);
// The arithmetic term code (TERM_PLUS to TERM_DIVIDE) applied to a and b.
std::optional<exact_value> apply_arithmetic(unsigned char op, const exact_value& a, const exact_value& b);
// Whether "a op b" holds for a comparison code, as between doubles: "not a number" is unequal
// to everything, itself included, and is neither less nor greater.
std::optional<bool> holds(unsigned char op, const exact_value& a, const exact_value& b);
