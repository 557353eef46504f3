#pragma once
// One rule of an agent's protocol: a guard over the current state and the actions the agent may
// take while it holds. A closing Other rule carries the Other marker as its guard.
#include <set>
#include <string>

class bool_expression;

class protocol_line {
 public:
  // Takes over both.
  protocol_line(bool_expression* condition, std::set<std::string>* actions);
  ~protocol_line();
  protocol_line(const protocol_line&) = delete;
  protocol_line& operator=(const protocol_line&) = delete;

  bool_expression* get_condition() const { return condition; }
  std::set<std::string>* get_actions() const { return actions; }
  // The guard's text, ": { ", the actions in name order, "}".
  std::string to_string() const;

 private:
  bool_expression* condition;
  std::set<std::string>* actions;
};

// The names in set order, each followed by ", " except the last, which is followed by " ".
std::string action_list_text(const std::set<std::string>& names);
