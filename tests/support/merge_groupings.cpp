/*
 * Writes merge-file text and candidate groupings for decomposition tests, and reads the loaded
 * `merge_groups` back as bit masks.
 */
#include "support/merge_groupings.h"

#include "utilities/decomposition/decomposition_setup.h"
#include "utilities/decomposition/decomposition_tables.h"
#include "utilities/model/domains.h"

namespace test_merges {

std::string merge_text(const grouping& groups) {
  std::string text;
  for (const std::vector<int>& group : groups) {
    text += "[";
    for (size_t k = 0; k < group.size(); ++k) text += (k ? ", " : "") + std::to_string(group[k]);
    text += "]\n";
  }
  return text;
}

std::vector<grouping> groupings(const std::vector<int>& order) {
  grouping alone, pairs;
  for (size_t k = 0; k < order.size(); ++k) {
    alone.push_back({order[k]});
    // A group opens at each even position, so order {4, 7, 2} gives [[4, 7], [2]].
    if (k % 2 == 0) pairs.emplace_back();
    pairs.back().push_back(order[k]);
  }
  return {alone, {order}, pairs};
}

std::vector<uint32_t> merged_block_masks() {
  std::vector<uint32_t> masks;
  for (const std::vector<int>& group : *merge_groups) {
    masks.push_back(0);
    for (int scc : group)
      for (basictype* node : *(*alltypesccs)[scc]) masks.back() |= 1u << node->get_index_begin();
  }
  return masks;
}

}  // namespace test_merges
