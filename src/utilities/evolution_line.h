#pragma once
// One rule of an agent's evolution: assignments that take effect together, guarded by a
// condition over the current state and the actions chosen in the step.
#include <string>
#include <vector>

#include "dd/dd.h"

class assignment;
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

 private:
  std::vector<assignment*>* assignments;
  bool_expression* condition;
};
