/*
 * Searches a small network's full asynchronous state graph, with held nodes frozen, by explicit
 * vectors over all 2^n states. held_successors gives the moves, exhaustive_strong_basin runs two
 * backward closures over them, and exhaustive_temporary_control builds on that basin; hamming
 * gives distances.
 */
#include "support/held_search.h"

#include <algorithm>
#include <bitset>
#include <climits>

namespace test_networks {

namespace {

// Every state from which a state of `seeds` is reached in zero or more moves.
std::vector<bool> backward_closure(const std::vector<std::vector<uint32_t>>& successors,
                                   const std::vector<bool>& seeds) {
  std::vector<std::vector<uint32_t>> predecessors(successors.size());
  for (uint32_t s = 0; s < successors.size(); ++s)
    for (uint32_t t : successors[s]) predecessors[t].push_back(s);
  std::vector<bool> found = seeds;
  std::vector<uint32_t> stack;
  for (uint32_t s = 0; s < seeds.size(); ++s)
    if (seeds[s]) stack.push_back(s);
  while (!stack.empty()) {
    const uint32_t t = stack.back();
    stack.pop_back();
    for (uint32_t s : predecessors[t])
      if (!found[s]) found[s] = true, stack.push_back(s);
  }
  return found;
}

}  // namespace

std::vector<uint32_t> held_successors(const boolean_network& net, uint32_t state, const held_nodes& held) {
  // A state without moves reaches nothing, so it can lie in a strong basin only as a target state.
  if (!held.admits(state)) return {};
  std::vector<uint32_t> out = async_successors(net, state);
  for (int i = 0; i < net.size(); ++i)
    if (held.mask >> i & 1u) out[i] = state;
  return out;
}

state_set exhaustive_strong_basin(const boolean_network& net, const state_set& target,
                                  const held_nodes& held) {
  const uint32_t count = 1u << net.size();
  std::vector<std::vector<uint32_t>> successors(count);
  for (uint32_t s = 0; s < count; ++s) successors[s] = held_successors(net, s, held);
  std::vector<bool> in_target(count, false);
  for (uint32_t s : target) in_target[s] = true;
  const std::vector<bool> reaching = backward_closure(successors, in_target);
  // States that cannot reach the target are lost. A state is kept when it is a target state or no
  // lost state is reachable from it: with moves a -> t and a -> d, where d is a dead end outside
  // the target, a is left out.
  std::vector<bool> lost(count);
  for (uint32_t s = 0; s < count; ++s) lost[s] = !reaching[s];
  const std::vector<bool> reaching_lost = backward_closure(successors, lost);
  state_set basin;
  for (uint32_t s = 0; s < count; ++s)
    if (in_target[s] || !reaching_lost[s]) basin.push_back(s);
  return basin;
}

bool exhaustive_temporary_control(const boolean_network& net, const state_set& basin,
                                  const held_nodes& held) {
  state_set controlled, landing;
  for (uint32_t s = 0; s < (1u << net.size()); ++s)
    if (held.admits(s)) controlled.push_back(s);
  for (uint32_t s : basin)
    if (held.admits(s)) landing.push_back(s);
  // This also holds when no state shows the held values, since both lists are then empty.
  if (landing == controlled) return true;
  if (landing.empty()) return false;
  const state_set held_basin = exhaustive_strong_basin(net, landing, held);
  return std::includes(held_basin.begin(), held_basin.end(), controlled.begin(), controlled.end());
}

int hamming(uint32_t a, uint32_t b) { return static_cast<int>(std::bitset<32>(a ^ b).count()); }

int hamming(uint32_t a, const state_set& set) {
  // An empty set gives INT_MAX.
  int best = INT_MAX;
  for (uint32_t s : set) best = std::min(best, hamming(a, s));
  return best;
}

}  // namespace test_networks
