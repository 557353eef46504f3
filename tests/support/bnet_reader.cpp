/*
 * Turns `target, function` lines into a boolean_network of regulator lists and truth tables by
 * evaluating each function on every row. read_bnet first collects the rules and numbers every
 * target in file order. Then, for each rule, it makes the names the function mentions its
 * regulators and fills the table through a small recursive-descent evaluator.
 */
#include "support/bnet_reader.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <map>
#include <stdexcept>

namespace test_networks {

namespace {

std::string trim(const std::string& s) {
  size_t b = s.find_first_not_of(" \t\r"), e = s.find_last_not_of(" \t\r");
  return b == std::string::npos ? "" : s.substr(b, e - b + 1);
}

// Evaluates a function under an assignment of names to values.
class evaluator {
 public:
  evaluator(const std::string& text, const std::map<std::string, bool>& values)
      : text(text), values(values) {}
  bool run() { return disjunction(); }

 private:
  void skip() {
    while (at < text.size() && std::isspace(static_cast<unsigned char>(text[at]))) ++at;
  }
  bool disjunction() {
    bool v = conjunction();
    for (skip(); at < text.size() && text[at] == '|'; skip()) {
      ++at;
      // conjunction() is called before `|| v`, so the operand is parsed even when v is already
      // true; written the other way round, short-circuiting would leave `at` inside the operand.
      v = conjunction() || v;
    }
    return v;
  }
  bool conjunction() {
    bool v = factor();
    for (skip(); at < text.size() && text[at] == '&'; skip()) {
      ++at;
      // factor() runs before `&& v` for the same reason: a false v must still consume the operand.
      v = factor() && v;
    }
    return v;
  }
  bool factor() {
    skip();
    if (text[at] == '!') {
      ++at;
      return !factor();
    }
    if (text[at] == '(') {
      ++at;
      bool v = disjunction();
      skip();
      ++at;  // ')'
      return v;
    }
    size_t end = at;
    while (end < text.size() && (std::isalnum(static_cast<unsigned char>(text[end])) || text[end] == '_'))
      ++end;
    std::string name = text.substr(at, end - at);
    at = end;
    // The names 0 and 1 are constants; any other name must be among the given values, or at()
    // throws std::out_of_range.
    if (name == "0" || name == "1") return name == "1";
    return values.at(name);
  }

  const std::string& text;
  const std::map<std::string, bool>& values;
  size_t at = 0;
};

std::vector<std::string> names_in(const std::string& function) {
  std::vector<std::string> out;
  for (size_t i = 0; i < function.size();) {
    if (std::isalpha(static_cast<unsigned char>(function[i])) || function[i] == '_') {
      size_t end = i;
      while (end < function.size() &&
             (std::isalnum(static_cast<unsigned char>(function[end])) || function[end] == '_'))
        ++end;
      std::string name = function.substr(i, end - i);
      // Each name is kept once, in the order of its first appearance, and that order becomes the
      // regulator order.
      if (std::find(out.begin(), out.end(), name) == out.end()) out.push_back(name);
      i = end;
    } else {
      ++i;
    }
  }
  return out;
}

}  // namespace

boolean_network read_bnet(const std::string& path) {
  std::ifstream in(path);
  if (!in) throw std::runtime_error("cannot read " + path);
  std::vector<std::pair<std::string, std::string>> rules;
  for (std::string line; std::getline(in, line);) {
    line = trim(line);
    if (line.empty() || line[0] == '#') continue;
    size_t comma = line.find(',');
    std::string target = trim(line.substr(0, comma));
    if (target == "targets") continue;
    rules.emplace_back(target, trim(line.substr(comma + 1)));
  }
  boolean_network net;
  std::map<std::string, int> index;
  for (const auto& rule : rules) {
    // Every target is numbered before any function is read, so a function may name a node defined
    // later in the file.
    index[rule.first] = net.size();
    net.names.push_back(rule.first);
  }
  for (const auto& rule : rules) {
    std::vector<int> regs;
    for (const std::string& name : names_in(rule.second)) regs.push_back(index.at(name));
    // A constant function has no regulators, so the node becomes its own regulator and the table
    // has two rows that both hold the constant.
    if (regs.empty()) regs.push_back(index.at(rule.first));
    std::vector<bool> table(size_t{1} << regs.size());
    for (size_t row = 0; row < table.size(); ++row) {
      std::map<std::string, bool> values;
      // Regulator j is bit j of the row: with regulators {a, b}, row 2 means a false and b true.
      for (size_t j = 0; j < regs.size(); ++j) values[net.names[regs[j]]] = (row >> j) & 1;
      table[row] = evaluator(rule.second, values).run();
    }
    net.regulators.push_back(regs);
    net.tables.push_back(table);
  }
  return net;
}

}  // namespace test_networks
