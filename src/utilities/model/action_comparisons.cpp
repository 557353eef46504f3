// Comparisons of an agent's action with an action name (Agent.Action = name): the check
#include "utilities/model/conditions.h"

// resolves the agent, the encoder spells the action's code on the agent's action bits.
#include <iostream>

#include "utilities/model/basic_agent.h"
#include "utilities/common/bdd_parameters.h"

bool logic_expression::check_action_test(std::string agent_name, agent_table* agents) {
  // The grammar names the action with an identifier; anything else is no action test.
  if (operand1->get_type() != TERM_VARIABLE) {
    std::cout << "        illegal logic expression: " << to_string() << std::endl;
    return false;
  }
  auto* reference = static_cast<laction*>(operand0);
  std::string action = static_cast<variable*>(operand1)->get_variable_name();
  std::string owner = reference->is_agent_name_null() ? agent_name : reference->get_agent_name();
  std::string not_found = "        action " + action + " is not found in agent " + owner;
  auto agent = agents->find(owner);
  if (agent == agents->end()) {
    std::cout << not_found << std::endl;
    return false;
  }
  // An unqualified reference takes the agent's own (interned) name.
  if (reference->is_agent_name_null()) reference->set_agent_name(agent->second->get_name_point());
  reference->set_agent(agent->second);
  std::set<std::string>* actions = agent->second->get_actions();
  if (actions != nullptr && actions->count(action) > 0) return true;
  std::cout << not_found << std::endl;
  return false;
}

BDD logic_expression::action_test_bdd(bdd_parameters* params) {
  Cudd* manager = params->manager;
  basic_agent* agent = static_cast<laction*>(operand0)->get_agent();
  int first = agent->get_action_index_begin();
  int last = agent->get_action_index_end();
  auto* codes = agent->get_action_indices();
  auto found = codes->find(static_cast<variable*>(operand1)->get_variable_name());
  BDD cube = manager->bddOne();
  for (int k = first; k <= last; ++k) {
    // An agent with at most one action has no action bits and no codes.
    if (found == codes->end()) return manager->bddZero();
    const BDD& bit = (*params->action_vars)[k];
    cube &= (*found->second)[k - first] ? bit : !bit;
  }
  return cube;
}
