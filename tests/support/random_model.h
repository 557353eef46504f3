#pragma once
// Random TOVL models beyond Boolean networks: Boolean, integer and enumeration variables, lines
// whose assigned values read other variables (x = y, n = m + 1, k = j), an Environment whose
// variables no line changes and whose protocol may choose among several actions, and initial
// states that moves may leave; with an exhaustive search of their asynchronous state graph, the
// independent answer for the detectors and the basins on such models.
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

// A comparison of a variable with a constant: '=', '#' (<>), '<' or '>'; or, with the variable
// `action`, the Environment's action compared ('=') with the action of index `value`.
struct model_atom {
  static constexpr int action = -1;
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

// A line of the Environment's protocol: in the states where its guard holds (the last line, with
// an empty guard, is "Other": where no earlier guard holds) it may take these actions.
struct protocol_rule {
  std::vector<model_atom> guard;
  std::vector<int> actions;  // indices into `random_model::actions`
};

struct random_model {
  std::vector<model_variable> variables;  // the Environment's first, then agent M's
  std::vector<model_line> lines;          // all of agent M
  std::vector<std::string> actions;       // the Environment's actions; none: the one "none"
  std::vector<protocol_rule> protocol;    // the Environment's protocol, when it has actions
  std::vector<int> initial;               // per variable: the value InitStates fixes, or -1
  std::vector<int> other_initial;         // when not empty: a second such subspace, also initial
  std::string text() const;               // the TOVL model
};

// What a random model holds beyond the variables and lines of agent M.
struct model_features {
  bool environment = false;      // an Environment of one or two variables
  bool actions = false;          // the Environment chooses among its actions by its state
  int action_count = 0;          // how many actions (2 to 5); 0: two or three
  bool reads_action = false;     // some lines of M read the Environment's action
  bool initial_union = false;    // the initial states are the union of two subspaces
  bool booleans_only = false;    // every variable Boolean
  bool boolean_network = false;  // agent M's variables Boolean, the Environment's of any kind
};

// A model of 3 to 5 variables of agent M, most lines assigning a value read from another
// variable, with what `features` asks (actions imply an Environment). Every assigned value lies
// in its variable's range whenever its line's guard holds, and the protocol allows an action in
// every state. The initial states are every state or a random subspace fixed by some variables,
// or with `initial_union` the union of two subspaces, each fixing some variables.
random_model random_tovl_model(const model_features& features, std::mt19937& rng);
inline random_model random_tovl_model(bool environment, std::mt19937& rng) {
  return random_tovl_model(model_features{environment}, rng);
}

// A state as the program's state text gives it: each variable's "name=value", sorted.
using state_text = std::string;
// An attractor as the sorted texts of its states.
using attractor_text = std::vector<state_text>;

// Every attractor reachable from the initial states, sorted: under each action the protocol
// allows in a state, the state moves by each line whose guard holds to the state with its
// assignments done, and stays when no guard holds.
std::vector<attractor_text> exhaustive_model_attractors(const random_model& model);

// Every state the model allows (per variable the index of its value), with its text, the
// indices of the states it moves to as exhaustive_model_attractors moves, and whether it is
// initial.
struct model_state_space {
  std::vector<std::vector<int>> states;
  std::vector<state_text> texts;
  std::vector<std::vector<int>> next;
  std::vector<bool> initial;
};
model_state_space state_space_of(const random_model& model);

// Whether no move leaves the initial states.
bool initial_states_closed(const random_model& model);

// The strong basin of each attractor of exhaustive_model_attractors, in the same order: the
// initial states every run from which ends in the attractor (runs may leave the initial states),
// and the attractor's own states; each sorted.
std::vector<std::vector<state_text>> exhaustive_model_basins(const random_model& model);

}  // namespace test_models
