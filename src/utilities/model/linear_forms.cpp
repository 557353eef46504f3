// Integer terms read as sums of bounded-integer values times constants.
#include "utilities/model/linear_forms.h"

#include <utility>

#include "utilities/common/large_stack.h"
#include "utilities/model/domains.h"
#include "utilities/model/terms.h"

namespace {

// Beyond this, coefficients and constants are not followed (the sums below stay exact).
constexpr __int128 largest_coefficient = __int128{1} << 62;

bool within_bounds(const linear_form& form) {
  const auto small = [](__int128 n) { return -largest_coefficient <= n && n <= largest_coefficient; };
  for (const auto& entry : form.coefficients)
    if (!small(entry.second)) return false;
  return small(form.constant);
}

// left op right for an arithmetic operator; a product only with a constant factor.
std::optional<linear_form> apply(unsigned char op, const linear_form& left, const linear_form& right) {
  if (op == TERM_PLUS || op == TERM_MINUS) return combined(left, right, op == TERM_PLUS ? 1 : -1);
  if (op != TERM_TIMES) return std::nullopt;
  if (right.coefficients.empty()) return combined(linear_form{}, left, right.constant);
  if (left.coefficients.empty()) return combined(linear_form{}, right, left.constant);
  return std::nullopt;
}

}  // namespace

linear_form combined(linear_form a, const linear_form& b, __int128 factor) {
  for (const auto& [value, coefficient] : b.coefficients) a.coefficients[value] += factor * coefficient;
  a.constant += factor * b.constant;
  return a;
}

__int128 greatest_common_divisor(__int128 a, __int128 b) {
  while (b != 0) a = std::exchange(b, a % b);
  return a < 0 ? -a : a;
}

std::optional<linear_form> linear_form_of(expression* term, const std::vector<BDD>& vars) {
  const unsigned char code = term->get_type();
  if (code == TERM_INT) return linear_form{{}, static_cast<int_value*>(term)->get_value()};
  if (code == TERM_VARIABLE) {
    const basictype* domain = static_cast<variable*>(term)->get_var_type();
    if (domain == nullptr) return std::nullopt;
    linear_form form;  // Boolean and enumeration variables count 0, as in their value ADDs
    if (domain->get_type() == DOMAIN_RANGEDINT)
      form.coefficients[{static_cast<const rangedint*>(domain), &vars}] = 1;
    return form;
  }
  if (!is_arithmetic_term(code)) return std::nullopt;
  // Along the chain of left operands in a loop; the right operands nest.
  ensure_nesting_room();
  const std::vector<composite_expression*> spine = static_cast<composite_expression*>(term)->left_spine();
  std::optional<linear_form> form = linear_form_of(spine.back()->get_operand(0), vars);
  for (auto at = spine.rbegin(); at != spine.rend() && form; ++at) {
    const std::optional<linear_form> right = linear_form_of((*at)->get_operand(1), vars);
    form = right ? apply((*at)->get_type(), *form, *right) : std::nullopt;
    if (form && !within_bounds(*form)) return std::nullopt;
  }
  return form;
}

std::optional<linear_form> difference_form(expression* left, const std::vector<BDD>& left_vars,
                                           expression* right, const std::vector<BDD>& right_vars) {
  const std::optional<linear_form> l = linear_form_of(left, left_vars);
  const std::optional<linear_form> r = l ? linear_form_of(right, right_vars) : std::nullopt;
  if (!r) return std::nullopt;
  return combined(*l, *r, -1);
}
