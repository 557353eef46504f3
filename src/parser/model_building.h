#pragma once
// What the TOVL parser's actions build: the model objects, the agents in the
// global tables, and the interned names, variables and atoms. Every builder
// that combines parts yields null when a part is missing (an error
// alternative stood in for it), and then builds nothing.
#include <climits>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "parser/location.h"
#include "parser/parser_values.h"

class qorin_driver;

// The value of an integer whose text failed to parse (its error was reported): no int has it.
constexpr long long failed_integer = LLONG_MIN;

using name_set = std::set<std::string>;
using local_observables = std::map<std::string, variable *>;
using protocol_lines = std::vector<protocol_line *>;
using evolution_lines = std::vector<evolution_line *>;
using assignment_list = std::vector<assignment *>;

// The Semantics line: 0 MultiAssignment, 1 SingleAssignment.
void set_semantics(int smv);

// The shared copy of a name (the scanner's string is released when one exists).
std::string *intern_name(std::string *name);

// Agents. A null variable list stands for a section left out.
void add_environment(variable_list *obsvars, variable_list *vars, bool_expression *redstates,
                     name_set *actions, protocol_lines *protocol, evolution_lines *evolution);
void add_empty_environment();
basic_agent *new_agent(std::string *name, local_observables *lobsvars, variable_list *vars,
                       bool_expression *redstates, name_set *actions, protocol_lines *protocol,
                       evolution_lines *evolution);
// Enters an agent into agents and is_agents; a repeated name is a model error.
void register_agent(basic_agent *agent, qorin_driver &driver);

// Declarations.
variable_list *new_variable_list(basictype *first = nullptr);
// A name declared twice in one list is reported at the second declaration, `where`, and makes
// the model invalid; the first declaration stays.
variable_list *add_variable(variable_list *list, basictype *declared, const yy::location &where,
                            qorin_driver &driver);
basictype *new_boolean(std::string *name);
// An inverted range, or one of more values than an int counts, is reported and makes the
// model invalid; a bound that failed to parse (already reported) makes no domain.
basictype *new_range(std::string *name, long long lower, long long upper, qorin_driver &driver);
basictype *new_enumeration(std::string *name, name_set *values);
name_set *new_name_set(std::string *name);
name_set *add_enum_value(name_set *values, std::string *value);
// Adds an action name; a repeated one is reported as "warning: action " name warning.
name_set *add_action(name_set *actions, std::string *action, const char *warning);
local_observables *add_local_observable(local_observables *lobsvars, std::string *name);

// Rules.
protocol_line *new_protocol_line(bool_expression *condition, name_set *actions);
protocol_line *new_other_line(name_set *actions);
evolution_line *new_evolution_line(assignment_list *assignments, bool_expression *guard);
assignment_list *new_assignment(std::string *name, expression *value);
assignment_list *join_assignments(assignment_list *left, assignment_list *right);

template <typename T>
std::vector<T *> *append(std::vector<T *> *list, T *item) {
  if (!list || !item) return nullptr;
  list->push_back(item);
  return list;
}

// Conditions.
bool_expression *new_node(unsigned char op, bool_expression *left, bool_expression *right = nullptr);
bool_expression *new_comparison(unsigned char op, expression *left, expression *right);
bool_expression *own_action_atom(std::string *action);
bool_expression *shared_action_atom(std::string *agent, std::string *action);
bool_expression *agent_action_atom(std::string *agent, std::string *action);
bool_expression *environment_action_atom(std::string *action);
// A state-condition atom "left = right", interned in logic_expression_table1.
bool_expression *state_atom(variable *left, expression *right);
void set_state_condition(bool_expression *&target, bool_expression *condition);

// Terms.
expression *new_arithmetic(unsigned char op, expression *left, expression *right);
expression *new_bitwise(unsigned char op, expression *left, expression *right);
expression *new_plain_variable(std::string *name);
expression *environment_variable(std::string *name);
// The interned variable agent.name; a null agent stands for the Environment.
variable *qualified_variable(std::string *agent, std::string *name);
// A failed integer stands as -1.
expression *new_int(long long value);
expression *new_bool(bool value);
expression *new_enum_constant(std::string *name);

// Release of values that error recovery discards; objects an interning table
// owns are left to the table.
void release_condition(bool_expression *condition);
void release_term(expression *term);
