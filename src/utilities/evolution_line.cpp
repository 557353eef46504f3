/*
 * Encodes one evolution rule into decision diagrams and checks it. The assignments' constraints
 * are conjoined onto a constant-true base, and the guard is encoded flat over the current and
 * action bits. The overflow set joins every assignment's out-of-range states and keeps only those
 * where the guard holds.
 */
#include "utilities/evolution_line.h"

#include <iostream>
#include <set>

#include "utilities/assignment.h"
#include "utilities/bdd_parameters.h"
#include "utilities/bdd_utilities.h"
#include "utilities/conditions.h"

evolution_line::evolution_line(std::vector<assignment*>* assignments, bool_expression* condition)
    : assignments(assignments), condition(condition) {}

// The guard is deleted when its operator code is nonzero or the interning table does not hold it.
evolution_line::~evolution_line() {
  // A leaf guard may be an Action atom shared by several rules through the interning table.
  if (condition != nullptr &&
      (condition->get_op() != 0 || search_logic_expression_table(condition) == -1))
    delete condition;
  if (assignments != nullptr) {
    for (assignment* a : *assignments) delete a;
    delete assignments;
  }
}

BDD evolution_line::encode_bdd_assignements(bdd_parameters* params) const {
  BDD result = params->manager->bddOne();
  // Each assignment conjoins its next-state constraint onto the running result; with no
  // assignments every next bit stays free.
  for (assignment* a : *assignments) result = a->encode_bdd(params, result);
  return result;
}

BDD evolution_line::encode_bdd_condition(bdd_parameters* params) const {
  return condition->encode_bdd_flat(params, params->manager->bddOne());
}

BDD evolution_line::encode_bdd_overflow(bdd_parameters* params) const {
  BDD overflow = params->manager->bddZero();
  // Any one assignment's overflow is enough; the guard is encoded once, after the loop.
  for (assignment* a : *assignments) overflow |= a->encode_bdd_overflow(params);
  return overflow & encode_bdd_condition(params);
}

bool evolution_line::check_double_assignment() const {
  std::set<std::string> seen, twice;
  for (assignment* a : *assignments) {
    std::string name = a->get_var()->get_variable_name();
    // Being a set, `twice` reports a variable assigned three times only once.
    if (!seen.insert(name).second) twice.insert(name);
  }
  for (const std::string& name : twice)
    std::cout << "      error: variable " << name << " is assigned twice or more" << std::endl;
  return !twice.empty();
}

std::string evolution_line::to_string() const {
  std::string text;
  // With two assignments the text reads "a and b " followed by " if ", so two spaces come before
  // "if".
  for (size_t i = 0; i < assignments->size(); ++i)
    text += (*assignments)[i]->to_string() + (i + 1 < assignments->size() ? " and " : " ");
  return text + " if " + condition->to_string();
}
