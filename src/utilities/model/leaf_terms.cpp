// Leaf terms: variables and constants.
#include "utilities/model/terms.h"

#include <iostream>

#include "utilities/common/options.h"
#include "utilities/common/stop.h"

// The base answers of terms that are not Boolean-valued or have no value.

std::string expression::to_string() { return ""; }

// Any term without its own value counts as the constant 0 in arithmetic, which matches how Boolean
// and enumeration variables are read as 0 elsewhere.
ADD expression::build_ADD_tree(Cudd* manager, std::vector<ADD>*, std::map<std::string, ADD>*) {
  return manager->addZero();
}

// Both encodings are the empty set, so a term with no truth value makes a formula over it hold
// nowhere, whether it is read as true or as false.
BDD expression::encode_BDD_true(Cudd* manager, std::vector<BDD>*) { return manager->bddZero(); }

BDD expression::encode_BDD_false(Cudd* manager, std::vector<BDD>*) { return manager->bddZero(); }

// Only the type code is compared here; subclasses that carry a payload override this to compare it
// too.
bool expression::equal_to(expression* other) { return type == other->get_type(); }

// Variables.

variable::variable(std::string* name) : variable(nullptr, name, nullptr) {}

variable::variable(std::string* agent_name, std::string* name) : variable(agent_name, name, nullptr) {}

// var_type may be null at construction and is filled in later by set_var_type.
variable::variable(std::string* agent_name, std::string* name, basictype* var_type)
    : expression(TERM_VARIABLE), agent_name(agent_name), variable_name(name), var_type(var_type) {}

std::string variable::to_string() {
  // Goes through get_variable_name, so a variable without a name stops the run instead of
  // printing.
  return agent_name == nullptr ? get_variable_name() : *agent_name + "." + get_variable_name();
}

ADD variable::build_ADD_tree(Cudd* manager, std::vector<ADD>* add_vars,
                             std::map<std::string, ADD>* add_cache) {
  // An unresolved type yields 0, with a warning unless the "quiet" option is set.
  if (var_type == nullptr) {
    if (options["quiet"] == 0) std::cout << "Warning: var_type in " << to_string() << " is NULL" << std::endl;
    return manager->addZero();
  }
  // Only bounded integers take their value ADD from the domain; Boolean and enumeration variables
  // fall through to 0.
  if (var_type->get_type() == DOMAIN_RANGEDINT) return var_type->build_ADD_tree(manager, add_vars, add_cache);
  return manager->addZero();
}

// A Boolean variable is the single bit at its domain's first index; any other variable is true
// nowhere.
BDD variable::encode_BDD_true(Cudd* manager, std::vector<BDD>* vars) {
  if (var_type->get_type() != DOMAIN_BOOL) return manager->bddZero();
  return (*vars)[var_type->get_index_begin()];
}

// The complement of the same bit, so for Boolean variables the true and false encodings split the
// states between them.
BDD variable::encode_BDD_false(Cudd* manager, std::vector<BDD>* vars) {
  if (var_type->get_type() != DOMAIN_BOOL) return manager->bddZero();
  return !(*vars)[var_type->get_index_begin()];
}

// Two optional names are equal when both are absent or both present and equal.
static bool same_optional_name(const std::string* a, const std::string* b) {
  // Two absent names are equal, but an absent name never equals a present one.
  if (a == nullptr || b == nullptr) return a == b;
  return *a == *b;
}

bool variable::equal_to(expression* other) {
  // The cast relies on the type code check that comes before it; a term of another type is simply
  // unequal.
  return other->get_type() == TERM_VARIABLE && equal_to(static_cast<variable*>(other));
}

bool variable::equal_to(variable* other) {
  // Only the agent and variable names are compared, not var_type.
  return same_optional_name(agent_name, other->agent_name) &&
         same_optional_name(variable_name, other->variable_name);
}

std::string variable::get_variable_name() {
  // A null name stops the run with a message instead of being dereferenced.
  if (variable_name == nullptr) stop_with_message("error: the name of the given variable is undefined!");
  return *variable_name;
}

std::string variable::get_agent_name() {
  if (agent_name == nullptr) stop_with_message("error: the agent name of the given variable is undefined!");
  return *agent_name;
}

void variable::set_var_type(basictype* t) {
  // The first type set wins, and later calls leave it unchanged.
  if (var_type == nullptr) var_type = t;
}

// Constants.

std::string bool_value::to_string() { return value ? "true" : "false"; }

ADD bool_value::build_ADD_tree(Cudd* manager, std::vector<ADD>*, std::map<std::string, ADD>*) {
  return value ? manager->addOne() : manager->addZero();
}

BDD bool_value::encode_BDD_true(Cudd* manager, std::vector<BDD>*) {
  return value ? manager->bddOne() : manager->bddZero();
}

BDD bool_value::encode_BDD_false(Cudd* manager, std::vector<BDD>*) {
  // The complement of encode_BDD_true: the whole space for false, empty for true.
  return value ? manager->bddZero() : manager->bddOne();
}

bool bool_value::equal_to(expression* other) {
  return other->get_type() == TERM_BOOL && static_cast<bool_value*>(other)->value == value;
}

std::string int_value::to_string() { return std::to_string(value); }

ADD int_value::build_ADD_tree(Cudd* manager, std::vector<ADD>*, std::map<std::string, ADD>*) {
  // The integer becomes a constant leaf, so it counts in sums and comparisons of value ADDs.
  return manager->constant(value);
}

// An integer constant has no truth value, so both encodings are empty.
BDD int_value::encode_BDD_true(Cudd* manager, std::vector<BDD>*) { return manager->bddZero(); }

BDD int_value::encode_BDD_false(Cudd* manager, std::vector<BDD>*) { return manager->bddZero(); }

bool int_value::equal_to(expression* other) {
  return other->get_type() == TERM_INT && static_cast<int_value*>(other)->value == value;
}

std::string enum_value::to_string() { return get_value(); }

ADD enum_value::build_ADD_tree(Cudd* manager, std::vector<ADD>*, std::map<std::string, ADD>*) {
  return manager->addZero();
}

BDD enum_value::encode_BDD_true(Cudd* manager, std::vector<BDD>*) { return manager->bddZero(); }

BDD enum_value::encode_BDD_false(Cudd* manager, std::vector<BDD>*) { return manager->bddZero(); }

bool enum_value::equal_to(expression* other) {
  // Values are compared by name through get_value, which stops the run when either name is
  // unknown.
  return other->get_type() == TERM_ENUM && static_cast<enum_value*>(other)->get_value() == get_value();
}

std::string enum_value::get_value() {
  if (value == nullptr) stop_with_message("enum value is unknown!");
  return *value;
}

// Action references.

laction::laction() : laction(nullptr, nullptr) {}

laction::laction(std::string* agent_name) : laction(agent_name, nullptr) {}

laction::laction(std::string* agent_name, basic_agent* agent)
    : expression(TERM_ACTION), agent_name(agent_name), agent(agent) {}

// Without an agent name, the text is the bare keyword.
std::string laction::to_string() { return agent_name == nullptr ? "Action" : *agent_name + ".Action"; }

ADD laction::build_ADD_tree(Cudd* manager, std::vector<ADD>*, std::map<std::string, ADD>*) {
  return manager->addZero();
}

BDD laction::encode_BDD_true(Cudd* manager, std::vector<BDD>*) { return manager->bddZero(); }

BDD laction::encode_BDD_false(Cudd* manager, std::vector<BDD>*) { return manager->bddZero(); }

bool laction::equal_to(expression* other) {
  return other->get_type() == TERM_ACTION && equal_to(static_cast<laction*>(other));
}

// Only agent names are compared; the bound agent pointer plays no part in equality.
bool laction::equal_to(laction* other) { return same_optional_name(agent_name, other->agent_name); }

std::string laction::get_agent_name() {
  if (agent_name == nullptr) stop_with_message("agent name in laction is unknown!");
  return *agent_name;
}

void laction::set_agent(basic_agent* a) {
  // Like set_var_type, the first agent bound stays, and later calls have no effect.
  if (agent == nullptr) agent = a;
}
