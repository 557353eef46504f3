#pragma once
// A library operation: no command line reaches it.
// Basins as rows of text: per state of a set and agent, the agent's node values followed by
// the number of the set (counted from 1), every character a field of its own separated by
// ",", as in 1,0,1,3.
#include <string>
#include <vector>

#include "dd/dd.h"

// The agent texts (state_to_number_expression) of every state of the set, states in the
// order picked over `vars`; agents without variables give none, and every later text of the
// same state ends in " and ".
std::vector<std::string> extend_expression(BDD states, std::vector<BDD> vars, Cudd* manager);

// The characters of the text joined by ",": "101" gives "1,0,1".
std::string tokenize(std::string text);

// Every row with the label's decimal digits appended, tokenized: "101" with 12 gives
// "1,0,1,1,2".
std::vector<std::string> add_labels(std::vector<std::string> rows, int label);

// The rows of every set in order, each labelled with the set's position plus one.
std::vector<std::string> format_basins(std::vector<BDD> basins, std::vector<BDD>* vars, Cudd* manager);
