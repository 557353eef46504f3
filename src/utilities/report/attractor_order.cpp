// The order of attractor lists.
#include "utilities/report/attractor_order.h"

#include <algorithm>
#include <string>
#include <utility>

namespace {

// The smallest cube string, bit by bit: a bit the remaining set does not depend on is left
// free on every path through it ("2"); otherwise the smallest path takes its false branch
// when that branch holds a state. A cube's string is its literals.
std::string attractor_key(BDD set, const std::vector<BDD>& state_vars) {
  std::string key;
  if (set.IsCube()) {
    const std::vector<int> cube = set.GetMinterm().front();
    for (const BDD& bit : state_vars) key += static_cast<char>('0' + cube[bit.NodeReadIndex()]);
    return key;
  }
  for (const BDD& bit : state_vars) {
    const BDD low = (set & !bit).ExistAbstract(bit);
    const BDD high = (set & bit).ExistAbstract(bit);
    if (low == high) {
      key += '2';
    } else if (!low.IsZero()) {
      key += '0';
      set = low;
    } else {
      key += '1';
      set = high;
    }
  }
  return key;
}

}  // namespace

attractor_list sort_attractors(attractor_list attractors, const std::vector<BDD>* state_vars, Cudd*) {
  std::vector<std::pair<std::string, size_t>> keys;
  for (size_t i = 0; i < attractors.size(); ++i)
    keys.emplace_back(attractor_key(attractors[i], *state_vars), i);
  std::sort(keys.begin(), keys.end());
  attractor_list sorted;
  for (const auto& entry : keys) sorted.push_back(attractors[entry.second]);
  return sorted;
}
