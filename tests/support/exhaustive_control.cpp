/*
 * Answers control questions between two attractors by brute force over every state. The
 * constructor computes the free strong basin of the target and the region of states that can reach
 * it. valid judges one switch by kind, and valid_controls_at, valid_at and min_distance scan
 * region states paired with source states. Held basins are memoized by goal and held bits, since
 * the scans ask for the same ones again and again.
 */
#include "support/exhaustive_control.h"

#include <algorithm>
#include <set>

namespace test_networks {

namespace {

bool contains(const state_set& set, uint32_t s) { return std::binary_search(set.begin(), set.end(), s); }

}  // namespace

exhaustive_pair::exhaustive_pair(const boolean_network& net, const state_set& source, const state_set& target)
    : net(net), source(source), target(target), basin(exhaustive_strong_basin(net, target)) {
  // The states that reach the target: a backward search from it over every state's moves.
  const uint32_t all = 1u << net.size();
  std::vector<std::vector<uint32_t>> predecessors(all);
  for (uint32_t s = 0; s < all; ++s)
    for (uint32_t t : async_successors(net, s)) predecessors[t].push_back(s);
  std::vector<bool> reaches(all, false);
  std::vector<uint32_t> stack(target.begin(), target.end());
  for (uint32_t t : target) reaches[t] = true;
  while (!stack.empty()) {
    const uint32_t t = stack.back();
    stack.pop_back();
    for (uint32_t s : predecessors[t])
      if (!reaches[s]) reaches[s] = true, stack.push_back(s);
  }
  for (uint32_t x = 0; x < all; ++x)
    if (reaches[x]) region.push_back(x);
}

bool exhaustive_pair::valid(uint32_t x, uint32_t mask, switch_kind kind) {
  const held_nodes held{mask, x};
  // A temporary switch fails when no basin state shows the held values, since the held search then
  // has no goal.
  switch (kind) {
    case switch_kind::instantaneous:
      return contains(basin, x);
    case switch_kind::temporary: {
      if (contains(basin, x)) return true;
      state_set landing;
      for (uint32_t s : basin)
        if (held.admits(s)) landing.push_back(s);
      return !landing.empty() && contains(held_basin(landing, held), x);
    }
    case switch_kind::permanent:
      break;
  }
  // The permanent case needs every target state to show the held values before x is checked
  // against the target's held basin.
  for (uint32_t s : target)
    if (!held.admits(s)) return false;
  return contains(held_basin(target, held), x);
}

std::set<exhaustive_pair::control> exhaustive_pair::valid_controls_at(int distance, switch_kind kind) {
  std::set<control> controls;
  for (uint32_t x : region) {
    if (hamming(x, source) != distance) continue;
    for (uint32_t s : source)
      if (hamming(x, s) == distance && valid(x, x ^ s, kind)) controls.insert({x ^ s, x & (x ^ s)});
  }
  return controls;
}

bool exhaustive_pair::valid_at(int distance, switch_kind kind) {
  for (uint32_t x : region)
    for (uint32_t s : source)
      if (hamming(x, s) == distance && hamming(x, source) == distance && valid(x, x ^ s, kind)) return true;
  return false;
}

int exhaustive_pair::min_distance(switch_kind kind) {
  // Distances run from 0 up to the node count, so the first hit is the smallest.
  for (int d = 0; d <= static_cast<int>(net.size()); ++d)
    if (valid_at(d, kind)) return d;
  return -1;
}

const state_set& exhaustive_pair::held_basin(const state_set& goal, const held_nodes& held) {
  // Values are masked so that held sets differing only outside the mask share one memo entry.
  auto key = std::make_pair(goal, std::make_pair(held.mask, held.values & held.mask));
  auto it = memo.find(key);
  if (it == memo.end()) it = memo.emplace(key, exhaustive_strong_basin(net, goal, held)).first;
  return it->second;
}

}  // namespace test_networks
