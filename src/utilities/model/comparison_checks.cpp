// Type checks of comparisons. Besides accepting or rejecting a comparison (with indented lines
#include "utilities/model/conditions.h"

// on standard output), a check binds variable terms to their domains, resolves the agent of an
// action test and turns an identifier that names an enumeration value into an enumeration
// constant, which is what the encoder relies on.
#include <functional>
#include <iostream>

#include "utilities/common/options.h"

namespace {
const std::string eight = "        ";
const std::string nine = "         ";

void say(const std::string& line) { std::cout << line << std::endl; }

// A variable term looked up in the tables of a check: its domain when found; reported when the
// lookup already printed why it failed.
struct resolution {
  basictype* domain = nullptr;
  bool reported = false;
};

bool is_equality(unsigned char op) { return op == CMP_EQ || op == CMP_NEQ; }

// Whether every value of a is a value of b.
bool values_within(enumerate* a, enumerate* b) {
  for (const std::string& value : *a->get_enumvalue())
    if (!b->is_valid_value(value)) return false;
  return true;
}
}  // namespace

// One run of a check over one comparison; what differs between the agent-rule check and the
// initial-state check comes in as the variable lookup, the term check and a flag.
class comparison_check {
 public:
  comparison_check(logic_expression* comparison, std::function<resolution(variable*)> resolve,
                   std::function<bool(composite_expression*)> check_term, bool in_agent_rules)
      : cmp(*comparison),
        resolve(std::move(resolve)),
        check_term(std::move(check_term)),
        in_agent_rules(in_agent_rules) {}

  bool run() {
    unsigned char left = cmp.operand0->get_type();
    unsigned char right = cmp.operand1->get_type();
    if (left == TERM_VARIABLE && right == TERM_VARIABLE) return two_variables();
    if (left == TERM_VARIABLE) return variable_and_term(0);
    if (right == TERM_VARIABLE) return variable_and_term(1);
    return two_terms(left, right);
  }

 private:
  variable* var(int side) const { return static_cast<variable*>(side == 0 ? cmp.operand0 : cmp.operand1); }
  expression* term(int side) const { return side == 0 ? cmp.operand0 : cmp.operand1; }
  std::string name(int side) const { return var(side)->get_variable_name(); }
  std::string text() { return cmp.to_string(); }
  bool equality() const { return is_equality(cmp.op); }

  bool fail(const std::string& line) {
    say(line);
    return false;
  }

  // Both sides are variable terms.
  bool two_variables() {
    resolution left = resolve(var(0));
    resolution right = resolve(var(1));
    if (left.reported || right.reported) return false;
    if (left.domain != nullptr && right.domain != nullptr) return two_domains(left.domain, right.domain);
    if (left.domain != nullptr) return identifier_as_value(0, left.domain);
    if (right.domain != nullptr) return identifier_as_value(1, right.domain);
    return fail(eight + name(0) + " or " + name(1) + " must be a variable.");
  }

  bool two_domains(basictype* left, basictype* right) {
    if (left->get_type() != right->get_type())
      return fail(eight + name(0) + " and " + name(1) + " have different type.");
    if (left->get_type() == DOMAIN_ENUM) {
      if (!equality()) return fail(eight + "only '=' and '<>' are allowed for enumeration variables.");
      if (!enumerations_comparable(static_cast<enumerate*>(left), static_cast<enumerate*>(right)))
        return false;
    }
    if (left->get_type() == DOMAIN_BOOL && !equality())
      return fail(eight + "only '=' and '<>' are allowed for boolean variables.");
    var(0)->set_var_type(left);
    var(1)->set_var_type(right);
    return true;
  }

  // Two enumeration variables compare when their value sets are equal or, where subsets are
  // allowed, when the smaller set lies within the other.
  bool enumerations_comparable(enumerate* left, enumerate* right) {
    if (options["subset"] == 0) {
      if (left->get_number_of_elements() == right->get_number_of_elements() && values_within(left, right))
        return true;
      return fail(eight + name(0) + " and " + name(1) + " do not have the same enumerate type.");
    }
    if (left->get_number_of_elements() < right->get_number_of_elements()) {
      if (values_within(left, right)) return true;
      return fail(eight + name(0) + " is not a subset of " + name(1) + ".");
    }
    if (values_within(right, left)) return true;
    return fail(eight + name(1) + " is not a subset of " + name(0) + ".");
  }

  // The variable on side known was found, the identifier on the other side was not: read it as
  // a value of that variable.
  bool identifier_as_value(int known, basictype* domain) {
    int other = 1 - known;
    if (!equality()) {
      // Only "=" and "<>" read an identifier as a value of an enumeration: under an order
      // against any other variable it can only name a variable, and none of that name exists.
      if (domain->get_type() != DOMAIN_ENUM)
        return fail(eight + "variable " + name(other) + " is not defined.");
      return fail(eight + "only '=' and '<>' are allowed for enumeration variables.");
    }
    if (domain->get_type() != DOMAIN_ENUM) return fail(eight + name(known) + " must have an enumerate type.");
    std::string value = name(other);
    if (!static_cast<enumerate*>(domain)->is_valid_value(value))
      return fail(eight + name(known) + " does not have the value " + value);
    var(known)->set_var_type(domain);
    // The value term shares the identifier's interned name.
    (other == 0 ? cmp.operand0 : cmp.operand1) = new enum_value(var(other)->get_variable_name_point());
    return true;
  }

  // The side given is a variable term, the other side is not.
  bool variable_and_term(int side) {
    resolution found = resolve(var(side));
    if (found.reported) return false;
    if (found.domain == nullptr) return fail(eight + name(side) + " must be a variable.");
    basictype* domain = found.domain;
    expression* other = term(1 - side);
    unsigned char code = other->get_type();
    std::string x = name(side);
    auto bind = [&] {
      var(side)->set_var_type(domain);
      return true;
    };
    switch (code) {
      case TERM_BOOL:
        if (domain->get_type() != DOMAIN_BOOL)
          return fail(nine + x + " in " + text() + " is not a Boolean variable.");
        if (!equality()) return only_equality();
        return bind();
      case TERM_INT: {
        if (domain->get_type() != DOMAIN_RANGEDINT)
          return fail(nine + x + " in " + text() + " is not a bounded integer variable.");
        int n = static_cast<int_value*>(other)->get_value();
        if (!static_cast<rangedint*>(domain)->is_valid_value(n))
          return fail(eight + std::to_string(n) + " is out of bound in " + text() + ".");
        return bind();
      }
      case TERM_ENUM: {
        if (side == 0 && in_agent_rules) say(eight + "enumerate value cannot appear here.");
        if (domain->get_type() != DOMAIN_ENUM) {
          bool doubled_blank = side == 1 && in_agent_rules;
          return fail(nine + x + " in " + text() + " is not an enumeration " + (doubled_blank ? " " : "") +
                      "variable.");
        }
        if (!equality()) return only_equality();
        std::string value = static_cast<enum_value*>(other)->get_value();
        if (!static_cast<enumerate*>(domain)->is_valid_value(value))
          return fail(eight + x + " does not have the value " + value);
        return bind();
      }
      default:
        break;
    }
    if (is_bitwise_term(code)) {
      if (!equality()) return only_equality();
      if (domain->get_type() == DOMAIN_BOOL && check_term(static_cast<composite_expression*>(other)))
        return bind();
      return fail(eight + x + "does not have boolean type or " + other->to_string() +
                  " is not a correct bit expression.");
    }
    if (is_arithmetic_term(code)) {
      if (domain->get_type() == DOMAIN_RANGEDINT && check_term(static_cast<composite_expression*>(other)))
        return bind();
      return fail(eight + x + "does not have integer type or " + other->to_string() +
                  " is not a correct arithmetic expression.");
    }
    return wrong_type(1 - side);
  }

  bool only_equality() {
    return fail(eight + "only equality or inequality test is allowed in " + text() + ".");
  }

  bool wrong_type(int side) {
    return fail(eight + (side == 0 ? "left" : "right") + " hand side in " + text() + " has a wrong type.");
  }

  // Neither side is a variable term.
  bool two_terms(unsigned char left, unsigned char right) {
    bool left_constant = left >= TERM_BOOL && left <= TERM_ENUM;
    bool right_constant = right >= TERM_BOOL && right <= TERM_ENUM;
    if (left_constant && right_constant) return fail(eight + "illegal logic expression: " + text());
    if (is_bitwise_term(left) || is_bitwise_term(right)) {
      if (is_arithmetic_term(left)) return wrong_type(1);
      if (is_arithmetic_term(right)) return wrong_type(0);
      if (!equality()) return only_equality();
      return constant_and_terms(left, right, TERM_BOOL);
    }
    if (is_arithmetic_term(left) || is_arithmetic_term(right))
      return constant_and_terms(left, right, TERM_INT);
    return fail(eight + "illegal logic expression: " + text());
  }

  // Both sides are terms of one kind, or one is a term and the other a constant, which must be
  // the constant of that kind (code own_constant).
  bool constant_and_terms(unsigned char left, unsigned char right, unsigned char own_constant) {
    for (int side = 0; side < 2; ++side) {
      unsigned char code = side == 0 ? left : right;
      if (!is_arithmetic_term(code) && !is_bitwise_term(code) && code != own_constant)
        return wrong_type(side);
    }
    for (int side = 0; side < 2; ++side) {
      expression* t = term(side);
      if (t->get_type() != own_constant && !check_term(static_cast<composite_expression*>(t))) return false;
    }
    return true;
  }

  logic_expression& cmp;
  std::function<resolution(variable*)> resolve;
  std::function<bool(composite_expression*)> check_term;
  bool in_agent_rules;
};

bool logic_expression::check_evolution(variable_domains* obsvars, variable_domains* vars,
                                       std::string agent_name, agent_table* agents) {
  if (operand0->get_type() == TERM_ACTION) return check_action_test(agent_name, agents);
  auto resolve = [&](variable* v) {
    variable_domains* table = v->is_agent_name_null() ? vars : obsvars;
    resolution r;
    if (table != nullptr) {
      auto found = table->find(v->get_variable_name());
      if (found != table->end()) r.domain = found->second;
    }
    return r;
  };
  auto check_term = [&](composite_expression* t) { return t->check_var_and_value(obsvars, vars); };
  return comparison_check(this, resolve, check_term, true).run();
}

bool logic_expression::check_global_consistency(agent_variable_domains* vars) {
  auto resolve = [&](variable* v) {
    resolution r;
    if (v->is_agent_name_null()) return r;
    r.reported = true;
    auto agent = vars->find(v->get_agent_name());
    if (agent == vars->end()) {
      say("    undefined agent " + v->get_agent_name());
      return r;
    }
    auto found = agent->second.find(v->get_variable_name());
    if (found == agent->second.end()) {
      say(eight + "variable " + v->get_variable_name() + " is not defined in agent " + v->get_agent_name());
      return r;
    }
    r.reported = false;
    r.domain = found->second;
    return r;
  };
  auto check_term = [&](composite_expression* t) { return t->check_var_and_value(vars); };
  return comparison_check(this, resolve, check_term, false).run();
}
