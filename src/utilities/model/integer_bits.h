#pragma once
// Integer values of terms as vectors of bit functions: sums, differences, products and
// comparisons built bit by bit, so that their cost grows with the number of bits instead of
// the number of values. They give exactly what the terms' value ADDs give wherever they apply;
// elsewhere the callers split the variables' values (integer_splitting.h) or keep the ADDs.
#include <optional>
#include <vector>

#include "dd/dd.h"

class expression;
class rangedint;

// An integer-valued function of the state: its two's complement, least significant bit first,
// in as many bits as the interval of its values needs (the last bit is the sign), and that
// interval.
struct bit_integer {
  std::vector<BDD> bits;
  long long low;
  long long high;
};

// The value of a term as a quotient numerator / denominator (a term without a division has no
// denominator). A quotient follows the value ADDs' division: the real quotient, 0 where the
// numerator is 0, and an infinity of the numerator's sign where only the denominator is 0.
struct bit_quotient {
  bit_integer numerator;
  std::optional<bit_integer> denominator;
};

// The decoded value of a bounded integer over the given bits (current or next state).
bit_integer variable_value(Cudd* manager, const rangedint* domain, const std::vector<BDD>& vars);

// The value of an integer term over the current-state bits: integer constants, bounded-integer
// variables (Boolean and enumeration variables count 0, as in their value ADDs), and sums,
// differences and products of such terms, with at most one division, at the top. None for any
// other term, and where a value may reach 2^52 in size (beyond, the ADDs' doubles round).
std::optional<bit_quotient> term_value(Cudd* manager, expression* term, const std::vector<BDD>& vars);

// The states in which "left op right" holds (op a comparison code), as between the two
// terms' value ADDs; none when both sides are quotients, or where a product the comparison
// needs may reach 2^52 in size. A comparison of integers that the order makes too large for
// `budget` (one whose bits it keeps apart) ends it before any of it is built.
std::optional<BDD> compare_values(Cudd* manager, unsigned char op, const bit_quotient& left,
                                  const bit_quotient& right, NodeBudget& budget);
