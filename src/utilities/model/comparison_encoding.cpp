// Encoding of comparisons between terms as decision diagrams.
#include "utilities/model/conditions.h"

#include "utilities/common/bdd_parameters.h"
#include "utilities/common/bdd_utilities.h"
#include "utilities/common/stop.h"
#include "utilities/model/comparison_costs.h"
#include "utilities/model/integer_bits.h"
#include "utilities/model/integer_splitting.h"
#include "utilities/model/linear_relations.h"
#include "utilities/model/term_budget.h"

// Variable operands are left alive; every other non-null operand is deleted with the comparison.
logic_expression::~logic_expression() {
  for (expression* operand : {operand0, operand1})
    if (operand != nullptr && operand->get_type() != TERM_VARIABLE) delete operand;
}

// Only indices 0 and 1 exist, and an operand that was never set is an error too; both cases stop
// with a message naming the index.
expression* logic_expression::get_operand(unsigned char i) {
  std::string prefix = "error: logic operand " + std::to_string(i);
  if (i >= 2) stop_with_message(prefix + " does not exist!");
  expression* operand = i == 0 ? operand0 : operand1;
  if (operand == nullptr) stop_with_message(prefix + " is undefined!");
  return operand;
}

// Equal only with the same comparison code and operands equal in the same places, so "x < y" and
// "y > x" count as different.
bool logic_expression::equal_to(logic_expression* other) {
  return op == other->op && equal_to(other->operand0, other->operand1);
}

bool logic_expression::equal_to(expression* left, expression* right) {
  return operand0->equal_to(left) && operand1->equal_to(right);
}

std::string logic_expression::text(const std::string& left, const std::string& right,
                                   const std::string& blank) const {
  // op indexes the table directly, so each comparison code up to CMP_GE is its position here; any
  // higher code writes no operator. With blank " " and CMP_LE, "x" and "y" give "x <= y"; with an
  // empty blank they give "x<=y".
  static const char* const operator_texts[6] = {"=", "<>", "<", "<=", ">", ">="};
  return left + blank + (op <= CMP_GE ? operator_texts[op] : "") + blank + right;
}

std::string logic_expression::to_string() { return text(operand0->to_string(), operand1->to_string(), ""); }

std::string logic_expression::to_written_string() {
  return text(operand0->to_written_string(), operand1->to_written_string(), " ");
}

// Only variables that stand as operands or inside arithmetic or bitwise terms are named; constants
// add nothing. Both operands must be set.
void logic_expression::collect_vars(std::set<std::string>* vars) {
  for (expression* operand : {operand0, operand1}) {
    unsigned char code = operand->get_type();
    if (code == TERM_VARIABLE) vars->insert(static_cast<variable*>(operand)->get_variable_name());
    if (is_arithmetic_term(code) || is_bitwise_term(code))
      static_cast<composite_expression*>(operand)->collect_vars(vars);
  }
}

// The comparison's states, kept only where base holds.
BDD logic_expression::encode_bdd(bdd_parameters* params, BDD base) { return base & comparison_bdd(params); }

namespace {
// x when bit is set, else its negation.
BDD literal(const BDD& x, bool bit) { return bit ? x : !x; }

// The term must be a variable, because the cast is not checked.
basictype* domain_of(expression* term) { return static_cast<variable*>(term)->get_var_type(); }

// The 0/1 ADD of a comparison code applied to two values.
ADD compare_adds(Cudd* manager, unsigned char op, const ADD& left, const ADD& right) {
  switch (op) {
    case CMP_EQ:
      return addEQ(manager, left, right);
    case CMP_NEQ:
      return addNEQ(manager, left, right);
    case CMP_LT:
      return addLT(manager, left, right);
    case CMP_LE:
      return addLE(manager, left, right);
    case CMP_GT:
      return addGT(manager, left, right);
    case CMP_GE:
      return addGE(manager, left, right);
    // An unknown code gives the constant 0, which the thresholds below turn into the empty set.
    default:
      return manager->addZero();
  }
}

// The cube of a variable holding the value whose code is given, or false without a code.
BDD code_cube(Cudd* manager, const std::vector<BDD>& vars, basictype* domain, const std::vector<bool>* code) {
  // Domain bits occupy vars[begin..end], and code bit i belongs to vars[begin + i]; e.g. bits 4 to
  // 6 with code {1, 0, 1} give vars[6] & !vars[5] & vars[4]. A value with no code yields false, so
  // its equality never holds and negated_for_neq makes its inequality always hold.
  if (code == nullptr) return manager->bddZero();
  BDD cube = manager->bddOne();
  for (int k = domain->get_index_end(); k >= domain->get_index_begin(); --k)
    cube &= literal(vars[k], (*code)[k - domain->get_index_begin()]);
  return cube;
}
}  // namespace

// Gives the code that holds after the two sides swap: "3 < v" is "v > 3". Equality and inequality
// are symmetric, and other codes pass unchanged.
unsigned char mirrored_comparison(unsigned char op) {
  switch (op) {
    case CMP_LT:
      return CMP_GT;
    case CMP_LE:
      return CMP_GE;
    case CMP_GT:
      return CMP_LT;
    case CMP_GE:
      return CMP_LE;
    default:
      return op;
  }
}

BDD logic_expression::comparison_bdd(bdd_parameters* params) {
  Cudd* manager = params->manager;
  const std::vector<BDD>& vars = *params->state_vars;
  unsigned char left = operand0->get_type();
  unsigned char right = operand1->get_type();

  // Cases are tried in order, so an earlier one wins: action tests, two variables, a Boolean
  // constant against a variable, any bitwise term, an enumeration constant, and then integers,
  // which take every remaining pair.
  if (left == TERM_ACTION) return action_test_bdd(params);
  if (left == TERM_VARIABLE && right == TERM_VARIABLE) return compare_two_variables(params);
  // A Boolean constant on one side is compared with the other side's single bit: "b = false" gives
  // !b, and CMP_NEQ negates it.
  if ((left == TERM_BOOL && right < TERM_BITAND) || (right == TERM_BOOL && left < TERM_BITAND)) {
    expression* var = left == TERM_VARIABLE ? operand0 : operand1;
    auto* constant = static_cast<bool_value*>(left == TERM_BOOL ? operand0 : operand1);
    return negated_for_neq(literal(vars[domain_of(var)->get_index_begin()], constant->get_value()));
  }
  // A bitwise term on either side, whatever the other side is, is compared by its truth sets.
  if (is_bitwise_term(left) || is_bitwise_term(right)) return compare_with_bitwise_term(params);
  // The side that is not the enumeration constant is taken as the variable; the constant's code
  // cube gives the equality.
  if (left == TERM_ENUM || right == TERM_ENUM) {
    auto* domain = static_cast<enumerate*>(domain_of(left == TERM_VARIABLE ? operand0 : operand1));
    auto* value = static_cast<enum_value*>(left == TERM_ENUM ? operand0 : operand1);
    return negated_for_neq(code_cube(manager, vars, domain, domain->get_value_index(value->get_value())));
  }
  return compare_integers(params);
}

BDD logic_expression::compare_two_variables(bdd_parameters* params) {
  Cudd* manager = params->manager;
  const std::vector<BDD>& vars = *params->state_vars;
  basictype* left = domain_of(operand0);
  basictype* right = domain_of(operand1);
  // A checked model never gets here with these; they would mean a wrong relation, so stop.
  if (left->get_type() != right->get_type())
    stop_with_message("Error: only two variables in both sides of " + to_string() + " have different types");
  if (left->get_type() != DOMAIN_RANGEDINT && op != CMP_EQ && op != CMP_NEQ)
    stop_with_message(std::string("Error: only EQ and NEQ on ") +
                      (left->get_type() == DOMAIN_BOOL ? "bool" : "enumerate") + " types are allowed in " +
                      to_string());

  // Boolean equality as (!l | r) & (l | !r), true exactly where both bits agree.
  if (left->get_type() == DOMAIN_BOOL) {
    const BDD& l = vars[left->get_index_begin()];
    const BDD& r = vars[right->get_index_begin()];
    return negated_for_neq((~l | r) & (l | ~r));
  }
  if (left->get_type() == DOMAIN_ENUM) {
    auto* l = static_cast<enumerate*>(left);
    auto* r = static_cast<enumerate*>(right);
    // Enumerations of different sizes are equal where both hold codes of the same value name; a
    // name the larger one lacks has no code and adds nothing. Enumerations of equal size fall
    // through to compare their value ADDs.
    if (l->get_number_of_elements() != r->get_number_of_elements()) {
      // Different value sets: compare value by value over the smaller one.
      enumerate* smaller = l->get_number_of_elements() < r->get_number_of_elements() ? l : r;
      BDD same = manager->bddZero();
      for (const std::string& value : *smaller->get_enumvalue())
        same |= code_cube(manager, vars, l, l->get_value_index(value)) &
                code_cube(manager, vars, r, r->get_value_index(value));
      return negated_for_neq(same);
    }
  }
  // Integer variables accept every comparison code.
  if (left->get_type() == DOMAIN_RANGEDINT) return compare_integers(params);
  ADD right_value = right->build_ADD_tree(manager, params->state_add_vars, params->add_cache);
  ADD left_value = left->build_ADD_tree(manager, params->state_add_vars, params->add_cache);
  // BddThreshold(1) keeps the states where the 0/1 ADD is 1.
  return compare_adds(manager, op, left_value, right_value).BddThreshold(1);
}

BDD logic_expression::compare_with_bitwise_term(bdd_parameters* params) {
  Cudd* manager = params->manager;
  std::vector<BDD>* vars = params->state_vars;
  unsigned char left = operand0->get_type();
  unsigned char right = operand1->get_type();
  // Asks a term for the states where it is true or where it is false.
  auto truth = [&](expression* term, bool value) {
    return value ? term->encode_BDD_true(manager, vars) : term->encode_BDD_false(manager, vars);
  };
  // Where a term agrees with a Boolean variable's bit.
  auto agrees_with_bit = [&](expression* var, expression* term) {
    const BDD& bit = (*vars)[domain_of(var)->get_index_begin()];
    return (bit & truth(term, true)) | (~bit & truth(term, false));
  };
  BDD same = manager->bddZero();
  // A constant side selects which truth set of the other side is the answer: "true = t" is where t
  // is true.
  if (left == TERM_BOOL)
    same = truth(operand1, static_cast<bool_value*>(operand0)->get_value());
  else if (right == TERM_BOOL)
    same = truth(operand0, static_cast<bool_value*>(operand1)->get_value());
  else if (left == TERM_VARIABLE)
    same = agrees_with_bit(operand0, operand1);
  else if (right == TERM_VARIABLE)
    same = agrees_with_bit(operand1, operand0);
  else
    same =
        (truth(operand0, true) & truth(operand1, true)) | (truth(operand0, false) & truth(operand1, false));
  return negated_for_neq(same);
}

namespace {
// The states in which a bounded integer's value v satisfies "v op k", from its bits: a few
// chains of one node per bit, without the value ADD of all its values.
BDD compare_with_constant(Cudd* manager, const std::vector<BDD>& vars, const rangedint* domain,
                          unsigned char op, long long k) {
  // at_most is v <= k and below is v <= k - 1, that is v < k; e.g. k = 3 makes CMP_EQ at_most &
  // !below, v <= 3 but not v <= 2, so v = 3.
  const BDD at_most = domain->value_at_most(manager, vars, k);
  const BDD below = domain->value_at_most(manager, vars, k - 1);
  switch (op) {
    case CMP_EQ:
      return at_most & !below;
    case CMP_NEQ:
      // v > k or v < k.
      return ~at_most | below;
    case CMP_LT:
      return below;
    case CMP_LE:
      return at_most;
    case CMP_GT:
      return !at_most;
    case CMP_GE:
      return !below;
    default:
      return manager->bddZero();
  }
}

bool is_integer_variable(expression* term) {
  return term->get_type() == TERM_VARIABLE && domain_of(term)->get_type() == DOMAIN_RANGEDINT;
}
}  // namespace

BDD logic_expression::compare_integers(bdd_parameters* params) {
  // Cheapest methods first: a variable against a constant, then a refusal when the foreseen nodes
  // exceed the limit, then a linear relation, then bits or splitting, and last the value ADDs of
  // both sides.
  const auto what = [this] { return "the comparison " + to_written_string(); };
  // One budget is shared by the bit and splitting methods below.
  NodeBudget budget = term_budget(what);
  Cudd* manager = params->manager;
  const unsigned char left = operand0->get_type(), right = operand1->get_type();
  if (is_integer_variable(operand0) && right == TERM_INT)
    return compare_with_constant(manager, *params->state_vars, static_cast<rangedint*>(domain_of(operand0)),
                                 op, static_cast<int_value*>(operand1)->get_value());
  // The constant stands left here, so the code is mirrored: "3 < v" is built as "v > 3".
  if (left == TERM_INT && is_integer_variable(operand1))
    return compare_with_constant(manager, *params->state_vars, static_cast<rangedint*>(domain_of(operand1)),
                                 mirrored_comparison(op), static_cast<int_value*>(operand0)->get_value());
  const std::vector<BDD>& vars = *params->state_vars;
  // The count is a lower bound on the nodes that any build makes in the current order, so a count
  // above comparison_node_limit is refused before anything is built.
  if (comparison_nodes_at_least(*manager, op, operand0, vars, operand1, vars) > comparison_node_limit)
    refuse_as_too_large(what);
  if (const std::optional<BDD> holds = linear_relation(manager, op, operand0, vars, operand1, vars, what))
    return *holds;
  // Over the bits, or by splitting the values where the bits would multiply variables; terms
  // that neither covers keep their value ADDs.
  const auto by_bits = [&]() -> std::optional<BDD> {
    const std::optional<bit_quotient> left_bits = term_value(manager, operand0, *params->state_vars);
    // The right term's bits are only computed when the left term has them.
    const std::optional<bit_quotient> right_bits =
        left_bits ? term_value(manager, operand1, *params->state_vars) : std::nullopt;
    if (!right_bits) return std::nullopt;
    return compare_values(manager, op, *left_bits, *right_bits, budget);
  };
  const auto by_splitting = [&] {
    return split_comparison(manager, op, operand0, operand1, *params->state_vars, budget);
  };
  // Where the terms multiply variables, splitting is tried first and the bits are the fallback;
  // otherwise the reverse. Either gives nullopt when it does not cover the terms.
  const bool split_first = multiplies_variables(operand0, operand1);
  std::optional<BDD> holds = split_first ? by_splitting() : by_bits();
  if (!holds) holds = split_first ? by_bits() : by_splitting();
  if (holds) return *holds;
  // Integer constants become constant ADDs; other terms build their value ADDs from the state
  // variables.
  auto value_of = [&](expression* term) {
    if (term->get_type() == TERM_INT) return manager->constant(static_cast<int_value*>(term)->get_value());
    return term->build_ADD_tree(manager, params->state_add_vars, params->add_cache);
  };
  ADD left_value = value_of(operand0);
  ADD right_value = value_of(operand1);
  return compare_adds(manager, op, left_value, right_value).BddThreshold(1);
}
