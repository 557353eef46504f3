// Basins as labelled rows of node values.
#include "control/basins/basin_formatting.h"

#include "utilities/model/basic_agent.h"
#include "utilities/model/globals.h"

std::vector<std::string> extend_expression(BDD states, std::vector<BDD> vars, Cudd*) {
  std::vector<std::string> rows;
  // Each pass picks one state over `vars` and then removes it from the rest, so the loop ends once
  // every state of the set has given its rows.
  for (BDD rest = states; !rest.IsZero();) {
    const BDD state = rest.PickOneMinterm(vars);
    bool first = true;
    for (basic_agent* agent : *agents) {
      const std::string text = agent->state_to_number_expression(state, vars);
      // An agent with no text is skipped without clearing `first`, so the next agent's text still
      // counts as the state's first.
      if (text.empty()) continue;
      rows.push_back(first ? text : text + " and ");
      first = false;
    }
    rest &= !state;
  }
  return rows;
}

std::string tokenize(std::string text) {
  std::string fields;
  for (char c : text) {
    // The comma goes before every character but the first, so an empty text gives an empty string.
    if (!fields.empty()) fields += ',';
    fields += c;
  }
  return fields;
}

std::vector<std::string> add_labels(std::vector<std::string> rows, int label) {
  // The label's digits are appended before tokenizing, so each digit becomes a field of its own.
  for (std::string& row : rows) row = tokenize(row + std::to_string(label));
  return rows;
}

std::vector<std::string> format_basins(std::vector<BDD> basins, std::vector<BDD>* vars, Cudd* manager) {
  std::vector<std::string> rows;
  for (size_t i = 0; i < basins.size(); ++i) {
    const std::vector<std::string> labelled =
        add_labels(extend_expression(basins[i], *vars, manager), static_cast<int>(i) + 1);
    rows.insert(rows.end(), labelled.begin(), labelled.end());
  }
  return rows;
}
