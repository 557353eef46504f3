#include "utilities/state_text.h"

#include "utilities/basic_agent.h"
#include "utilities/globals.h"

namespace {

// The states of the set one after the other, in the order the library picks them: for each,
// the non-empty texts the agents give for it joined by " and "; states are separated by
// " or\n" and a non-empty text ends with a line feed.
std::string states_text(BDD states, const std::vector<BDD>& v,
                        std::string (basic_agent::*agent_text)(BDD, std::vector<BDD>) const) {
  std::string text;
  for (bool first = true; !states.IsZero(); first = false) {
    if (!first) text += " or\n";
    BDD state = states.PickOneMinterm(v);
    std::string line;
    for (basic_agent* agent : *agents) {
      std::string part = (agent->*agent_text)(state, v);
      if (part.empty()) continue;
      line += (line.empty() ? "" : " and ") + part;
    }
    text += line;
    states &= !state;
  }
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
