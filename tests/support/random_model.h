#pragma once
// Random TOVL models beyond Boolean networks: Boolean, integer and enumeration variables, lines
// whose assigned values read other variables (x = y, n = m + 1, k = j), and an Environment whose
// variables no line changes; with an exhaustive search of their asynchronous state graph, the
// independent answer for the detectors on such models.
#include <random>
#include <string>
#include <vector>

namespace test_models {

enum class domain_kind { boolean, integer, enumeration };

struct model_variable {
  std::string name;
  domain_kind kind;
  int high = 1;                       // integer: the range 0 .. high
  std::vector<std::string> values;    // enumeration: its values, in sorted order
  bool environment = false;           // declared by the Environment, which has no lines
  int size() const;                   // the number of values
  std::string text(int value) const;  // a value as the model writes it
};

// A comparison of a variable with a constant: '=', '#' (<>), '<' or '>'.
struct model_atom {
  int variable;
  char op;
  int value;
};

// variable = constant, or variable = source + offset.
struct model_assignment {
  int target;
  int source = -1;  // -1: the constant `value`
  int value = 0;    // the constant, or the offset added to the source
};

// The assignments take effect together when every atom of the guard holds.
struct model_line {
  std::vector<model_atom> guard;
  std::vector<model_assignment> assignments;
};

struct random_model {
  std::vector<model_variable> variables;  // the Environment's first, then agent M's
  std::vector<model_line> lines;          // all of agent M
  std::vector<int> initial;               // per variable: the value InitStates fixes, or -1
  std::string text() const;               // the TOVL model
};

// A model of 3 to 5 variables of agent M, most lines assigning a value read from another
// variable, with an Environment of one or two variables when `environment`. Every assigned value
// lies in its variable's range whenever its line's guard holds. The initial states are every
// state or a random subset fixed by some variables.
random_model random_tovl_model(bool environment, std::mt19937& rng);

// A state as the program's state text gives it: each variable's "name=value", sorted.
using state_text = std::string;
// An attractor as the sorted texts of its states.
using attractor_text = std::vector<state_text>;

// Every attractor reachable from the initial states, sorted: a state moves by each line whose
// guard holds to the state with its assignments done, and stays when no guard holds.
std::vector<attractor_text> exhaustive_model_attractors(const random_model& model);

}  // namespace test_models
