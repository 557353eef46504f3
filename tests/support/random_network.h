#pragma once
// Random Boolean networks and an exhaustive search of their asynchronous state graph:
// the independent answer against which the symbolic attractor detectors are checked.
#include <cstdint>
#include <functional>
#include <random>
#include <string>
#include <vector>

namespace test_networks {

// A Boolean network as truth tables. A state is a bit mask: bit i is the value of node i.
struct boolean_network {
  std::vector<std::string> names;            // node names, in declaration order
  std::vector<std::vector<int>> regulators;  // per node, the nodes its function reads
  std::vector<std::vector<bool>> tables;     // per node, 2^|regulators| function values;
                                             // entry k: regulator j has the value of bit j of k
  int size() const { return static_cast<int>(names.size()); }
  // The value of node i's function in `state`.
  bool next_value(int i, uint32_t state) const;
};

// A network of `n` nodes named n0, n1, ..., each reading 1 to `max_inputs` distinct nodes
// (possibly itself) through a random truth table.
boolean_network random_network(int n, int max_inputs, std::mt19937& rng);

// The network as `target, function` lines (a disjunction of the table's true rows).
std::string to_bnet(const boolean_network& net);

// Whether a truth table gives one value on every row.
bool is_constant(const std::vector<bool>& table);

// The same lines, with every node whose function is constant written as the constant "0" or
// "1" (so it reads no node).
std::string to_bnet_with_constants(const boolean_network& net);

// One attractor: its states in ascending order. A set of attractors is kept sorted.
using state_set = std::vector<uint32_t>;

// The asynchronous successors of a state: for each node, the state with that node set to its
// function's value (the state itself when the node already holds it).
std::vector<uint32_t> async_successors(const boolean_network& net, uint32_t state);

// Every attractor (bottom strongly connected component) of the asynchronous state graph over
// all 2^n states: a state moves to each state that sets one node to its function's value.
std::vector<state_set> exhaustive_attractors(const boolean_network& net);

// The bottom strongly connected components, each sorted, in ascending order, of the graph over
// the states 0..count-1 with the given successors, among the states `included` marks (every
// state when it is empty; the successors of an included state must be included).
std::vector<state_set> bottom_components(uint32_t count,
                                         const std::function<std::vector<uint32_t>(uint32_t)>& successors,
                                         const std::vector<bool>& included = {});

// Per attractor (as exhaustive_attractors gives them), the states from which it can be reached
// in zero or more moves: its weak basin.
std::vector<state_set> exhaustive_weak_basins(const boolean_network& net,
                                              const std::vector<state_set>& attractors);

// Per attractor, the states from which it and no other attractor can be reached: its strong
// basin.
std::vector<state_set> exhaustive_strong_basins(const boolean_network& net,
                                                const std::vector<state_set>& attractors);

}  // namespace test_networks
