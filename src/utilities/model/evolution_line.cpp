// One rule of an agent's evolution.
#include "utilities/model/evolution_line.h"

#include <iostream>
#include <functional>
#include <set>

#include "utilities/model/assignment.h"
#include "utilities/common/bdd_parameters.h"
#include "utilities/common/bdd_utilities.h"
#include "utilities/model/table_searches.h"
#include "utilities/model/conditions.h"
#include "utilities/model/domains.h"
#include "utilities/model/terms.h"

// A line built here has owns_parts true, so it owns its assignment list, the assignments in it
// and, except as the destructor notes, its guard.
evolution_line::evolution_line(std::vector<assignment*>* assignments, bool_expression* condition)
    : assignments(assignments), condition(condition) {}

// owns_parts is false, so the destructor frees only the list vector and keeps the assignments and
// the guard.
evolution_line::evolution_line(std::vector<assignment*>* assignments, bool_expression* condition,
                               shared_parts)
    : assignments(assignments), condition(condition), owns_parts(false) {}

evolution_line::~evolution_line() {
  // The assignments and guard of a non-owning line are also held by other lines, so only its own
  // vector is released.
  if (!owns_parts) {
    delete assignments;
    return;
  }
  // A leaf guard may be an Action atom shared by several rules through the interning table.
  if (condition != nullptr && (condition->get_op() != 0 || search_logic_expression_table(condition) == -1))
    delete condition;
  if (assignments != nullptr) {
    for (assignment* a : *assignments) delete a;
    delete assignments;
  }
}

BDD evolution_line::encode_bdd_assignements(bdd_parameters* params) const {
  BDD result = params->manager->bddOne();
  // Each assignment conjoins its constraint onto the running result, which starts as true.
  for (assignment* a : *assignments) result = a->encode_bdd(params, result);
  return result;
}

BDD evolution_line::encode_bdd_condition(bdd_parameters* params) const {
  return condition->encode_bdd_flat(params, params->manager->bddOne());
}

BDD evolution_line::encode_bdd_overflow(bdd_parameters* params) const {
  BDD overflow = params->manager->bddZero();
  // An overflow in any one assignment counts, but only in states where the guard holds, hence the
  // final conjunction.
  for (assignment* a : *assignments) overflow |= a->encode_bdd_overflow(params);
  return overflow & encode_bdd_condition(params);
}

bool evolution_line::check_double_assignment() const {
  std::set<std::string> seen, twice;
  for (assignment* a : *assignments) {
    std::string name = a->get_var()->get_variable_name();
    // A name seen a second time goes into twice; because twice is a set, each name is reported
    // once however often it repeats.
    if (!seen.insert(name).second) twice.insert(name);
  }
  for (const std::string& name : twice)
    std::cout << "      error: variable " << name << " is assigned twice or more" << std::endl;
  return !twice.empty();
}

std::string evolution_line::to_string() const {
  std::string text;
  // Assignments are joined by " and "; the last is followed by a space, so " if " comes after two
  // spaces, and with no assignments the text begins with " if ".
  for (size_t i = 0; i < assignments->size(); ++i)
    text += (*assignments)[i]->to_string() + (i + 1 < assignments->size() ? " and " : " ");
  return text + " if " + condition->to_string();
}

namespace {
// The constants of a domain's values, in value order.
std::vector<std::function<expression*()>> value_constants(basictype* domain) {
  std::vector<std::function<expression*()>> values;
  // Each entry builds a fresh constant on every call, so each use below gets its own expression
  // object; int ranges give every integer from lower to upper bound inclusive, and any other
  // non-enumeration domain gives false then true.
  switch (domain->get_type()) {
    case DOMAIN_RANGEDINT: {
      auto* range = static_cast<rangedint*>(domain);
      for (int v = range->get_lowerbound(); v <= range->get_upperbound(); ++v)
        values.push_back([v] { return new int_value(v); });
      break;
    }
    case DOMAIN_ENUM:
      for (const std::string& v : *static_cast<enumerate*>(domain)->get_enumvalue())
        values.push_back([v] { return new enum_value(new std::string(v)); });
      break;
    default:
      for (bool v : {false, true}) values.push_back([v] { return new bool_value(v); });
  }
  return values;
}
}  // namespace

std::vector<evolution_line*>* evolution_line::extend_to_all_variables(
    std::map<std::string, basictype*>* variables) {
  std::set<std::string> assigned;
  for (assignment* a : *assignments) assigned.insert(a->get_var()->get_variable_name());
  // Starts with this line alone; each variable that is not assigned multiplies the current lines
  // by its number of values.
  auto* lines = new std::vector<evolution_line*>{this};
  for (const auto& [name, domain] : *variables) {
    if (assigned.count(name) != 0) continue;
    auto* var_name = new std::string(name);
    // One term per variable, shared by every equality test of that variable built below.
    auto* term = new variable(nullptr, var_name, domain);
    auto* expanded = new std::vector<evolution_line*>;
    for (evolution_line* line : *lines) {
      for (const auto& constant : value_constants(domain)) {
        auto* keep = new assignment(var_name, constant());
        keep->get_var()->set_var_type(domain);
        // The copy holds the same assignment pointers as line's list, with the new keep assignment
        // added at the end.
        auto* list = new std::vector<assignment*>(*line->assignments);
        list->push_back(keep);
        auto* test = new bool_expression(COND_LEAF, new logic_expression(CMP_EQ, term, constant()));
        expanded->push_back(
            new evolution_line(list, new bool_expression(COND_AND, line->condition, test), shared_parts{}));
      }
    }
    // The previous round's lines are freed now that expanded holds their extensions; in the first
    // round lines holds only this, which is kept. Views release only their own lists, so the
    // shared parts live on in expanded.
    for (evolution_line* line : *lines)
      if (line != this) delete line;  // a view: it releases only its own list
    delete lines;
    lines = expanded;
  }
  // The caller receives the vector; each line in it other than this was allocated here.
  return lines;
}
