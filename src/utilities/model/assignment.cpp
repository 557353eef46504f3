// One assignment of an evolution rule.
#include "utilities/model/assignment.h"

#include <iostream>
#include <optional>

#include "utilities/common/bdd_parameters.h"
#include "utilities/common/bdd_utilities.h"
#include "utilities/common/options.h"
#include "utilities/model/comparison_costs.h"
#include "utilities/model/conditions.h"
#include "utilities/model/integer_bits.h"
#include "utilities/model/integer_splitting.h"
#include "utilities/model/linear_relations.h"
#include "utilities/model/term_budget.h"
#include "utilities/model/terms.h"

namespace {

basictype* lookup(std::map<std::string, basictype*>* table, const std::string& name) {
  if (table == nullptr) return nullptr;
  auto found = table->find(name);
  return found == table->end() ? nullptr : found->second;
}

// The domain a value variable names: a plain name among the agent's variables, an
// "Environment"-qualified one among the environment's; any other qualifier names nothing.
basictype* resolve(variable* y, std::map<std::string, basictype*>* env_vars,
                   std::map<std::string, basictype*>* agent_vars) {
  if (y->is_agent_name_null()) return lookup(agent_vars, y->get_variable_name());
  if (y->get_agent_name() == "Environment") return lookup(env_vars, y->get_variable_name());
  return nullptr;
}

bool fail(const std::string& message) {
  std::cout << "        " << message << std::endl;
  return false;
}
}  // namespace

assignment::assignment(std::string* var_name, expression* value)
    : var(new variable(var_name)), var_value(value) {}

assignment::~assignment() {
  delete var;
  // Variable terms and action references are shared.
  if (var_value != nullptr && var_value->get_type() != TERM_VARIABLE && var_value->get_type() != TERM_ACTION)
    delete var_value;
}

std::string assignment::to_string() const { return var->to_string() + " = " + var_value->to_string(); }

std::string assignment::to_written_string() const {
  return var->to_string() + " = " + var_value->to_written_string();
}

void assignment::collect_vars(std::set<std::string>* vars) const {
  const unsigned char code = var_value->get_type();
  if (code == TERM_VARIABLE) vars->insert(static_cast<variable*>(var_value)->get_variable_name());
  if (is_arithmetic_term(code) || is_bitwise_term(code))
    static_cast<composite_expression*>(var_value)->collect_vars(vars);
}

// ---- type check ----

bool assignment::check_var_and_value(std::map<std::string, basictype*>* env_vars,
                                     std::map<std::string, basictype*>* agent_vars) {
  const std::string x = var->get_variable_name();
  basictype* x_domain = lookup(agent_vars, x);
  if (x_domain == nullptr) return fail("variable " + x + " is not defined.");
  var->set_var_type(x_domain);
  const int T = x_domain->get_type();

  const int kind = var_value->get_type();
  int t = kind;
  if (kind == TERM_VARIABLE) {
    auto* y = static_cast<variable*>(var_value);
    if (basictype* y_domain = resolve(y, env_vars, agent_vars)) {
      y->set_var_type(y_domain);
      t = y_domain->get_type();
    }
  } else if (is_bitwise_term(kind) &&
             !static_cast<bit_expression*>(var_value)->check_var_and_value(env_vars, agent_vars)) {
    return false;
  }

  // A bitwise term gives no integer value: assigned to a bounded integer it would leave the
  // variable unconstrained, so it is refused like any other value of the wrong kind.
  const bool wrong_type =
      (T != t && t < TERM_PLUS && !(T == DOMAIN_ENUM && t == 0)) || (T == DOMAIN_ENUM && t >= TERM_PLUS) ||
      (T == DOMAIN_BOOL && is_arithmetic_term(t)) || (T == DOMAIN_RANGEDINT && is_bitwise_term(t));
  if (wrong_type) return fail("variable " + x + " has a wrong typed value.");

  switch (T) {
    case DOMAIN_RANGEDINT:
      if (is_arithmetic_term(kind))
        return static_cast<arithmetic_expression*>(var_value)->check_var_and_value(env_vars, agent_vars);
      return check_integer_value();
    case DOMAIN_ENUM:
      return check_enumeration_value();
    default:
      return true;
  }
}

// x is a bounded integer; the value is an integer constant or a bounded-integer variable.
bool assignment::check_integer_value() const {
  auto* x_domain = static_cast<rangedint*>(var->get_var_type());
  const std::string x = var->get_variable_name();
  if (var_value->get_type() == TERM_INT) {
    if (x_domain->is_valid_value(static_cast<int_value*>(var_value)->get_value())) return true;
    return fail("variable " + x + " has a wrong integer value.");
  }
  auto* y = static_cast<variable*>(var_value);
  auto* y_domain = static_cast<rangedint*>(y->get_var_type());
  if (x_domain->get_upperbound() < y_domain->get_lowerbound() ||
      y_domain->get_upperbound() < x_domain->get_lowerbound())
    return fail("variable " + y->get_variable_name() + " cannot be assignment to variable " + x + ".");
  return true;
}

// x is an enumeration; the value is a name, an enumeration variable or (when the check runs a
// second time) the enumeration constant the first run made of a name.
bool assignment::check_enumeration_value() {
  auto* x_domain = static_cast<enumerate*>(var->get_var_type());
  const std::string x = var->get_variable_name();
  if (var_value->get_type() == TERM_ENUM) {
    const std::string value = static_cast<enum_value*>(var_value)->get_value();
    if (x_domain->is_valid_value(value)) return true;
    return fail("variable " + x + " has a wrong enum value '" + value + "'.");
  }
  auto* y = static_cast<variable*>(var_value);
  auto* y_domain = static_cast<enumerate*>(y->get_var_type());
  if (y_domain == nullptr) {
    // Only a plain name can stand for a value; a qualified name that names no variable cannot.
    const std::string name = y->get_variable_name();
    if (y->is_agent_name_null() && x_domain->is_valid_value(name)) {
      var_value = new enum_value(new std::string(name));  // the shared term y stays alive
      return true;
    }
    return fail("variable " + x + " has a wrong enum value '" + y->to_string() + "'.");
  }
  const auto* x_values = x_domain->get_enumvalue();
  const auto* y_values = y_domain->get_enumvalue();
  bool same = x_values->size() == y_values->size();
  for (auto it = x_values->begin(); same && it != x_values->end(); ++it) same = y_values->count(*it) != 0;
  if (same) return true;
  return fail(x + " and " + y->get_variable_name() + " do not have the same enumerate type.");
}

// ---- next-state constraint ----

BDD assignment::encode_bdd(bdd_parameters* params, BDD base) const {
  return base & next_state_constraint(params);
}

BDD assignment::next_state_constraint(bdd_parameters* params) const {
  basictype* x_domain = var->get_var_type();
  if (x_domain->get_type() == DOMAIN_RANGEDINT) return integer_constraint(params);
  if (x_domain->get_type() == DOMAIN_ENUM) return enumeration_constraint(params);

  Cudd& mgr = *params->manager;
  const std::vector<BDD>& C = *params->state_vars;
  const BDD& next = (*params->next_state_vars)[x_domain->get_index_begin()];
  switch (var_value->get_type()) {
    case TERM_BOOL:
      return static_cast<bool_value*>(var_value)->get_value() ? next : !next;
    case TERM_VARIABLE: {
      const BDD& y = C[static_cast<variable*>(var_value)->get_var_type()->get_index_begin()];
      return ((!next) | y) & (next | (!y));
    }
    default: {  // a bitwise term
      BDD when_true = var_value->encode_BDD_true(&mgr, params->state_vars);
      BDD when_false = var_value->encode_BDD_false(&mgr, params->state_vars);
      return ((!next) | when_true) & (next | when_false);
    }
  }
}

namespace {
// x's value ADD over the next-state bits.
ADD next_value_add(basictype* domain, bdd_parameters* params) {
  return domain->build_ADD_tree(params->manager, params->state_add_vars, params->add_cache)
      .SwapVariables(*params->state_add_vars, *params->next_state_add_vars);
}
}  // namespace

ADD assignment::value_add(bdd_parameters* params) const {
  if (var_value->get_type() == TERM_VARIABLE)
    return static_cast<variable*>(var_value)->get_var_type()->build_ADD_tree(
        params->manager, params->state_add_vars, params->add_cache);
  return var_value->build_ADD_tree(params->manager, params->state_add_vars, params->add_cache);
}

// x's next value is written in its valid code: a value with two codes takes the one whose free
// bit is 0, so that every value stays one state.
BDD assignment::integer_constraint(bdd_parameters* params) const {
  auto* x_domain = static_cast<rangedint*>(var->get_var_type());
  const std::vector<BDD>& N = *params->next_state_vars;
  const BDD valid = x_domain->build_all_BDDs(params->manager, params->next_state_vars);
  if (var_value->get_type() == TERM_INT) {
    // Position p of the pattern is bit b + p: 1 set, -1 clear, 0 free (left to `valid`).
    auto pattern = x_domain->get_value_index(static_cast<int_value*>(var_value)->get_value());
    BDD cube = valid;
    const int b = x_domain->get_index_begin();
    for (int p = static_cast<int>(pattern->size()) - 1; p >= 0; --p) {
      if ((*pattern)[p] == 1) cube &= N[b + p];
      if ((*pattern)[p] == -1) cube &= !N[b + p];
    }
    return cube;
  }
  const auto what = [this] { return "the assignment " + to_written_string(); };
  NodeBudget budget = term_budget(what);
  warn_about_range(params);
  if (comparison_nodes_at_least(*params->manager, CMP_EQ, var, N, var_value, *params->state_vars) >
      comparison_node_limit)
    refuse_as_too_large(what);
  if (const std::optional<BDD> same =
          linear_relation(params->manager, CMP_EQ, var, N, var_value, *params->state_vars, what))
    return valid & *same;
  // Over the bits, or by splitting the values where the bits would multiply variables; terms
  // that neither covers keep their value ADDs.
  const auto by_bits = [&]() -> std::optional<BDD> {
    const std::optional<bit_quotient> value = term_value(params->manager, var_value, *params->state_vars);
    if (!value) return std::nullopt;
    const bit_quotient next{variable_value(params->manager, x_domain, N), std::nullopt};
    return compare_values(params->manager, CMP_EQ, next, *value, budget);
  };
  const auto by_splitting = [&] {
    return split_assignment(params->manager, x_domain, N, var_value, *params->state_vars, budget);
  };
  const bool split_first = multiplies_variables(var, var_value);
  std::optional<BDD> same = split_first ? by_splitting() : by_bits();
  if (!same) same = split_first ? by_bits() : by_splitting();
  if (same) return valid & *same;
  return valid & addEQ(params->manager, next_value_add(x_domain, params), value_add(params)).BddThreshold(1);
}

BDD assignment::enumeration_constraint(bdd_parameters* params) const {
  auto* x_domain = static_cast<enumerate*>(var->get_var_type());
  if (var_value->get_type() == TERM_ENUM) {
    const std::vector<bool>* code =
        x_domain->get_value_index(static_cast<enum_value*>(var_value)->get_value());
    const std::vector<BDD>& N = *params->next_state_vars;
    BDD cube = params->manager->bddOne();
    const int b = x_domain->get_index_begin();
    for (int p = static_cast<int>(code->size()) - 1; p >= 0; --p) cube &= (*code)[p] ? N[b + p] : !N[b + p];
    return cube;
  }
  // Both ADDs hold the position of the value in its own sorted set: equal sets agree on values.
  return addEQ(params->manager, next_value_add(x_domain, params), value_add(params)).BddThreshold(1);
}

// ---- range warnings and overflow ----

void assignment::warn_about_range(bdd_parameters* params) const {
  if (options["quiet"] != 0 || options["verbosity"] <= 5) return;
  auto* x_domain = static_cast<rangedint*>(var->get_var_type());
  const int lo = x_domain->get_lowerbound(), hi = x_domain->get_upperbound();
  bool above, below;
  const char* less_text;
  if (var_value->get_type() == TERM_VARIABLE) {
    auto* y_domain = static_cast<rangedint*>(static_cast<variable*>(var_value)->get_var_type());
    above = y_domain->get_upperbound() > hi;
    below = y_domain->get_lowerbound() < lo;
    less_text = "  might be less than the lowerbound of ";
  } else {
    Cudd& mgr = *params->manager;
    const ADD value = value_add(params);
    above = !addGT(&mgr, value, mgr.constant(hi)).IsZero();
    below = !addLT(&mgr, value, mgr.constant(lo)).IsZero();
    less_text = " might be less than the lowerbound of ";
  }
  const std::string tail = "\"" + var->get_variable_name() + "\" in assignment " + to_string();
  const std::string head = "Warning: \"" + var_value->to_string() + "\"";
  if (above) std::cout << head << " might be greater than the upperbound of " << tail << std::endl;
  if (below) std::cout << head << less_text << tail << std::endl;
}

BDD assignment::encode_bdd_overflow(bdd_parameters* params) const {
  Cudd& mgr = *params->manager;
  const int kind = var_value->get_type();
  basictype* x_domain = var->get_var_type();
  if (x_domain->get_type() != DOMAIN_RANGEDINT || !(kind == TERM_VARIABLE || is_arithmetic_term(kind)))
    return mgr.bddZero();
  auto* range = static_cast<rangedint*>(x_domain);
  ADD value = value_add(params);
  return addGT(&mgr, value, mgr.constant(range->get_upperbound())).BddThreshold(1) |
         addLT(&mgr, value, mgr.constant(range->get_lowerbound())).BddThreshold(1);
}
