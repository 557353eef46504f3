#pragma once
// Merge files for tests: valid groupings of a decomposition's SCCs and their file text.
#include <cstdint>
#include <string>
#include <vector>

namespace test_merges {

using grouping = std::vector<std::vector<int>>;

// The merge-file text of the groups: one bracketed list per line.
std::string merge_text(const grouping& groups);

// Groupings of the SCCs given parents first (as in `top_order`), each valid as a merge file:
// every SCC alone, all SCCs in one group, and consecutive pairs (a chain of groups of two).
std::vector<grouping> groupings(const std::vector<int>& order);

// Per group of the loaded `merge_groups`, the state bits of its nodes as a mask.
std::vector<uint32_t> merged_block_masks();

}  // namespace test_merges
