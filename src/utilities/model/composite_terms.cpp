// Composite terms: arithmetic and bit operations over terms.
#include "utilities/model/terms.h"

#include <iostream>

#include "utilities/common/stop.h"

composite_expression::~composite_expression() {
  for (expression* operand : {operand0, operand1}) {
    if (operand == nullptr) continue;
    unsigned char code = operand->get_type();
    if (is_own_kind_constant(code) || is_own_kind_composite(code)) delete operand;
  }
}

expression* composite_expression::get_operand(unsigned char i) {
  std::string kind = is_arithmetic_term(type) ? "arithmetic" : "boolean";
  std::string prefix = "error: " + kind + " operand " + std::to_string(i);
  if (i > 1) stop_with_message(prefix + " does not exist!");
  expression* operand = i == 0 ? operand0 : operand1;
  if (operand == nullptr) stop_with_message(prefix + " is undefined!");
  return operand;
}

// Operator texts of the codes from TERM_PLUS on.
static const char* const operator_texts[8] = {"+", "-", "*", "/", "&", "|", "~", "^"};

std::string composite_expression::to_string() {
  const char* operator_text = operator_texts[type - TERM_PLUS];
  if (operand_count() == 1) return std::string(operator_text) + " " + operand0->to_string();
  return operand0->to_string() + " " + operator_text + " " + operand1->to_string();
}

int composite_expression::binding() const {
  switch (type) {
    case TERM_PLUS:
    case TERM_MINUS:
    case TERM_BITOR:
    case TERM_BITXOR:
      return 0;
    case TERM_BITNOT:
      return 2;
    default:
      return 1;
  }
}

// Operators of one binding group apply from the left, so a right operand of the same binding
// needs parentheses as much as an operand that binds less; the negation applies to an element
// only. A term of the other kind stands as one element.
std::string composite_expression::written_operand(int i) {
  expression* operand = i == 0 ? operand0 : operand1;
  const std::string text = operand->to_written_string();
  if (!is_own_kind_composite(operand->get_type())) return text;
  const int inner = static_cast<composite_expression*>(operand)->binding();
  const bool grouped = type == TERM_BITNOT || inner < binding() || (i == 1 && inner == binding());
  return grouped ? "(" + text + ")" : text;
}

std::string composite_expression::to_written_string() {
  const char* operator_text = operator_texts[type - TERM_PLUS];
  if (operand_count() == 1) return std::string(operator_text) + " " + written_operand(0);
  return written_operand(0) + " " + operator_text + " " + written_operand(1);
}

bool composite_expression::equal_to(expression* other) {
  if (other->get_type() != type) return false;
  auto* that = static_cast<composite_expression*>(other);
  if (!operand0->equal_to(that->operand0)) return false;
  return operand_count() == 1 || operand1->equal_to(that->operand1);
}

void composite_expression::collect_vars(std::set<std::string>* vars) {
  expression* operands[2] = {operand0, operand1};
  for (int i = 0; i < operand_count(); ++i) {
    unsigned char code = operands[i]->get_type();
    if (code == TERM_VARIABLE) vars->insert(static_cast<variable*>(operands[i])->get_variable_name());
    if (is_own_kind_composite(code)) static_cast<composite_expression*>(operands[i])->collect_vars(vars);
  }
}

namespace {
// What resolving a variable operand gives: bound, reported, or reported and ending the check.
enum class resolution { bound, failed, stop };

// Binds v to its domain in the table when it is there; otherwise reports it as undefined.
resolution bind_from(variable* v, variable_domains* table) {
  if (table != nullptr) {
    auto found = table->find(v->get_variable_name());
    if (found != table->end()) {
      v->set_var_type(found->second);
      return resolution::bound;
    }
  }
  std::cout << "        variable " << v->get_variable_name() << " is not defined." << std::endl;
  return resolution::failed;
}
}  // namespace

template <typename Resolve, typename Recurse>
bool composite_expression::check_operands(Resolve resolve, Recurse recurse) {
  static const char* const sides[2] = {"left", "right"};
  expression* operands[2] = {operand0, operand1};
  bool result = true;
  for (int i = 0; i < operand_count(); ++i) {
    unsigned char code = operands[i]->get_type();
    if (code == TERM_VARIABLE) {
      resolution r = resolve(static_cast<variable*>(operands[i]));
      if (r == resolution::stop) return false;
      if (r == resolution::failed) result = false;
    } else if (is_own_kind_composite(code)) {
      if (!recurse(static_cast<composite_expression*>(operands[i]))) result = false;
    } else if (!is_own_kind_constant(code)) {
      std::cout << "        " << sides[i] << " hand side in" << to_string() << " has a wrong type."
                << std::endl;
      result = false;
    }
  }
  return result;
}

bool composite_expression::check_var_and_value(variable_domains* obsvars, variable_domains* vars) {
  return check_operands(
      [&](variable* v) {
        if (v->is_agent_name_null()) return bind_from(v, vars);
        if (v->get_agent_name() == "Environment") return bind_from(v, obsvars);
        return bind_from(v, nullptr);
      },
      [&](composite_expression* e) { return e->check_var_and_value(obsvars, vars); });
}

bool composite_expression::check_var_and_value(agent_variable_domains* vars) {
  return check_operands(
      [&](variable* v) {
        if (v->is_agent_name_null()) {
          std::cout << "        variable " << v->get_variable_name() << " must be accompanied by agent"
                    << std::endl;
          return resolution::failed;
        }
        auto agent = vars->find(v->get_agent_name());
        if (agent == vars->end()) {
          std::cout << "    undefined agent " << v->get_agent_name() << std::endl;
          return resolution::stop;
        }
        auto found = agent->second.find(v->get_variable_name());
        if (found == agent->second.end()) {
          std::cout << "        variable " << v->get_variable_name() << " is not defined in agent "
                    << v->get_agent_name() << std::endl;
          return resolution::failed;
        }
        v->set_var_type(found->second);
        return resolution::bound;
      },
      [&](composite_expression* e) { return e->check_var_and_value(vars); });
}

// Arithmetic terms.

ADD arithmetic_expression::build_ADD_tree(Cudd* manager, std::vector<ADD>* add_vars,
                                          std::map<std::string, ADD>* add_cache) {
  ADD left = operand0->build_ADD_tree(manager, add_vars, add_cache);
  ADD right = operand1->build_ADD_tree(manager, add_vars, add_cache);
  switch (type) {
    case TERM_PLUS:
      return left + right;
    case TERM_MINUS:
      return left - right;
    case TERM_TIMES:
      return left * right;
    default:
      return left.Divide(right);
  }
}

BDD arithmetic_expression::encode_BDD_true(Cudd* manager, std::vector<BDD>*) { return manager->bddZero(); }

BDD arithmetic_expression::encode_BDD_false(Cudd* manager, std::vector<BDD>*) { return manager->bddZero(); }

// Bitwise terms.

ADD bit_expression::build_ADD_tree(Cudd* manager, std::vector<ADD>* add_vars,
                                   std::map<std::string, ADD>* add_cache) {
  ADD left = operand0->build_ADD_tree(manager, add_vars, add_cache);
  if (type == TERM_BITNOT) return ~left;
  ADD right = operand1->build_ADD_tree(manager, add_vars, add_cache);
  switch (type) {
    case TERM_BITAND:
      return left * right;
    case TERM_BITOR:
      return left | right;
    default:
      return ~(left * right) * (left | right);
  }
}

BDD bit_expression::encode_BDD_true(Cudd* manager, std::vector<BDD>* vars) {
  if (type == TERM_BITNOT) return operand0->encode_BDD_false(manager, vars);
  BDD true_left = operand0->encode_BDD_true(manager, vars);
  BDD true_right = operand1->encode_BDD_true(manager, vars);
  if (type == TERM_BITAND) return true_left & true_right;
  if (type == TERM_BITOR) return true_left | true_right;
  BDD false_left = operand0->encode_BDD_false(manager, vars);
  BDD false_right = operand1->encode_BDD_false(manager, vars);
  return (true_left & false_right) | (false_left & true_right);
}

BDD bit_expression::encode_BDD_false(Cudd* manager, std::vector<BDD>* vars) {
  if (type == TERM_BITNOT) return operand0->encode_BDD_true(manager, vars);
  BDD false_left = operand0->encode_BDD_false(manager, vars);
  BDD false_right = operand1->encode_BDD_false(manager, vars);
  if (type == TERM_BITAND) return false_left | false_right;
  if (type == TERM_BITOR) return false_left & false_right;
  BDD true_left = operand0->encode_BDD_true(manager, vars);
  BDD true_right = operand1->encode_BDD_true(manager, vars);
  return (true_left & true_right) | (false_left & false_right);
}
