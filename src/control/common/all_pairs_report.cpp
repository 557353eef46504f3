// The report pieces shared by the all-pairs control methods.
#include "control/common/all_pairs_report.h"

#include <iostream>
#include <string>

namespace {

// Every cell, the last included, is followed by a tab, and each row ends its line.
template <typename T>
void print_table(const std::vector<std::vector<T>>& table) {
  for (const std::vector<T>& row : table) {
    for (const T& cell : row) std::cout << cell << "\t";
    std::cout << std::endl;
  }
}

std::string joined(const std::vector<int>& list) {
  // An empty list prints as "0", so a cell with no counts reads like a count of zero.
  if (list.empty()) return "0";
  std::string text;
  // A comma precedes every value but the first: {3, 5} prints as "3,5".
  for (int value : list) text += (text.empty() ? "" : ",") + std::to_string(value);
  return text;
}

// Shared by both summaries: the count table may hold ints or the joined strings.
template <typename T>
void print_summary(const pair_times& times, const std::vector<std::vector<T>>& counts, double total_seconds,
                   bool with_unit) {
  std::cout << std::string(77, '*') << std::endl;
  std::cout << std::endl << "print all the time costs:" << std::endl << std::endl;
  print_table(times);
  std::cout << std::endl << "print the number of driver nodes:" << std::endl << std::endl;
  print_table(counts);
  std::cout << std::endl << std::endl << "total time costs=" << total_seconds;
  if (with_unit) std::cout << " seconds";
  std::cout << std::endl;
}

}  // namespace

// n rows of n zeros, indexed by source and then target attractor.
pair_times make_pair_times(int n) { return pair_times(n, std::vector<float>(n, 0.0f)); }

pair_counts make_pair_counts(int n) { return pair_counts(n, std::vector<int>(n, 0)); }

void print_undesired_attractor_ids(const std::vector<int>& positions) {
  std::cout << "IDs of undesired attractors" << std::endl;
  // Positions are zero-based and printed plus one: {0, 2} prints "1 3 ".
  for (int position : positions) std::cout << position + 1 << " ";
  std::cout << std::endl;
}

void print_all_pairs_summary(const pair_times& times, const pair_counts& counts, double total_seconds,
                             bool with_unit) {
  print_summary(times, counts, total_seconds, with_unit);
}

void print_all_pairs_summary(const pair_times& times, const pair_lists& counts, double total_seconds,
                             bool with_unit) {
  // Each list cell becomes its joined text, so lists print through the same summary layout as
  // plain counts.
  std::vector<std::vector<std::string>> texts;
  for (const auto& row : counts) {
    texts.emplace_back();
    for (const std::vector<int>& cell : row) texts.back().push_back(joined(cell));
  }
  print_summary(times, texts, total_seconds, with_unit);
}

void print_end_control_banner(int verbosity) {
  // Verbosity 0 or below prints nothing.
  if (verbosity <= 0) return;
  std::cout << std::endl
            << "======================== End control ===============================" << std::endl
            << std::endl
            << std::endl;
}
