// The model objects the TOVL parser's actions build.
#include "parser/model_building.h"

#include <iostream>

#include "parser/qorin_driver.h"
#include "utilities/model/assignment.h"
#include "utilities/model/basic_agent.h"
#include "utilities/common/bdd_utilities.h"
#include "utilities/model/table_searches.h"
#include "utilities/model/conditions.h"
#include "utilities/model/domains.h"
#include "utilities/model/evolution_line.h"
#include "utilities/model/globals.h"
#include "utilities/common/options.h"
#include "utilities/model/protocol_line.h"
#include "utilities/model/terms.h"

namespace {

void warn(const std::string &message) {
  // Warnings appear only while the "quiet" option is 0; errors elsewhere in this file are printed
  // whatever that option holds.
  if (options["quiet"] == 0) std::cout << message << "\n";
}

// Entry 0 of string_table serves as the Environment's name for the agent and for every variable or
// action qualified by it, so the table must hold an entry before any builder here runs.
std::string *environment_name() { return (*string_table)[0]; }

// Takes the name out of a scanner string and releases it.
std::string take(std::string *text) {
  // The string is moved out before the scanner's object is deleted, so the caller's pointer is
  // dangling once this returns.
  std::string value = std::move(*text);
  delete text;
  return value;
}

basic_agent *make_agent(std::string *name, local_observables *lobsvars, variable_list *obsvars,
                        variable_list *vars, bool_expression *redstates, name_set *actions,
                        protocol_lines *protocol, evolution_lines *evolution) {
  // Missing observables give a null map and a null vector to the agent. vars has no such check, so
  // it must never be null.
  auto *obs_map = obsvars ? obsvars->first : nullptr;
  auto *obs_vec = obsvars ? obsvars->second : nullptr;
  auto *agent = new basic_agent(name, lobsvars, obs_map, obs_vec, vars->first, vars->second, redstates,
                                actions, protocol, evolution);
  // Only the two pairs are freed; the map and vector inside them now belong to the agent.
  delete obsvars;
  delete vars;
  return agent;
}

// Every action and state atom is an equality leaf: the left term compared to the right with
// CMP_EQ.
bool_expression *leaf(expression *left, expression *right) {
  return new bool_expression(COND_LEAF, new logic_expression(CMP_EQ, left, right));
}

}  // namespace

void set_semantics(int smv) { options["smv"] = smv; }

std::string *intern_name(std::string *name) {
  // A new name is kept as given, and the table owns it. A repeat frees the scanner's copy and
  // returns the stored pointer, so every later use shares one string.
  const int found = search_string_table(name);
  if (found < 0) {
    string_table->push_back(name);
    return name;
  }
  delete name;
  return (*string_table)[found];
}

void add_environment(variable_list *obsvars, variable_list *vars, bool_expression *redstates,
                     name_set *actions, protocol_lines *protocol, evolution_lines *evolution) {
  // Sections left out become empty lists, so make_agent always receives both lists. This
  // Environment is appended after any agents already registered.
  basic_agent *environment =
      make_agent(environment_name(), nullptr, obsvars ? obsvars : new_variable_list(),
                 vars ? vars : new_variable_list(), redstates, actions, protocol, evolution);
  (*is_agents)["Environment"] = environment;
  agents->push_back(environment);
}

void add_empty_environment() {
  basic_agent *environment = make_agent(environment_name(), nullptr, new_variable_list(), new_variable_list(),
                                        nullptr, new name_set, new protocol_lines, new evolution_lines);
  (*is_agents)["Environment"] = environment;
  // Unlike add_environment, the default Environment goes to the front of agents.
  agents->insert(agents->begin(), environment);
}

basic_agent *new_agent(std::string *name, local_observables *lobsvars, variable_list *vars,
                       bool_expression *redstates, name_set *actions, protocol_lines *protocol,
                       evolution_lines *evolution) {
  // Ordinary agents never take observables; only the Environment passes an obsvars list to
  // make_agent.
  return make_agent(intern_name(name), lobsvars, nullptr, vars, redstates, actions, protocol, evolution);
}

void register_agent(basic_agent *agent, qorin_driver &driver) {
  // A null agent comes from an error already handled and is ignored.
  if (!agent) return;
  const std::string name = agent->get_name();
  if (is_agents->count(name)) {
    // Two agents of one name cannot both be addressed: the model is invalid.
    std::cout << "Error: agent " << name << " already exists." << std::endl;
    driver.error_flag = true;
    // The duplicate is freed, and the first agent of that name stays registered.
    delete agent;
    return;
  }
  (*is_agents)[name] = agent;
  agents->push_back(agent);
}

namespace {
// A name is entered in both the lookup map and the ordered vector. add_variable checks for a
// repeat first, because the map entry would be overwritten but the vector would gain a second
// entry.
void enter(variable_list *list, basictype *declared) {
  (*list->first)[declared->get_name()] = declared;
  list->second->push_back(declared);
}
}  // namespace

variable_list *new_variable_list(basictype *first) {
  auto *list = new variable_list(new std::map<std::string, basictype *>, new std::vector<basictype *>);
  if (first) enter(list, first);
  return list;
}

variable_list *add_variable(variable_list *list, basictype *declared, const yy::location &where,
                            qorin_driver &driver) {
  const std::string name = declared->get_name();
  if (list->first->count(name)) {
    // Two variables of one name cannot both be addressed: the model is invalid.
    driver.error(where, "variable " + name + " has already been defined");
    delete declared;
    return list;
  }
  enter(list, declared);
  return list;
}

basictype *new_boolean(std::string *name) { return new basictype(intern_name(name)); }

basictype *new_range(std::string *name, long long lower, long long upper, qorin_driver &driver) {
  // A bound that failed to parse frees the name without interning it. Other errors below keep the
  // interned name in the table.
  if (lower == failed_integer || upper == failed_integer) {
    delete name;
    return nullptr;
  }
  std::string *interned = intern_name(name);
  if (lower > upper) {
    // An empty range has no encoding: report it and reject the model.
    std::cout << "Error: the lower bound " << lower << " is greater than the upper bound " << upper
              << std::endl;
    driver.error_flag = true;
    return nullptr;
  }
  if (!rangedint::fits_in_int(static_cast<int>(lower), static_cast<int>(upper))) {
    // Its number of values would not fit in an int: no width, no codes.
    std::cout << "Error: the range " << lower << " .. " << upper << " of variable " << *interned
              << " has more than 2147483647 values" << std::endl;
    driver.error_flag = true;
    return nullptr;
  }
  return new rangedint(interned, static_cast<int>(lower), static_cast<int>(upper));
}

basictype *new_enumeration(std::string *name, name_set *values) {
  return new enumerate(intern_name(name), values);
}

name_set *new_name_set(std::string *name) { return new name_set{take(name)}; }

name_set *add_enum_value(name_set *values, std::string *value) {
  const std::string text = take(value);
  // The scanner string is taken, and so released, even when the set is null, so an error path does
  // not keep it.
  if (!values) return nullptr;
  // A repeated value leaves the set unchanged and only warns. For example, {a, b} plus b stays {a,
  // b}.
  if (!values->insert(text).second) warn("warning: " + text + " has been defined for the enum type.");
  return values;
}

name_set *add_action(name_set *actions, std::string *action, const char *warning) {
  const std::string text = take(action);
  if (!actions) return nullptr;
  if (!actions->insert(text).second) warn("warning: action " + text + warning);
  return actions;
}

local_observables *add_local_observable(local_observables *lobsvars, std::string *name) {
  if (!lobsvars) {
    delete name;
    return nullptr;
  }
  std::string *interned = intern_name(name);
  // A repeat warns, and then the new Environment-qualified variable replaces the earlier entry.
  if (lobsvars->count(*interned))
    warn("warning: local observable variable " + *interned + " has already been defined.");
  (*lobsvars)[*interned] = new variable(environment_name(), interned);
  return lobsvars;
}

protocol_line *new_protocol_line(bool_expression *condition, name_set *actions) {
  return new protocol_line(condition, actions);
}

// The Other line's condition is a default-constructed bool_expression.
protocol_line *new_other_line(name_set *actions) { return new protocol_line(new bool_expression(), actions); }

evolution_line *new_evolution_line(assignment_list *assignments, bool_expression *guard) {
  return new evolution_line(assignments, guard);
}

assignment_list *new_assignment(std::string *name, expression *value) {
  std::string *interned = intern_name(name);
  // The name is interned even when the value failed. The null result then makes join_assignments
  // and the lines built on it null too.
  return value ? new assignment_list{new assignment(interned, value)} : nullptr;
}

assignment_list *join_assignments(assignment_list *left, assignment_list *right) {
  if (!left || !right) return nullptr;
  // The right list's pointers move to the end of left, and only right's vector is freed. For
  // example, [a] joined with [b, c] gives [a, b, c].
  left->insert(left->end(), right->begin(), right->end());
  delete right;
  return left;
}

bool_expression *new_node(unsigned char op, bool_expression *left, bool_expression *right) {
  // COND_NOT reads only left, so right may be null for it and is ignored.
  if (!left || (op != COND_NOT && !right)) return nullptr;
  return op == COND_NOT ? new bool_expression(op, left) : new bool_expression(op, left, right);
}

bool_expression *new_comparison(unsigned char op, expression *left, expression *right) {
  if (!left || !right) return nullptr;
  return new bool_expression(COND_LEAF, new logic_expression(op, left, right));
}

bool_expression *own_action_atom(std::string *action) {
  return leaf(new laction(), new variable(intern_name(action)));
}

bool_expression *shared_action_atom(std::string *agent, std::string *action) {
  std::string *agent_name = intern_name(agent);
  auto *left = new laction(agent_name);
  auto *right = new variable(agent_name, intern_name(action));
  // Shared action atoms are interned. On a match, the two new terms are freed and the stored atom
  // is returned; the names are table-owned and are not freed.
  const int found = search_logic_expression_table(left, right);
  if (found >= 0) {
    delete left;
    delete right;
    return (*logic_expression_table)[found];
  }
  bool_expression *atom = leaf(left, right);
  logic_expression_table->push_back(atom);
  return atom;
}

bool_expression *agent_action_atom(std::string *agent, std::string *action) {
  std::string *agent_name = intern_name(agent);
  // Unlike shared_action_atom, this builds a new atom at every call.
  return leaf(new laction(agent_name), new variable(agent_name, intern_name(action)));
}

bool_expression *environment_action_atom(std::string *action) {
  return leaf(new laction(environment_name()), new variable(environment_name(), intern_name(action)));
}

bool_expression *state_atom(variable *left, expression *right) {
  if (!right) return nullptr;
  // On a match, right is freed unless it is a variable, which variable_table owns. left is never
  // freed here.
  const int found = search_logic_expression_table1(left, right);
  if (found >= 0) {
    if (right->get_type() != TERM_VARIABLE) delete right;
    return (*logic_expression_table1)[found];
  }
  bool_expression *atom = leaf(left, right);
  logic_expression_table1->push_back(atom);
  return atom;
}

void set_state_condition(bool_expression *&target, bool_expression *condition) { target = condition; }

expression *new_arithmetic(unsigned char op, expression *left, expression *right) {
  if (!left || !right) return nullptr;
  return new arithmetic_expression(op, left, right);
}

expression *new_bitwise(unsigned char op, expression *left, expression *right) {
  if (!left || (op != TERM_BITNOT && !right)) return nullptr;
  return new bit_expression(op, left, right);
}

expression *new_plain_variable(std::string *name) { return new variable(intern_name(name)); }

expression *environment_variable(std::string *name) { return qualified_variable(nullptr, name); }

variable *qualified_variable(std::string *agent, std::string *name) {
  // A null agent qualifies the name with the Environment's name, as environment_variable relies
  // on.
  std::string *agent_name = agent ? intern_name(agent) : environment_name();
  auto *built = new variable(agent_name, intern_name(name));
  const int found = search_variable_table(built);
  // Equal agent.name pairs yield one shared object; the duplicate just built is freed.
  if (found >= 0) {
    delete built;
    return (*variable_table)[found];
  }
  variable_table->push_back(built);
  return built;
}

expression *new_int(long long value) {
  // failed_integer becomes -1, so a reported parse error still leaves a term in place.
  return new int_value(value == failed_integer ? -1 : static_cast<int>(value));
}

expression *new_bool(bool value) { return new bool_value(value); }

expression *new_enum_constant(std::string *name) { return new enum_value(intern_name(name)); }

void release_condition(bool_expression *condition) {
  // Atoms held by the interning tables are shared by other conditions, so only unshared ones are
  // deleted.
  if (logic_tables_hold(condition)) return;
  delete condition;
}

void release_term(expression *term) {
  // Variables from variable_table may appear in other terms, so they are left to the table.
  if (variable_table_holds(term)) return;
  delete term;
}
