// The order of attractor lists.
#include "utilities/report/attractor_order.h"

#include <algorithm>
#include <string>
#include <utility>

namespace {

// The smallest cube string of the set's paths to true.
std::string attractor_key(const BDD& attractor) {
  std::string smallest;
  bool first = true;
  for (const std::vector<int>& cube : attractor.GetMinterm()) {
    std::string text;
    for (size_t i = 0; i < cube.size(); i += 2) text += static_cast<char>('0' + cube[i]);
    if (first || text < smallest) smallest = text;
    first = false;
  }
  return smallest;
}

}  // namespace

attractor_list sort_attractors(attractor_list attractors, std::vector<BDD>*, Cudd*) {
  std::vector<std::pair<std::string, size_t>> keys;
  for (size_t i = 0; i < attractors.size(); ++i) keys.emplace_back(attractor_key(attractors[i]), i);
  std::sort(keys.begin(), keys.end());
  attractor_list sorted;
  for (const auto& entry : keys) sorted.push_back(attractors[entry.second]);
  return sorted;
}
