#pragma once
// Integer terms read as sums of bounded-integer values times constant coefficients, and a
// constant: the form in which comparisons of sums are counted and built over the order.
#include <map>
#include <optional>
#include <utility>
#include <vector>

#include "dd/dd.h"

class expression;
class rangedint;

// A variable's value over one of the vectors of bits (current or next state).
using read_value = std::pair<const rangedint*, const std::vector<BDD>*>;

// A sum of bounded-integer values, each times a coefficient, and a constant.
struct linear_form {
  std::map<read_value, __int128> coefficients;
  __int128 constant = 0;
};

// a + factor * b.
linear_form combined(linear_form a, const linear_form& b, __int128 factor);

// The greatest common divisor of |a| and |b| (0 for two zeros): of a form's coefficients and
// the weights of their bits.
__int128 greatest_common_divisor(__int128 a, __int128 b);

// The term's value over the bits `vars`: integer constants and variables (Boolean and
// enumeration variables count 0, as in their value ADDs), their sums, differences and products
// by constants. None for other terms, and where a coefficient or the constant passes 2^62.
std::optional<linear_form> linear_form_of(expression* term, const std::vector<BDD>& vars);

// left - right, each side over its own bits: "left op right" is "form op 0". None when either
// side has no form.
std::optional<linear_form> difference_form(expression* left, const std::vector<BDD>& left_vars,
                                           expression* right, const std::vector<BDD>& right_vars);
