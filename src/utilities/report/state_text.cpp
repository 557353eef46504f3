// Texts of sets of states.
#include "utilities/report/state_text.h"

#include <iostream>

#include "utilities/model/basic_agent.h"
#include "utilities/model/globals.h"
#include "utilities/report/set_cover.h"

namespace {

// Per state of the set, in the declared variable order: the non-empty texts the agents
// give for it joined by " and ".
std::vector<std::string> state_lines(BDD states, const std::vector<BDD>& v,
                                     std::string (basic_agent::*agent_text)(BDD, std::vector<BDD>) const) {
  std::vector<std::string> lines;
  // Each round takes the first state in the declared order and removes it, so lines come in an
  // order fixed by the set alone. The false set gives no lines.
  while (!states.IsZero()) {
    BDD state = first_state(states, v);
    std::string line;
    for (basic_agent* agent : *agents) {
      std::string part = (agent->*agent_text)(state, v);
      // Agents with empty text are skipped, so no stray " and " appears.
      if (part.empty()) continue;
      line += (line.empty() ? "" : " and ") + part;
    }
    lines.push_back(line);
    states &= !state;
  }
  return lines;
}

// The lines of the states separated by " or\n"; a non-empty text ends with a line feed.
std::string states_text(BDD states, const std::vector<BDD>& v,
                        std::string (basic_agent::*agent_text)(BDD, std::vector<BDD>) const) {
  std::string text;
  // The first line gets no separator: states "a" and "b" give "a or\nb" and, with the final line
  // feed, "a or\nb\n".
  for (const std::string& line : state_lines(states, v, agent_text))
    text += (text.empty() ? "" : " or\n") + line;
  if (!text.empty()) text += "\n";
  return text;
}

}  // namespace

std::string states_to_expression(BDD states, std::vector<BDD> v, Cudd*) {
  return states_text(states, v, &basic_agent::state_to_expression);
}

std::string states_to_number(BDD states, std::vector<BDD> v, Cudd*) {
  return states_text(states, v, &basic_agent::state_to_number_expression);
}

std::string state_to_str(BDD state, std::vector<BDD> v) {
  std::string text;
  for (basic_agent* agent : *agents)
    text += "  Agent " + agent->get_name() + "\n" + agent->state_to_str(state, v);
  return text;
}

std::vector<std::string> states_to_vector_number(BDD states, std::vector<BDD> v, Cudd*) {
  std::vector<std::string> lines = state_lines(states, v, &basic_agent::state_to_number_expression);
  // The lines are printed as a side effect before being returned.
  std::cout << "print the vector:" << std::endl;
  for (size_t k = 0; k < lines.size(); ++k) std::cout << "line " << k + 1 << ": " << lines[k] << std::endl;
  return lines;
}

void print_state(BDD state, std::vector<BDD> v) {
  for (basic_agent* agent : *agents) {
    std::cout << "Agent " << agent->get_name() << std::endl;
    agent->print_state("  ", state, v);
  }
}

void print_states(BDD states, std::vector<BDD> v, Cudd*) {
  // States are numbered from 0 and taken in declared order, so the output depends only on the set.
  for (int k = 0; !states.IsZero(); ++k) {
    std::cout << "------------ state " << k << " ------------" << std::endl;
    BDD state = first_state(states, v);
    print_state(state, v);
    states &= !state;
  }
}

void print_action(BDD action, std::vector<BDD> a) {
  for (size_t i = 0; i < agents->size(); ++i) {
    std::cout << (*agents)[i]->get_name() << " : ";
    (*agents)[i]->print_action(action, a);
    // "; " goes between agents and a line end after the last. With no agents only the flush
    // happens.
    std::cout << (i + 1 < agents->size() ? "; " : "\n");
  }
  std::cout << std::flush;
}

void print_action_1(BDD action, std::vector<BDD> a) {
  for (basic_agent* agent : *agents) {
    std::cout << agent->get_name() << " : ";
    agent->print_action(action, a);
    std::cout << "; ";
  }
  std::cout << std::endl;
}

bool is_valid_state(BDD state, std::vector<BDD> v) {
  // Returns at the first agent that rejects; with no agents the result is true.
  for (basic_agent* agent : *agents)
    if (!agent->is_valid_state(state, v)) return false;
  return true;
}

bool is_valid_action(BDD action, std::vector<BDD> a) {
  for (basic_agent* agent : *agents)
    if (!agent->is_valid_action(action, a)) return false;
  return true;
}

bool find_same_state(std::map<std::string, int>* states, std::string key) {
  // A null map gives false rather than being dereferenced.
  return states != nullptr && states->count(key) > 0;
}
