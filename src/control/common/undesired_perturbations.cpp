// Reading the undesired-perturbation file and building its constraint.
#include "control/common/undesired_perturbations.h"

#include <algorithm>
#include <fstream>
#include <iostream>

#include "utilities/common/text_split.h"
#include "utilities/common/bdd_parameters.h"
#include "utilities/common/bdd_utilities.h"
#include "utilities/common/options.h"
#include "utilities/common/stop.h"
#include "utilities/model/basic_agent.h"
#include "utilities/model/domains.h"
#include "utilities/model/globals.h"

namespace {

// The network's nodes in name order.
std::vector<basictype*> nodes_by_name() {
  std::vector<basictype*> nodes;
  // An agent list that is missing, has fewer than two entries, or whose entry 1 has no variables
  // gives no nodes, and then every name in the file is refused.
  if (agents == nullptr || agents->size() < 2 || (*agents)[1]->get_vars() == nullptr) return nodes;
  for (const auto& entry : *(*agents)[1]->get_vars()) nodes.push_back(entry.second);
  return nodes;
}

bool holds(const std::vector<std::string>& names, const std::string& name) {
  return std::find(names.begin(), names.end(), name) != names.end();
}

std::string load(const std::string& file, perturbation_lists* lists) {
  std::ifstream in(file);
  if (!in) return "it cannot be opened";
  std::set<std::string> names;
  // Names are gathered into a set so that each name in the file is checked by one lookup.
  for (basictype* node : nodes_by_name()) names.insert(node->get_name());
  return read_undesired_perturbations(in, names, lists);
}

// The message naming the file and its problem, or "" without a problem.
std::string message(const std::string& file, const std::string& problem) {
  return problem.empty() ? "" : "Error in the undesired-perturbation file \"" + file + "\": " + problem + ".";
}

// Each name is followed by a tab, the last one too.
void print_list(const char* label, const std::vector<std::string>& names) {
  std::cout << label;
  for (const std::string& name : names) std::cout << name << "\t";
  std::cout << std::endl;
}

}  // namespace

std::string read_undesired_perturbations(std::istream& in, const std::set<std::string>& nodes,
                                         perturbation_lists* lists) {
  // Tags are tried in this list order and may stand anywhere in the line; a line holding both
  // "R0:" and "R:" counts as an R0: line.
  const std::vector<std::pair<std::string, std::vector<std::string>*>> tags = {
      {"R0:", &lists->off}, {"R1:", &lists->on}, {"R:", &lists->unchanged}};
  std::string line;
  for (int number = 1; std::getline(in, line); ++number) {
    std::string text = without_blanks(line);
    if (text.empty()) continue;
    const std::string where = "line " + std::to_string(number);
    auto tag = std::find_if(tags.begin(), tags.end(),
                            [&](const auto& t) { return text.find(t.first) != std::string::npos; });
    if (tag == tags.end()) return where + " has no R0:, R1: or R: tag";
    // Only the first occurrence of the tag is erased: "R1:x,y" becomes "x,y".
    text.erase(text.find(tag->first), tag->first.size());
    if (text.empty()) continue;
    std::vector<std::string> names;
    split(text, ',', names);
    for (const std::string& name : names) {
      if (!nodes.count(name)) return where + ": \"" + name + "\" is no node of the network";
      // A name given twice, or under two tags, is stored each time.
      tag->second->push_back(name);
    }
  }
  return in.bad() ? "it cannot be read" : "";
}

std::string check_undesired_perturbation_file(std::string file) {
  perturbation_lists lists;
  return message(file, load(file, &lists));
}

std::vector<BDD> comp_vec_nonPerturb(std::vector<std::string> names, bdd_parameters* params) {
  std::vector<BDD> vars;
  for (basictype* node : nodes_by_name()) {
    // Named nodes are skipped; every bit of each other node is collected, so a node with bits 3 to
    // 4 gives variables 3 and 4.
    if (holds(names, node->get_name())) continue;
    for (int bit = node->get_index_begin(); bit <= node->get_index_end(); ++bit)
      vars.push_back((*params->state_vars)[bit]);
  }
  return vars;
}

perturbation_lists read_perturbation_file(const std::string& file) {
  perturbation_lists lists;
  const std::string problem = load(file, &lists);
  if (!problem.empty()) stop_with_message(message(file, problem));
  return lists;
}

BDD allowed_perturbations(const BDD& source, bdd_parameters* params, const perturbation_lists& lists,
                          int verbosity) {
  if (verbosity > 1) {
    print_list("OFF nodes: ", lists.off);
    print_list("ON nodes: ", lists.on);
    print_list("Non-perturbed nodes: ", lists.unchanged);
  }
  std::vector<BDD> others = comp_vec_nonPerturb(lists.unchanged, params);
  // Quantifying the other nodes keeps only the source's values on the unchanged nodes and leaves
  // every other node free.
  BDD allowed = Exists(params->manager, &others, source);
  for (basictype* node : nodes_by_name()) {
    // A node's value is its first bit, as its value text reads it.
    const BDD& bit = (*params->state_vars)[node->get_index_begin()];
    // Leq tests that every source state has the bit at 1; for a single source state it is just the
    // node's value there.
    const bool one = source.Leq(bit);
    // For a single source state with node A at 1, A in the ON list fixes A to 1, while A in the
    // OFF list adds nothing.
    if (one && holds(lists.on, node->get_name())) allowed &= bit;
    if (!one && holds(lists.off, node->get_name())) allowed &= ~bit;
  }
  return allowed;
}
