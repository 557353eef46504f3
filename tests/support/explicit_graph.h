#pragma once
// Small explicit transition graphs over n state bits, encoded directly as decision diagrams:
// the ground truth against which the symbolic set operations are checked. A state is a bit
// mask: bit k is the value of state bit k, whose current value is variable 2k and whose next
// value is variable 2k + 1.
#include <cstdint>
#include <memory>
#include <random>
#include <vector>

#include "dd/dd.h"
#include "support/random_network.h"

namespace test_graphs {

using state_list = std::vector<uint32_t>;         // ascending
using successor_lists = std::vector<state_list>;  // entry s: the successors of state s

// One manager for a whole test (creating one is slow), with room for up to `max_bits` state
// bits; `use` picks how many of them the graphs of the moment have.
class bit_space {
 public:
  explicit bit_space(int max_bits);
  ~bit_space();
  bit_space(const bit_space&) = delete;
  bit_space& operator=(const bit_space&) = delete;

  void use(int bits);  // the first `bits` state bits from now on

  int bits() const { return static_cast<int>(vars.size()); }
  uint32_t state_count() const { return 1u << bits(); }
  BDD state(uint32_t s) const;              // the cube of s over the current-state bits
  BDD set(const state_list& states) const;  // a set of states
  BDD all_states() const;
  state_list states_of(const BDD& set) const;  // every state the set holds, ascending
  // The relation holding the moves s -> t for every t in successors[s].
  BDD relation(const successor_lists& successors) const;

  Cudd* manager;
  std::vector<BDD> vars;
  std::vector<BDD> next_vars;
  std::vector<ADD> next_add_vars;

 private:
  std::unique_ptr<Cudd> owner;
  int max_bits;
};

// A function graph: one random successor per state.
successor_lists random_function(int bits, std::mt19937& rng);
// Every state gets 0 to `most` random successors.
successor_lists random_graph(int bits, int most, std::mt19937& rng);
// A random subset of the 2^bits states.
state_list random_states(int bits, std::mt19937& rng);

// The cycles of a function graph, each as its states in ascending order, sorted.
std::vector<state_list> function_cycles(const successor_lists& successors);
// The attractors of a Boolean network under synchronous update (every node takes its
// function's value at once): the cycles of its update function, states as node masks.
std::vector<state_list> synchronous_attractors(const test_networks::boolean_network& net);
// Every state reachable from the given ones in zero or more moves.
state_list forward_closure(const successor_lists& successors, const state_list& start);

}  // namespace test_graphs
