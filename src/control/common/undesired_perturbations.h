#pragma once
// The undesired-perturbation file given with "-rmPert": network nodes that may only be
// switched off ("R0:" lines), only be switched on ("R1:") or not be perturbed at all ("R:"),
// and the constraint on the states a control may move the network into.
#include <istream>
#include <set>
#include <string>
#include <vector>

#include "dd/dd.h"

struct bdd_parameters;

// The names of the three lists, in file order.
struct perturbation_lists {
  std::vector<std::string> off;        // "R0:" nodes: may go from 1 to 0 only
  std::vector<std::string> on;         // "R1:" nodes: may go from 0 to 1 only
  std::vector<std::string> unchanged;  // "R:" nodes: keep their value
};

// Reads an open file line by line: blanks, tabs, carriage returns and empty lines are
// ignored; a line holds a tag (the first of "R0:", "R1:", "R:" it contains) and, after the
// tag is taken out, a comma-separated list of names, each of which must be in `nodes`; a tag
// alone is an empty list. Returns what is wrong (a line without a tag, a name of no node),
// naming line and name, or "".
std::string read_undesired_perturbations(std::istream& in, const std::set<std::string>& nodes,
                                         perturbation_lists* lists);

// What is wrong with the file, as a message naming it, or "" when it can be read and names
// network nodes only.
std::string check_undesired_perturbation_file(std::string file);

// The current-state variables of every bit of the network nodes not named, the nodes in
// name order: quantifying them keeps the named nodes only.
std::vector<BDD> comp_vec_nonPerturb(std::vector<std::string> names, bdd_parameters* params);

// The lists of the file. A file that cannot be read or names what is no network node ends the
// run with status 1, after a message naming the file.
perturbation_lists read_perturbation_file(const std::string& file);

// The states the source may be moved into under `lists`: they agree with some source state on
// the unchanged nodes, keep every ON node that is 1 throughout the source at 1, and keep every
// OFF node that is not 1 throughout the source at 0. At `verbosity` above 1 prints the three
// lists first.
BDD allowed_perturbations(const BDD& source, bdd_parameters* params, const perturbation_lists& lists,
                          int verbosity);
