// Reading and applying the undesired-attractor file.
#include "control/common/undesired_attractors.h"

#include <algorithm>
#include <fstream>
#include <iostream>

#include "control/common/all_pairs_report.h"
#include "utilities/common/text_split.h"
#include "utilities/common/bdd_parameters.h"
#include "utilities/common/stop.h"
#include "utilities/model/globals.h"
#include "utilities/report/set_cover.h"
#include "utilities/report/state_text.h"

namespace {

// Opening failure comes back as problem text instead of stopping, so the checker and the stopping
// loader share it; positions read before a faulty piece stay appended.
std::string load(const std::string& file, int attractor_count, std::vector<int>* positions) {
  std::ifstream in(file);
  if (!in) return "it cannot be opened";
  return read_undesired_attractors(in, attractor_count, positions);
}

// The message naming the file and its problem, or "" without a problem.
std::string message(const std::string& file, const std::string& problem) {
  // For file "ids.txt" and problem "it cannot be opened" this gives: Error in the
  // undesired-attractor file "ids.txt": it cannot be opened.
  return problem.empty() ? "" : "Error in the undesired-attractor file \"" + file + "\": " + problem + ".";
}

// The file's positions; a problem ends the run with status 1.
std::vector<int> load_or_stop(const std::string& file, int attractor_count) {
  std::vector<int> positions;
  const std::string problem = load(file, attractor_count, &positions);
  if (!problem.empty()) stop_with_message(message(file, problem));
  return positions;
}

// The positions 0..count-1 that the list does not hold, ascending.
std::vector<int> positions_outside(int count, const std::vector<int>& undesired) {
  std::vector<int> kept;
  // Positions of `undesired` outside 0..count-1, and repeats, change nothing: count 4 with {2, 0,
  // 2} gives {1, 3}.
  for (int position = 0; position < count; ++position)
    if (std::find(undesired.begin(), undesired.end(), position) == undesired.end()) kept.push_back(position);
  return kept;
}

void print_kept_attractors(const std::vector<BDD>& kept, bdd_parameters* params, bool with_states) {
  int rank = 0;
  for (const BDD& attractor : kept) {
    // Numbers run from 1 over the kept list, so attractors 2 and 4 of the run are printed as #1
    // and #2.
    std::cout << "------ attractor #" << ++rank << " : " << attractor.CountMinterm(states_count)
              << " states ------" << std::endl;
    print_set_summary(attractor, states_count);
    if (with_states)
      std::cout << states_to_expression(attractor, *params->state_vars, params->manager) << std::endl;
  }
}

}  // namespace

std::string read_undesired_attractors(std::istream& in, int attractor_count, std::vector<int>* positions) {
  std::string line;
  // Every line advances the number, empty ones too, so messages name the line as it stands in the
  // file.
  for (int number = 1; std::getline(in, line); ++number) {
    const std::string text = without_blanks(line);
    if (text.empty()) continue;
    std::vector<std::string> pieces;
    split(text, ',', pieces);
    for (const std::string& piece : pieces) {
      const std::string where = "line " + std::to_string(number) + ": \"" + piece + "\"";
      int attractor = 0;
      if (!read_decimal(piece, &attractor) || attractor < 1) return where + " is not an attractor number";
      // A negative count turns this check off; with count 3, the piece "4" is refused.
      if (attractor_count >= 0 && attractor > attractor_count)
        return where + " names no attractor (the run has " + std::to_string(attractor_count) + ")";
      // Stored 0-based: attractor 1 becomes position 0.
      positions->push_back(attractor - 1);
    }
  }
  // Reaching the end of the file also sets failbit, so only bad() separates a read error from a
  // normal end.
  return in.bad() ? "it cannot be read" : "";
}

std::string check_undesired_attractor_file(std::string file, int attractor_count) {
  std::vector<int> positions;
  return message(file, load(file, attractor_count, &positions));
}

std::vector<int> extract_undesired_attractor(std::string file) { return load_or_stop(file, -1); }

std::vector<int> undesired_attractors_among(const std::string& file, int count) {
  return load_or_stop(file, count);
}

std::vector<int> kept_attractors(const std::vector<int>& undesired, int count) {
  std::cout << "Indices of undesired attractors: ";
  // Printed back 1-based in the order given, repeats included.
  for (int position : undesired) std::cout << position + 1 << " ";
  std::cout << std::endl << std::endl;
  return positions_outside(count, undesired);
}

std::vector<BDD> report_control_attractors(const std::vector<BDD>& attractors, bdd_parameters* params,
                                           const std::optional<std::vector<int>>& undesired,
                                           bool with_states) {
  const int count = static_cast<int>(attractors.size());
  std::vector<BDD> kept;
  // Without a file the empty list keeps every attractor.
  for (int position : positions_outside(count, undesired.value_or(std::vector<int>{})))
    kept.push_back(attractors[position]);
  std::cout << std::endl << "========= ATTRACTORS FOR CONTROL (" << kept.size() << ")=========" << std::endl;
  if (undesired) print_undesired_attractor_ids(*undesired);
  print_kept_attractors(kept, params, with_states);
  return kept;
}
