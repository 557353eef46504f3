/*
 * Encodes explicit graphs over bit-mask states as diagrams of one manager, and builds random
 * graphs and reference answers for them. A bit_space owns a manager with 2 * max_bits variables;
 * use rebuilds the variable vectors for the current bit count, and state, set, relation and
 * states_of convert between masks and diagrams over those bits. The free functions walk successor
 * lists directly.
 */
#include "support/explicit_graph.h"

#include <algorithm>
#include <set>

namespace test_graphs {

bit_space::bit_space(int max_bits) : owner(std::make_unique<Cudd>(2 * max_bits)), max_bits(max_bits) {
  manager = owner.get();
  use(max_bits);
}

// Members are destroyed in reverse order, which would end owner before the vectors of handles;
// clearing them first releases every handle while its manager still exists.
bit_space::~bit_space() {
  vars.clear();
  next_vars.clear();
  next_add_vars.clear();
  owner.reset();
}

void bit_space::use(int bits) {
  vars.clear();
  next_vars.clear();
  next_add_vars.clear();
  // Capped at max_bits: use(20) on a 12-bit space leaves 12 bits.
  for (int k = 0; k < bits && k < max_bits; ++k) {
    vars.push_back(manager->bddVar(2 * k));
    next_vars.push_back(manager->bddVar(2 * k + 1));
    next_add_vars.push_back(manager->addVar(2 * k + 1));
  }
}

BDD bit_space::state(uint32_t s) const {
  BDD cube = manager->bddOne();
  for (int k = 0; k < bits(); ++k) cube &= (s >> k & 1) ? vars[k] : !vars[k];
  return cube;
}

BDD bit_space::set(const state_list& states) const {
  BDD result = manager->bddZero();
  for (uint32_t s : states) result |= state(s);
  return result;
}

BDD bit_space::all_states() const { return manager->bddOne(); }

state_list bit_space::states_of(const BDD& set) const {
  state_list result;
  // Tests each of the 2^bits cubes, so a set that leaves a bit free holds both states that differ
  // only there.
  for (uint32_t s = 0; s < state_count(); ++s)
    if (!(state(s) & set).IsZero()) result.push_back(s);
  return result;
}

BDD bit_space::relation(const successor_lists& successors) const {
  BDD result = manager->bddZero();
  for (uint32_t s = 0; s < successors.size(); ++s)
    for (uint32_t t : successors[s]) result |= state(s) & state(t).SwapVariables(vars, next_vars);
  return result;
}

successor_lists random_function(int bits, std::mt19937& rng) {
  std::uniform_int_distribution<uint32_t> pick(0, (1u << bits) - 1);
  successor_lists successors(1u << bits);
  for (auto& list : successors) list = {pick(rng)};
  return successors;
}

successor_lists random_graph(int bits, int most, std::mt19937& rng) {
  std::uniform_int_distribution<uint32_t> pick(0, (1u << bits) - 1);
  std::uniform_int_distribution<int> count(0, most);
  successor_lists successors(1u << bits);
  for (auto& list : successors) {
    std::set<uint32_t> targets;
    for (int i = count(rng); i > 0; --i) targets.insert(pick(rng));
    list.assign(targets.begin(), targets.end());
  }
  return successors;
}

state_list random_states(int bits, std::mt19937& rng) {
  std::bernoulli_distribution keep(0.5);
  state_list states;
  for (uint32_t s = 0; s < (1u << bits); ++s)
    if (keep(rng)) states.push_back(s);
  return states;
}

std::vector<state_list> function_cycles(const successor_lists& successors) {
  std::set<state_list> cycles;
  uint32_t n = successors.size();
  for (uint32_t s = 0; s < n; ++s) {
    // After n steps every walk is on its cycle.
    uint32_t on_cycle = s;
    for (uint32_t i = 0; i < n; ++i) on_cycle = successors[on_cycle][0];
    state_list cycle{on_cycle};
    // Walks the cycle once back to on_cycle; sorting gives every state of one cycle the same list,
    // so the set keeps each cycle once.
    for (uint32_t t = successors[on_cycle][0]; t != on_cycle; t = successors[t][0]) cycle.push_back(t);
    std::sort(cycle.begin(), cycle.end());
    cycles.insert(cycle);
  }
  return {cycles.begin(), cycles.end()};
}

std::vector<state_list> synchronous_attractors(const test_networks::boolean_network& net) {
  successor_lists successors(1u << net.size());
  for (uint32_t s = 0; s < successors.size(); ++s) {
    // Every node reads the same state s, so each state gets exactly one successor and the result
    // is a function graph.
    uint32_t next = 0;
    for (int i = 0; i < net.size(); ++i)
      if (net.next_value(i, s)) next |= 1u << i;
    successors[s] = {next};
  }
  return function_cycles(successors);
}

state_list forward_closure(const successor_lists& successors, const state_list& start) {
  std::set<uint32_t> seen(start.begin(), start.end());
  std::vector<uint32_t> stack(start.begin(), start.end());
  while (!stack.empty()) {
    uint32_t s = stack.back();
    stack.pop_back();
    for (uint32_t t : successors[s])
      if (seen.insert(t).second) stack.push_back(t);
  }
  return {seen.begin(), seen.end()};
}

}  // namespace test_graphs
