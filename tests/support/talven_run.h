#pragma once
// Runs the built talven program and reads what its reports say.
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "support/random_network.h"

namespace test_runs {

struct run_result {
  std::string out;  // standard output
  int status;       // exit status
};

// Runs talven with the words (the model file last); standard error is discarded.
run_result run_talven(const std::vector<std::string>& words);

// The attractors of a report, in report order, each as its sorted states over the first
// `nodes` state bits (bit k of a state is state bit k, the BDD variable `stride` * k: 2 in the
// default order, 1 under "-o 1").
std::vector<test_networks::state_set> printed_attractors(const std::string& out, int nodes, int stride = 2);

// Attractors of a network given as node masks (bit i: node i) with their states renumbered
// as the program lays out the nodes of the network's bnet file (state bit k is the node whose
// name comes k-th in byte order), in ascending order.
std::vector<test_networks::state_set> in_name_order(const test_networks::boolean_network& net,
                                                    const std::vector<test_networks::state_set>& attractors);

// The attractors of a report, in report order, each as the text of its diagram print.
std::vector<std::string> printed_attractor_texts(const std::string& out);

// The attractors of a report run with -printloops, in report order, each as the sorted texts
// of its states; a state's text is its "name=value" terms, sorted and joined by blanks.
std::vector<std::vector<std::string>> printed_state_texts(const std::string& out);

// The n rows of n cells of the count table of an all-pairs control summary, as printed (a
// sequential cell lists every total, "1,2"); empty when the run printed no summary.
std::vector<std::vector<std::string>> printed_count_table(const std::string& out, size_t n);

// The text of every pair's report, by 0-based (source, target), from any layout of the control
// reports: the lines after each "source - s target - t" header up to the next header (a pair
// whose header comes twice gets both texts, one after the other).
std::map<std::pair<int, int>, std::string> printed_pair_reports(const std::string& out);

// The sizes a basin report gives, by attractor: "The strong basin of attractor k : n" from the
// global run, "The basin of attractor k : n" from the block-wise one.
std::vector<std::string> printed_basin_sizes(const std::string& out);

// The components of the decomposition report ("SCC i: a b c"), by number.
std::vector<std::vector<std::string>> printed_sccs(const std::string& out);

}  // namespace test_runs
