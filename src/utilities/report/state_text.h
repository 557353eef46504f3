#pragma once
// Texts of sets of states: one conjunction of variable=value terms per state, the agents in
// the order of `agents`, each agent's variables in name order (observable ones first).
#include <map>
#include <string>
#include <vector>

#include "dd/dd.h"

// The states of the set, one per line, in the declared variable order; every line but
// the last ends in " or" and a non-empty text ends with a line feed. The empty set gives "".
std::string states_to_expression(BDD states, std::vector<BDD> v, Cudd* manager);

// The same, each agent giving its variables' first bits as the digits 1 and 0.
std::string states_to_number(BDD states, std::vector<BDD> v, Cudd* manager);

// One state: for each agent "  Agent ", its name and a line feed, then one line per variable.
std::string state_to_str(BDD state, std::vector<BDD> v);

// The per-state numeric texts of the set, which it also prints: "print the vector:", then
// "line k: " and the text of state k, counting from 1.
std::vector<std::string> states_to_vector_number(BDD states, std::vector<BDD> v, Cudd* manager);

// Prints one state: per agent "Agent " and its name, then one indented line per variable.
void print_state(BDD state, std::vector<BDD> v);
// Prints every state of the set, each after a "------------ state k ------------" line.
void print_states(BDD states, std::vector<BDD> v, Cudd* manager);

// Prints each agent's name, " : " and its action in the joint action, "; " between agents
// and a line end after the last.
void print_action(BDD action, std::vector<BDD> a);
// The same with "; " after every agent, the last one too.
void print_action_1(BDD action, std::vector<BDD> a);

// Whether every agent accepts the state's values (the joint action's bits).
bool is_valid_state(BDD state, std::vector<BDD> v);
bool is_valid_action(BDD action, std::vector<BDD> a);

// Whether the map is given and holds the key.
bool find_same_state(std::map<std::string, int>* states, std::string key);
