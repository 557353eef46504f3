#pragma once
// The node dependency graph of a network and its strongly connected components.
//
// Nodes are known by name. The regulation map sends a name c to the names of the
// nodes whose update reads c. Components are numbered in the order the search
// completes them, so every component that regulates another one gets a larger number
// than it, and "n-1, ..., 1, 0" is a topological order (regulators first).
#include <map>
#include <set>
#include <string>
#include <vector>

using regulation_map = std::map<std::string, std::set<std::string>*>;

// One line per regulator in name order: two blanks, its name, ": ", then each node it
// regulates followed by two blanks.
void print_regulation(const regulation_map& regulation);

// One depth-first visit of the component search from `name`, numbered `index`
// (numbers start at 2 for every start node; 1 stands for a node already placed in a
// component). `finished` holds the names already placed; `stack` and `low` the open
// nodes and their current low values. Completed components are appended to `sccs`.
// Returns the next free number and the low value of `name` for its caller (1 when it
// closed a component). Prints the "exploring" and "find a scc" lines at verbosity 2.
// Walks the graph with an explicit stack, so deep chains cannot exhaust the call stack.
std::vector<int> visit3(std::string name, int index, regulation_map* regulation,
                        std::set<std::string>* finished, std::vector<std::set<std::string>*>* sccs,
                        int dividend, std::vector<std::string>* stack, std::map<std::string, int>* low);

// Runs visit3 from `first`, then from the smallest name of `nodes` not yet placed, until
// every name of `nodes` is placed. Appends the components to `sccs`.
void search_sccs(regulation_map* regulation, const std::string& first, const std::set<std::string>& nodes,
                 int dividend, std::vector<std::set<std::string>*>* sccs);

// For every component i: the map from each other component j that i regulates to the
// names of the nodes of i that regulate a node of j.
std::vector<std::map<int, std::set<std::string>>> component_children(
    const regulation_map& regulation, const std::vector<std::set<std::string>*>& sccs);

// The components ordered so that each comes after all its parents (`parents[i]` lists
// the parents of i, all of larger number than i).
std::vector<int> topological_order(const std::vector<std::set<int>*>& parents);

// Whether `order` lists every component 0..n-1 exactly once with each after all its
// parents. An empty text means yes; otherwise the text says what is wrong.
std::string check_component_order(const std::vector<int>& order, const std::vector<std::set<int>*>& parents);
