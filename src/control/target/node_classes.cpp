// The classes of a network's nodes for the temporary target controls.
#include "control/target/node_classes.h"

#include <iostream>
#include <optional>
#include <set>

#include "utilities/common/options.h"
#include "utilities/decomposition/decomposition.h"
#include "utilities/decomposition/dependency_graph.h"
#include "utilities/model/basic_agent.h"
#include "utilities/model/domains.h"
#include "utilities/model/globals.h"

namespace {

// Framing line of 34 dashes that print_titled puts above and below each title.
const std::string rule(34, '-');

// Entry 1 of the global agent list is the network whose nodes and dependency graph every view in
// this file is built from.
basic_agent* network_agent() { return (*agents)[1]; }

// The one name of a single-node SCC, or empty for a larger one.
std::string single_name(const std::set<std::string>& names) {
  // An empty result is what classify_network takes as a multi-node SCC.
  return names.size() == 1 ? *names.begin() : std::string();
}

bool regulates_itself(const regulation_map& regulation, const std::string& name) {
  // A name absent from the graph counts as not regulating itself.
  auto entry = regulation.find(name);
  return entry != regulation.end() && entry->second->count(name) > 0;
}

// The keys of the graph that no other key regulates.
std::set<std::string> input_names(const regulation_map& regulation) {
  // This compares every key with every other key, so the cost is quadratic in the node count.
  // Because of `other != name`, a node that regulates only itself still counts as an input. For
  // example, {a:{a,b}, b:{b}} gives {a}: only a regulates a, and a regulates b.
  std::set<std::string> inputs;
  for (const auto& [name, targets] : regulation) {
    bool regulated = false;
    for (const auto& [other, other_targets] : regulation)
      regulated = regulated || (other != name && other_targets->count(name) > 0);
    if (!regulated) inputs.insert(name);
  }
  return inputs;
}

// The state bits a set depends on (a support index j names bit j / 2).
std::set<int> support_bits(const BDD& set) {
  std::set<int> bits;
  // Both support indices of a bit map to it, so indices 4 and 5 give bit 2.
  for (unsigned index : set.SupportIndices()) bits.insert(static_cast<int>(index >> 1));
  return bits;
}

// If a name appears in several SCCs, the last one listed wins.
std::map<std::string, int> scc_of_names(const network_classes& classes) {
  std::map<std::string, int> scc_of;
  for (size_t i = 0; i < classes.scc_names.size(); ++i)
    for (const std::string& name : classes.scc_names[i]) scc_of[name] = static_cast<int>(i);
  return scc_of;
}

// The names of the nodes of the SCCs of one class, in name order.
std::set<std::string> names_in(const network_classes& classes, const std::vector<int>& sccs) {
  std::set<std::string> names;
  for (int scc : sccs) names.insert(classes.scc_names[scc].begin(), classes.scc_names[scc].end());
  return names;
}

void print_list(const char* label, const std::vector<int>& sccs) {
  std::cout << "\t" << label;
  for (int scc : sccs) std::cout << scc << " ";
  std::cout << std::endl;
}

void print_titled(const char* title) {
  std::cout << rule << std::endl << title << std::endl << rule << std::endl;
}

void print_classification(const network_classes& classes) {
  const std::map<std::string, int> scc_of = scc_of_names(classes);
  std::cout << std::endl;
  print_titled("Classification of SCCs:");
  print_list("trivial SCCS: ", classes.sccs[trivial_sccs]);
  print_list("single-node-with-selfloop SCCs: ", classes.sccs[selfloop_sccs]);
  print_list("non-single-node SCCs: ", classes.sccs[multi_node_sccs]);
  std::cout << std::endl;
  print_titled("Input nodes:");
  std::cout << "compute the associated SCCs for input nodes..." << std::endl << "\tfixed input nodes: ";
  for (const std::string& name : classes.inputs[fixed_inputs])
    std::cout << name << " - " << scc_of.at(name) << std::endl;
  std::cout << std::endl << "\tnon-fixed input nodes: " << std::endl;
  for (const std::string& name : classes.inputs[free_inputs])
    std::cout << "\t\t" << name << " - " << scc_of.at(name) << std::endl;
  std::cout << std::endl;
}

void print_names(const char* label, const std::vector<std::string>& names) {
  std::cout << label;
  for (const std::string& name : names) std::cout << name << " ";
  std::cout << std::endl;
}

// The input nodes of both classes.
std::set<std::string> input_set(const network_classes& classes) {
  std::set<std::string> inputs;
  // Merges fixed and non-fixed inputs, so membership alone tells whether a node is an input.
  for (const std::vector<std::string>& names : classes.inputs) inputs.insert(names.begin(), names.end());
  return inputs;
}

node_set nodes_named(const network_classes& classes, const std::set<std::string>& names) {
  node_set nodes;
  // `at` throws for a name that is not among the agent's nodes.
  for (const std::string& name : names) nodes.insert(classes.nodes.at(name));
  return nodes;
}

}  // namespace

network_classes classify_network(const BDD& initial, bool print_graph) {
  network_classes classes;
  // Node names are keys, so a repeated name keeps the node seen last.
  for (basictype* node : *network_agent()->get_vec_vars()) classes.nodes[node->get_name()] = node;
  regulation_map regulation;
  std::map<std::string, std::set<int>*> lines;
  network_agent()->build_adjacency_matrix(&regulation, &lines);
  if (print_graph) {
    std::cout << std::endl << "Adjacent matrix:" << std::endl;
    print_regulation(regulation);
  }
  // When the decomposition gives no list, no SCC is recorded and every SCC class stays empty. The
  // input classes are still filled below.
  if (const std::optional<decomposition> sccs = decomposition::plain_nodes())
    for (size_t scc = 0; scc < sccs->size(); ++scc)
      classes.scc_names.push_back(sccs->at(static_cast<int>(scc)).names);
  for (int scc = 0; scc < static_cast<int>(classes.scc_names.size()); ++scc) {
    const std::string name = single_name(classes.scc_names[scc]);
    const scc_class shape = name.empty()                         ? multi_node_sccs
                            : regulates_itself(regulation, name) ? selfloop_sccs
                                                                 : trivial_sccs;
    classes.sccs[shape].push_back(scc);
  }
  const std::set<std::string> inputs = input_names(regulation);
  // These are the bits the initial states depend on. An input is fixed when its first bit is among
  // them. For example, initial states constraining bit 3 make the input at bit 3 fixed.
  const std::set<int> constrained = support_bits(initial);
  for (basictype* node : *network_agent()->get_vec_vars()) {
    const std::string name = node->get_name();
    if (inputs.count(name) == 0) continue;
    classes.inputs[constrained.count(node->get_index_begin()) ? fixed_inputs : free_inputs].push_back(name);
  }
  // Deleted only after the input names have been taken from the graph, because `inputs` copies
  // them.
  for (auto& entry : regulation) delete entry.second;
  for (auto& entry : lines) delete entry.second;
  return classes;
}

network_classes reported_classes(const BDD& initial, int trace) {
  const network_classes classes = classify_network(initial, trace >= 2);
  // With trace 2 and above, the graph has already been printed inside classify_network.
  if (trace >= 1 || control_debug) print_classification(classes);
  return classes;
}

void classify_nodes(BDD initial, node_set* free_input_nodes, node_set* trivial_nodes,
                    node_set* non_input_nodes, node_name_map* nodes) {
  // The three node sets are merged into, not cleared, while `*nodes` is overwritten.
  const network_classes classes = classify_network(initial, false);
  *nodes = classes.nodes;
  const std::vector<std::string>& free = classes.inputs[free_inputs];
  free_input_nodes->merge(nodes_named(classes, {free.begin(), free.end()}));
  trivial_nodes->merge(nodes_named(classes, names_in(classes, classes.sccs[trivial_sccs])));
  const std::set<std::string> inputs = input_set(classes);
  // A non-input node is every node in neither input list, including nodes of trivial and self-loop
  // SCCs.
  for (const auto& [name, node] : classes.nodes)
    if (inputs.count(name) == 0) non_input_nodes->insert(node);
}

void partition_nodes(BDD initial) {
  const network_classes classes = classify_network(initial, false);
  const std::set<std::string> trivial = names_in(classes, classes.sccs[trivial_sccs]);
  const std::set<std::string> selfloop = names_in(classes, classes.sccs[selfloop_sccs]);
  const std::set<std::string> inputs = input_set(classes);
  std::vector<std::string> selfloop_non_inputs, others;
  for (const std::string& name : selfloop)
    if (inputs.count(name) == 0) selfloop_non_inputs.push_back(name);
  // Besides the multi-node SCC members, this also takes input nodes of such SCCs and any node
  // listed in no SCC.
  for (const auto& entry : classes.nodes)
    if (trivial.count(entry.first) == 0 && selfloop.count(entry.first) == 0) others.push_back(entry.first);
  print_names("fixed input nodes: ", classes.inputs[fixed_inputs]);
  print_names("non-fixed input nodes: ", classes.inputs[free_inputs]);
  print_names("trivial nodes: ", {trivial.begin(), trivial.end()});
  print_names("non-input single-node-with-selfloop: ", selfloop_non_inputs);
  print_names("non-single-node SCCs: ", others);
}
