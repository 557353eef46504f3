// One rule of an agent's protocol.
#include "utilities/model/protocol_line.h"

#include "utilities/model/conditions.h"

protocol_line::protocol_line(bool_expression* condition, std::set<std::string>* actions)
    : condition(condition), actions(actions) {}

// Both pointers are owned, so copying is deleted to keep them from being deleted twice.
protocol_line::~protocol_line() {
  delete condition;
  delete actions;
}

// For {"a", "b"} this gives "a, b ", and an empty set gives "".
std::string action_list_text(const std::set<std::string>& names) {
  std::string text;
  for (auto it = names.begin(); it != names.end(); ++it)
    text += *it + (std::next(it) == names.end() ? " " : ", ");
  return text;
}

// With guard g and actions {a, b}, the text is "g: { a, b }".
std::string protocol_line::to_string() const {
  return condition->to_string() + ": { " + action_list_text(*actions) + "}";
}
