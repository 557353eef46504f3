#pragma once
// A library operation: no command line reaches it.
// The explicit state graph of a model: every state reachable from a set of initial states,
// numbered breadth first in the order of discovery, with one edge per successor and joint
// action, written as a Graphviz graph (".dot") and a text file of the states (".info").
// Meant for small models: the graph grows with the number of reachable states.
#include <map>
#include <string>
#include <vector>

#include "dd/dd.h"

class transition;
struct bdd_parameters;

// Per expanded state: its own number followed by the number of each successor.
using successor_lists = std::vector<std::vector<int>*>;
// Per expanded state: one edge per successor and joint action.
using edge_lists = std::vector<std::vector<transition*>*>;
// State number -> state.
using state_numbers = std::map<int, BDD*>;
// Agent name -> variable name -> one diagram per value (lowest first) of every bounded integer
// whose number of values is not a power of two, so that a value with two codes is one state.
using integer_value_table = std::map<std::string, std::map<std::string, std::vector<BDD*>*>*>;

// Numbers every state reachable from *initial (which is emptied), fills the three containers
// and returns the number of states.
int export_model(bdd_parameters* params, BDD* initial, successor_lists* successors, state_numbers* idbdd,
                 edge_lists* edges);

// Writes base + ".dot" (nodes labelled with their numbers) and base + ".info" (each state's
// variable values); prints "Unable to open file" when either cannot be opened.
void print_cex(bdd_parameters* params, std::string base, std::string graph_name, state_numbers* idbdd,
               edge_lists* edges);
// Writes base + ".dot" only, nodes labelled with the states' digit strings.
void print_cex_node_label(bdd_parameters* params, std::string base, std::string graph_name,
                          state_numbers* idbdd, edge_lists* edges);

// Releases what the containers hold and empties them.
void clear_cex(successor_lists* successors, state_numbers* idbdd, edge_lists* edges);
// Releases the (emptied) containers themselves, each when not null.
void delete_cex(successor_lists* successors, state_numbers* idbdd, edge_lists* edges);

// The integer value table of the model's agents, or null when no variable qualifies.
integer_value_table* integer_variable_BDDs(Cudd* manager, std::vector<BDD>* state_vars);
// The set with every bounded integer's value widened to all of that value's codes.
BDD complete_integer_BDDs(Cudd* manager, std::vector<BDD>* state_vars, BDD set, integer_value_table* table);
// Releases the table and everything in it; nothing for null.
void clear_integer_BDDs(integer_value_table* table);
