#pragma once
// One rule of an agent's evolution: assignments that take effect together, guarded by a
// condition over the current state and the actions chosen in the step.
#include <map>
#include <string>
#include <vector>

#include "dd/dd.h"

class assignment;
class basictype;
class bool_expression;
struct bdd_parameters;

class evolution_line {
 public:
  // Takes over both, except a guard that is a leaf shared through `logic_expression_table`.
  evolution_line(std::vector<assignment*>* assignments, bool_expression* condition);
  ~evolution_line();
  evolution_line(const evolution_line&) = delete;
  evolution_line& operator=(const evolution_line&) = delete;

  std::vector<assignment*>* get_assignments() const { return assignments; }
  bool_expression* get_condition() const { return condition; }

  // The conjunction of the assignments' next-state constraints; other bits stay free.
  BDD encode_bdd_assignements(bdd_parameters* params) const;
  // The guard over the current-state bits (and action bits for action tests).
  BDD encode_bdd_condition(bdd_parameters* params) const;
  // The enabled current states in which some assigned value leaves its variable's range.
  BDD encode_bdd_overflow(bdd_parameters* params) const;
  // Reports every variable assigned more than once; true when there is one.
  bool check_double_assignment() const;
  std::string to_string() const;

  // Lines that spell out, value by value, that the variables of `variables` this line does not
  // assign keep their values: one line per combination of their values, in name order and
  // value order (false before true, integers upwards, enumeration values sorted). The new lines
  // share assignments and conditions with this line and with one another, so they release only
  // their own assignment lists. With nothing to spell out the result holds this line itself.
  std::vector<evolution_line*>* extend_to_all_variables(std::map<std::string, basictype*>* variables);

 private:
  // A line made by the expansion: it shares its parts with the lines it was made from.
  struct shared_parts {};
  evolution_line(std::vector<assignment*>* assignments, bool_expression* condition, shared_parts);

  std::vector<assignment*>* assignments;
  bool_expression* condition;
  bool owns_parts = true;
};
