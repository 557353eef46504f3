// The merged-block file given with -merge.
#include "utilities/decomposition/merge_file.h"

#include <fstream>
#include <iostream>

#include "utilities/common/text_split.h"
#include "utilities/decomposition/decomposition_tables.h"
#include "utilities/common/options.h"

namespace {

// A line that is empty or holds only spaces, tabs and carriage returns counts as blank, because
// find_first_not_of then returns npos.
bool is_blank(const std::string& line) { return line.find_first_not_of(" \t\r") == std::string::npos; }

// The list of one line: from its first "[" on, without quotes, brackets and blanks.
std::string list_text(const std::string& line) {
  // The line must contain a '[', or substr(npos) throws; parse_merge_groups checks this before
  // calling. Example: "['3', '5']" gives "3,5".
  std::string list;
  for (char c : line.substr(line.find('[')))
    if (c != '\'' && c != '[' && c != ']' && c != ' ' && c != '\t' && c != '\r') list += c;
  return list;
}

void print_groups(const std::vector<std::vector<int>>& groups) {
  std::cout << "the merge result:" << std::endl;
  for (size_t g = 0; g < groups.size(); ++g) {
    // Groups are numbered from 1 here, so set k is the k-th non-blank line of the file.
    std::cout << "set " << g + 1 << ": ";
    for (int scc : groups[g]) std::cout << scc << " ";
    std::cout << std::endl;
  }
}

void print_group_parents() {
  std::cout << std::endl << "m_TOPOLOGY:" << std::endl;
  for (size_t g = 0; g < m_topology->size(); ++g) {
    std::cout << g << ":";
    for (int parent : *(*m_topology)[g]) std::cout << parent << "  ";
    std::cout << std::endl;
  }
}

// For group g, the nodes of its SCCs that regulate each other group.
std::map<int, node_set*>* regulating_nodes(const std::vector<int>& group, const std::vector<int>& group_of) {
  // The caller owns the returned map and its sets. Children inside the group are skipped, and each
  // other child is keyed by its group. operator[] starts a new slot as null, so the set is made on
  // first use and later SCCs add to it. Example: group [3,4] with topology[3] = {1: {a}} and
  // topology[4] = {0: {b}}, SCCs 0 and 1 both in group 2, gives {2: {a, b}}.
  auto* by_group = new std::map<int, node_set*>;
  const std::set<int> members(group.begin(), group.end());
  for (int scc : group) {
    for (const auto& child : *(*topology)[scc]) {
      if (members.count(child.first)) continue;
      node_set*& nodes = (*by_group)[group_of[child.first]];
      if (!nodes) nodes = new node_set;
      nodes->insert(child.second->begin(), child.second->end());
    }
  }
  return by_group;
}

}  // namespace

std::string parse_merge_groups(std::istream& in, std::vector<std::vector<int>>* groups) {
  std::string line;
  // number counts blank lines too, so messages name the file's own line.
  for (int number = 1; std::getline(in, line); ++number) {
    if (is_blank(line)) continue;
    const std::string where = "line " + std::to_string(number);
    if (line.find('[') == std::string::npos) return where + " holds no list in brackets";
    std::vector<std::string> pieces;
    split(list_text(line), ',', pieces);
    std::vector<int> group;
    for (const std::string& piece : pieces) {
      int scc = 0;
      // An entry left empty after stripping is reported before read_decimal sees it.
      if (piece.empty()) return where + " has an empty entry";
      if (!read_decimal(piece, &scc)) return where + ": \"" + piece + "\" is not an SCC number";
      group.push_back(scc);
    }
    // On an error the groups of earlier lines stay in groups.
    groups->push_back(group);
  }
  return "";
}

std::string check_merge_groups(const std::vector<std::vector<int>>& groups,
                               const std::vector<std::set<int>*>& parents,
                               std::vector<std::set<int>>* group_parents) {
  const int n = static_cast<int>(parents.size());
  // -1 marks an SCC that no group holds yet. The first pass rejects out-of-range numbers and
  // repeats, and the loop below rejects any SCC left out.
  std::vector<int> group_of(n, -1);
  for (size_t g = 0; g < groups.size(); ++g) {
    for (int scc : groups[g]) {
      if (scc < 0 || scc >= n)
        return "SCC " + std::to_string(scc) + " does not exist (the network has " + std::to_string(n) +
               " SCCs)";
      if (group_of[scc] >= 0) return "SCC " + std::to_string(scc) + " is listed twice";
      group_of[scc] = static_cast<int>(g);
    }
  }
  for (int scc = 0; scc < n; ++scc)
    if (group_of[scc] < 0) return "SCC " + std::to_string(scc) + " is in no group";
  // Reached only when the groups hold each SCC once; assign drops any earlier content.
  group_parents->assign(groups.size(), {});
  for (size_t g = 0; g < groups.size(); ++g) {
    for (int scc : groups[g]) {
      for (int parent : *parents[scc]) {
        const int parent_group = group_of[parent];
        if (parent_group == static_cast<int>(g)) continue;
        if (parent_group > static_cast<int>(g))
          return "SCC " + std::to_string(parent) + ", a parent of SCC " + std::to_string(scc) +
                 ", is in line " + std::to_string(parent_group + 1) + ", after its child's line " +
                 std::to_string(g + 1);
        (*group_parents)[g].insert(parent_group);
      }
    }
  }
  return "";
}

std::string load_merge_result(std::string file, std::vector<std::vector<int>>* groups) {
  std::ifstream in(file);
  if (!in) return "it cannot be opened";
  const std::string problem = parse_merge_groups(in, groups);
  // Printed only when parsing succeeded, at verbosity above 1 with option merge 1.
  if (problem.empty() && options["verbosity"] > 1 && options["merge"] == 1) print_groups(*groups);
  return problem;
}

std::string merge(std::string file, std::vector<std::vector<int>>* groups) {
  std::vector<std::set<int>> group_parents;
  std::string problem = load_merge_result(file, groups);
  // The globals below change only when reading and both checks succeed.
  if (problem.empty()) problem = check_merge_groups(*groups, *rev_topology, &group_parents);
  if (!problem.empty()) return "Error in the merge file \"" + file + "\": " + problem + ".";
  for (const std::set<int>& parent_groups : group_parents)
    m_topology->push_back(new std::set<int>(parent_groups));
  if (options["verbosity"] > 2 && options["merge"] == 1) print_group_parents();
  // After the check every SCC has a group, so each slot is set.
  std::vector<int> group_of(rev_topology->size());
  for (size_t g = 0; g < groups->size(); ++g)
    for (int scc : (*groups)[g]) group_of[scc] = static_cast<int>(g);
  for (const std::vector<int>& group : *groups)
    merge_block_topology->push_back(regulating_nodes(group, group_of));
  return "";
}
