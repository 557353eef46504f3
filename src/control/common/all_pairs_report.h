#pragma once
// The report pieces shared by the all-pairs control methods: the list of attractors left
// out, the tables of times and counts per ordered pair with the total time, and the closing
// banner of a control run.
#include <vector>

// One row per source attractor, one cell per target; cells of pairs not run stay 0.
using pair_times = std::vector<std::vector<float>>;
using pair_counts = std::vector<std::vector<int>>;
// Per cell a list of counts, printed joined by "," (an empty list as 0).
using pair_lists = std::vector<std::vector<std::vector<int>>>;

// An n-by-n table of zeros.
pair_times make_pair_times(int n);
pair_counts make_pair_counts(int n);

// "IDs of undesired attractors" and a line of the attractor numbers (positions plus one),
// each followed by a blank.
void print_undesired_attractor_ids(const std::vector<int>& positions);

// A line of 77 stars, the time table and the count table (every cell followed by a tab),
// then "total time costs=" and the total, with " seconds" after it when `with_unit`.
void print_all_pairs_summary(const pair_times& times, const pair_counts& counts, double total_seconds,
                             bool with_unit);
void print_all_pairs_summary(const pair_times& times, const pair_lists& counts, double total_seconds,
                             bool with_unit);

// At `verbosity` above 0: an empty line, the End control line and two empty lines.
void print_end_control_banner(int verbosity);
