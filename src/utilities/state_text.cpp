#include "utilities/state_text.h"

#include "utilities/basic_agent.h"
#include "utilities/globals.h"

std::string states_to_expression(BDD states, std::vector<BDD> v, Cudd*) {
  std::string text;
  for (bool first = true; !states.IsZero(); first = false) {
    if (!first) text += " or\n";
    BDD state = states.PickOneMinterm(v);
    std::string line;
    for (basic_agent* agent : *agents) {
      std::string part = agent->state_to_expression(state, v);
      if (part.empty()) continue;
      line += (line.empty() ? "" : " and ") + part;
    }
    text += line;
    states &= !state;
  }
  if (!text.empty()) text += "\n";
  return text;
}
