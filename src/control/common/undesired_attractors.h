#pragma once
// The undesired-attractor file given with "-rmID": comma-separated attractor numbers
// (counted from 1) that the control methods leave out.
#include <istream>
#include <optional>
#include <string>
#include <vector>

#include "dd/dd.h"
#include "utilities/report/attractor_order.h"

struct bdd_parameters;

// Reads the numbers of an open file, line by line; blanks, tabs, carriage returns and empty
// lines are ignored. Appends each number minus one (a position), in file order, duplicates
// kept. A piece that is not a positive number, or (with attractor_count >= 0) a number above
// attractor_count, is an error. Returns what is wrong, naming line and piece, or "".
std::string read_undesired_attractors(std::istream& in, int attractor_count, std::vector<int>* positions);

// What is wrong with the file, as a message naming it, or "" when it can be read and names
// attractors of the run only (attractor_count < 0: the attractors are not known yet).
std::string check_undesired_attractor_file(std::string file, int attractor_count);

// The positions the file names. A file that cannot be read or holds anything but attractor
// numbers ends the run with status 1, after a message naming the file.
std::vector<int> extract_undesired_attractor(std::string file);
// The same, also ending the run when the file names a number above `count`.
std::vector<int> undesired_attractors_among(const std::string& file, int count);

// Every position 0..count-1 of the attractors, ascending, that `undesired` does not hold, after
// printing "Indices of undesired attractors: " and the numbers of `undesired`.
std::vector<int> kept_attractors(const std::vector<int>& undesired, int count);

// The attractors `undesired` does not hold (every one without it), in their order, after a report
// that numbers them anew from 1, each with its states when `with_states`.
std::vector<BDD> report_control_attractors(const std::vector<BDD>& attractors, bdd_parameters* params,
                                           const std::optional<std::vector<int>>& undesired,
                                           bool with_states);
