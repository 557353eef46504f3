#pragma once
// A library operation: no command line reaches it.
// The classes of a network's nodes that the temporary target controls build their candidates
// from: the strongly connected components (SCCs) of the dependency graph by shape, the input
// nodes (regulated by no other node) by whether the initial states fix them, and the rest.
#include <map>
#include <set>
#include <string>
#include <vector>

#include "dd/dd.h"
#include "utilities/model/node_set.h"

// SCC indices by class, each ascending: entry `trivial_sccs` the SCCs of one node that does not
// regulate itself, `selfloop_sccs` those of one node that does, `multi_node_sccs` the others.
using scc_classes = std::vector<std::vector<int>>;
enum scc_class { trivial_sccs = 0, selfloop_sccs = 1, multi_node_sccs = 2 };

// Input node names in the declaration order of the network agent: entry `fixed_inputs` those
// whose bit the initial states constrain, `free_inputs` the others. An input node regulates
// some node and is regulated by no node other than itself.
using input_classes = std::vector<std::vector<std::string>>;
enum input_class { fixed_inputs = 0, free_inputs = 1 };

// Every node of the network agent by its name.
using node_name_map = std::map<std::string, basictype*>;

// The classes of the network agent (agent 1) over the SCC list of the decomposition, with the
// initial states `initial`: one walk, shared by every view below. With `print_graph` prints an
// empty line, "Adjacent matrix:" and the dependency graph, one regulator a line.
struct network_classes {
  std::vector<std::set<std::string>> scc_names;  // each SCC's node names, by SCC index
  scc_classes sccs = scc_classes(3);
  input_classes inputs = input_classes(2);
  node_name_map nodes;
};
network_classes classify_network(const BDD& initial, bool print_graph);

// The classes, with the graph printed at `trace` 2 and above, and the classification report at
// `trace` 1 and above or under the debug switch.
network_classes reported_classes(const BDD& initial, int trace);

// The same classes as node sets: the non-fixed input nodes, the nodes of the trivial SCCs and
// every node that is no input node; fills `nodes`.
void classify_nodes(BDD initial, node_set* free_input_nodes, node_set* trivial_nodes,
                    node_set* non_input_nodes, node_name_map* nodes);

// Prints the classes, one line each, every name followed by a blank: the fixed and the
// non-fixed input nodes in declaration order, then in name order the trivial nodes, the
// self-regulating single nodes that are no input node, and the nodes of the other SCCs.
void partition_nodes(BDD initial);
