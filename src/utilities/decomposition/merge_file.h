#pragma once
// The merged-block file given with "-merge": one bracketed list of SCC numbers per
// line, each line a merged block, parent blocks in earlier lines than their children.
#include <istream>
#include <set>
#include <string>
#include <vector>

// Reads the lists of an open merge file into `groups`, one group per line that is
// not blank. Returns what is wrong with the text, or an empty text.
std::string parse_merge_groups(std::istream& in, std::vector<std::vector<int>>* groups);

// Checks that `groups` hold every SCC 0..n-1 exactly once (n = parents.size()) and that
// the parents of each SCC lie in its own or an earlier group; `group_parents` gets, per
// group, the groups holding its parents. Returns what is wrong, or an empty text.
std::string check_merge_groups(const std::vector<std::vector<int>>& groups,
                               const std::vector<std::set<int>*>& parents,
                               std::vector<std::set<int>>* group_parents);

// Reads `file` into `groups` and prints them at verbosity 2. Returns what is wrong
// with the file (including that it cannot be opened), or an empty text.
std::string load_merge_result(std::string file, std::vector<std::vector<int>>* groups);

// Reads and checks the merge file against the decomposition (`rev_topology`,
// `topology`) and fills `m_topology` and `merge_block_topology`. Returns the message naming
// the file and its problem, or an empty text.
std::string merge(std::string file, std::vector<std::vector<int>>* groups);
