#pragma once
// Exhaustive search of a Boolean network's asynchronous state graph with some nodes held at
// fixed values: the independent answer against which the control operations are checked.
#include <cstdint>
#include <vector>

#include "support/random_network.h"

namespace test_networks {

// Nodes held at fixed values: bit i of `mask` holds node i at bit i of `values`.
struct held_nodes {
  uint32_t mask = 0;
  uint32_t values = 0;
  bool admits(uint32_t state) const { return (state & mask) == (values & mask); }
};

// The moves of a state while the held nodes keep their values: none from a state that does
// not show the held values; otherwise one move per node, a held node's move staying put.
std::vector<uint32_t> held_successors(const boolean_network& net, uint32_t state, const held_nodes& held);

// The strong basin of `target` under the held dynamics: the target, and every state from
// which every reachable state (itself included) can still reach the target.
state_set exhaustive_strong_basin(const boolean_network& net, const state_set& target,
                                  const held_nodes& held = {});

// Whether holding the nodes of `held` at their values is a temporary control towards `basin`
// (the strong basin of a target under the free dynamics): every state that shows the held
// values lies in the basin, or, when some of them do, in the strong basin under the held
// dynamics of the part of the basin that shows them.
bool exhaustive_temporary_control(const boolean_network& net, const state_set& basin, const held_nodes& held);

// The Hamming distance between two states, and between a state and a set.
int hamming(uint32_t a, uint32_t b);
int hamming(uint32_t a, const state_set& set);

}  // namespace test_networks
