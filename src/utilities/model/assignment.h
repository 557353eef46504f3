#pragma once
// One assignment of an evolution rule, x = value: the assigned state variable and the term that
// gives its next value.
#include <map>
#include <set>
#include <string>

#include "dd/dd.h"

class basictype;
class expression;
class variable;
struct bdd_parameters;

class assignment {
 public:
  // `var_name` is the interned name of the assigned variable; the value term is taken over
  // unless it is a variable term or an action reference (those are shared).
  assignment(std::string* var_name, expression* value);
  ~assignment();
  assignment(const assignment&) = delete;
  assignment& operator=(const assignment&) = delete;

  variable* get_var() const { return var; }
  expression* get_var_value() const { return var_value; }
  // "x = value".
  std::string to_string() const;
  // The same with the value as the model writes it (expression::to_written_string).
  std::string to_written_string() const;
  // Adds the names of the variables the value reads: y for x = y or x = y + 1.
  void collect_vars(std::set<std::string>* vars) const;

  // Type check. `env_vars`: the variables a name qualified with "Environment" may name;
  // `agent_vars`: those the agent assigns and reads by plain name. Binds the domains of the
  // variable terms and turns a name that is a value of an enumeration x into that value.
  // Prints one message per fault on standard output and returns false.
  bool check_var_and_value(std::map<std::string, basictype*>* env_vars,
                           std::map<std::string, basictype*>* agent_vars);

  // `base` and the constraint that the next-state bits of x hold the value computed over the
  // current-state bits. Where the value lies outside x's range no next state satisfies it, so
  // the transition is dropped.
  BDD encode_bdd(bdd_parameters* params, BDD base) const;
  // The current states in which the value leaves the range of a bounded-integer x.
  BDD encode_bdd_overflow(bdd_parameters* params) const;

 private:
  BDD next_state_constraint(bdd_parameters* params) const;
  BDD integer_constraint(bdd_parameters* params) const;
  BDD enumeration_constraint(bdd_parameters* params) const;
  // The value of the term as an ADD over the current-state bits (bounded-integer and
  // enumeration variables, arithmetic terms).
  ADD value_add(bdd_parameters* params) const;
  void warn_about_range(bdd_parameters* params) const;
  bool check_integer_value() const;
  bool check_enumeration_value();

  variable* var;
  expression* var_value;
};
