// Conditions: trees of Boolean operators over comparisons.
#include "utilities/model/conditions.h"

#include "utilities/common/bdd_parameters.h"
#include "utilities/common/stop.h"

std::string atomic_proposition::get_proposition() {
  if (proposition == nullptr) stop_with_message("atomic proposition is unknown!");
  return *proposition;
}

bool_expression::~bool_expression() {
  if (op != COND_AND && op != COND_OR && op != COND_NOT) return;
  for (Object* operand : {operand0, operand1}) {
    auto* node = static_cast<bool_expression*>(operand);
    if (node != nullptr && node->op != COND_LEAF) delete node;
  }
}

Object* bool_expression::get_operand(unsigned char i) {
  std::string prefix = "error: bool operand " + std::to_string(i);
  if (i >= 2 || (i == 1 && (op == COND_LEAF || op == COND_NOT)))
    stop_with_message(prefix + " does not exist!");
  Object* operand = i == 0 ? operand0 : operand1;
  if (operand == nullptr) stop_with_message(prefix + " is undefined!");
  return operand;
}

bool bool_expression::equal_to(bool_expression* other) {
  if (op != other->op) return false;
  switch (op) {
    case COND_LEAF:
      return comparison()->equal_to(other->comparison());
    case COND_AND:
    case COND_OR:
      return child(0)->equal_to(other->child(0)) && child(1)->equal_to(other->child(1));
    case COND_NOT:
      return child(0)->equal_to(other->child(0));
    case COND_OTHER:
    case COND_TRUE:
    case COND_FALSE:
      return true;
    default:
      return false;
  }
}

bool bool_expression::equal_to(expression* left, expression* right) {
  return op == COND_LEAF && comparison()->equal_to(left, right);
}

std::string bool_expression::to_string() {
  switch (op) {
    case COND_LEAF:
      return operand0->to_string();
    case COND_AND:
      return operand0->to_string() + " and " + operand1->to_string();
    case COND_OR:
      return operand0->to_string() + " or " + operand1->to_string();
    case COND_NOT:
      return "! " + operand0->to_string();
    case COND_OTHER:
      return "Other";
    case COND_TRUE:
      return "TRUE";
    case COND_FALSE:
      return "FALSE";
    default:
      return "error: should not happen.";
  }
}

void bool_expression::collect_exprs(std::vector<bool_expression*>* out, unsigned int k) {
  // An explicit stack keeps long chains (an initial-state condition fixing every variable) off
  // the call stack; children are pushed right first so that operands come out left to right.
  std::vector<bool_expression*> pending{this};
  while (!pending.empty()) {
    bool_expression* node = pending.back();
    pending.pop_back();
    if (node->op != k) {
      out->push_back(node);
      continue;
    }
    for (int i = 1; i >= 0; --i)
      if (node->child(i) != nullptr) pending.push_back(node->child(i));
  }
}

void bool_expression::collect_vars(std::set<std::string>* vars) {
  switch (op) {
    case COND_LEAF:
      comparison()->collect_vars(vars);
      break;
    case COND_NOT:
      child(0)->collect_vars(vars);
      break;
    case COND_AND:
    case COND_OR:
      child(0)->collect_vars(vars);
      child(1)->collect_vars(vars);
      break;
    default:
      break;
  }
}

BDD bool_expression::encode_bdd_flat(bdd_parameters* params, BDD base) {
  switch (op) {
    case COND_LEAF:
      return comparison()->encode_bdd(params, base);
    case COND_NOT:
      return !child(0)->encode_bdd_flat(params, base);
    case COND_AND:
    case COND_OR: {
      std::vector<bool_expression*> operands;
      collect_exprs(&operands, op);
      bool conjunction = op == COND_AND;
      BDD result = conjunction ? params->manager->bddOne() : params->manager->bddZero();
      for (bool_expression* operand : operands) {
        BDD value = operand->encode_bdd_flat(params, base);
        result = conjunction ? result & value : result | value;
      }
      return result;
    }
    case COND_TRUE:
      return params->manager->bddOne();
    case COND_FALSE:
      return params->manager->bddZero();
    default:
      return base;
  }
}

template <typename LeafCheck>
bool bool_expression::check_flat(LeafCheck leaf_check, bool other_passes) {
  switch (op) {
    case COND_LEAF:
      return leaf_check(comparison());
    case COND_NOT:
      return child(0)->check_flat(leaf_check, other_passes);
    case COND_AND:
    case COND_OR: {
      std::vector<bool_expression*> operands;
      collect_exprs(&operands, op);
      for (bool_expression* operand : operands)
        if (!operand->check_flat(leaf_check, other_passes)) return false;
      return true;
    }
    case COND_OTHER:
      return other_passes;
    default:
      return false;
  }
}

bool bool_expression::check_var_and_value_flat(variable_domains* obsvars, variable_domains* vars,
                                               std::string agent_name, agent_table* agents) {
  return check_flat(
      [&](logic_expression* c) { return c->check_evolution(obsvars, vars, agent_name, agents); }, true);
}

bool bool_expression::check_evolution_flat(variable_domains* obsvars, variable_domains* vars,
                                           std::string agent_name, agent_table* agents) {
  return check_flat(
      [&](logic_expression* c) { return c->check_evolution(obsvars, vars, agent_name, agents); }, false);
}

bool bool_expression::check_global_consistency_flat(agent_variable_domains* vars) {
  return check_flat([&](logic_expression* c) { return c->check_global_consistency(vars); }, false);
}
