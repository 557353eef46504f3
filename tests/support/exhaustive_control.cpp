#include "support/exhaustive_control.h"

#include <algorithm>
#include <set>

namespace test_networks {

namespace {

bool contains(const state_set& set, uint32_t s) { return std::binary_search(set.begin(), set.end(), s); }

}  // namespace

exhaustive_pair::exhaustive_pair(const boolean_network& net, const state_set& source, const state_set& target)
    : net(net), source(source), target(target), basin(exhaustive_strong_basin(net, target)) {
  const uint32_t all = 1u << net.size();
  for (uint32_t x = 0; x < all; ++x)
    if (reaches_target(x)) region.push_back(x);
}

bool exhaustive_pair::valid(uint32_t x, uint32_t mask, switch_kind kind) {
  const held_nodes held{mask, x};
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
  for (uint32_t s : target)
    if (!held.admits(s)) return false;
  return contains(held_basin(target, held), x);
}

bool exhaustive_pair::valid_at(int distance, switch_kind kind) {
  for (uint32_t x : region)
    for (uint32_t s : source)
      if (hamming(x, s) == distance && hamming(x, source) == distance && valid(x, x ^ s, kind)) return true;
  return false;
}

int exhaustive_pair::min_distance(switch_kind kind) {
  for (int d = 0; d <= static_cast<int>(net.size()); ++d)
    if (valid_at(d, kind)) return d;
  return -1;
}

bool exhaustive_pair::reaches_target(uint32_t x) const {
  std::set<uint32_t> seen{x};
  std::vector<uint32_t> stack{x};
  while (!stack.empty()) {
    const uint32_t s = stack.back();
    stack.pop_back();
    if (contains(target, s)) return true;
    for (uint32_t t : async_successors(net, s))
      if (seen.insert(t).second) stack.push_back(t);
  }
  return false;
}

const state_set& exhaustive_pair::held_basin(const state_set& goal, const held_nodes& held) {
  auto key = std::make_pair(goal, std::make_pair(held.mask, held.values & held.mask));
  auto it = memo.find(key);
  if (it == memo.end()) it = memo.emplace(key, exhaustive_strong_basin(net, goal, held)).first;
  return it->second;
}

}  // namespace test_networks
