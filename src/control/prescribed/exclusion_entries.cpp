// The entry points of the undesired attractors and perturbations that read the options.
#include "control/prescribed/exclusion_entries.h"

#include <optional>

#include "control/common/undesired_attractors.h"
#include "control/common/undesired_perturbations.h"
#include "utilities/common/options.h"

std::vector<int> exclude_undesired_attractors(std::string file, attractor_list attractors) {
  const int count = static_cast<int>(attractors.size());
  // When the option is not 1, the file is never read, and every position 0..count-1 is returned in
  // ascending order.
  if (options["undesiredAttractorID"] != 1) {
    std::vector<int> all;
    for (int position = 0; position < count; ++position) all.push_back(position);
    return all;
  }
  // The undesired positions are read against `count`, then removed from the full range.
  return kept_attractors(undesired_attractors_among(file, count), count);
}

std::vector<BDD> select_control_attractors(std::vector<BDD> attractors, bdd_parameters* params,
                                           std::string file) {
  // With no control method chosen, the function returns an empty list without reading the file or
  // printing a report.
  if (options["control"] == 0) return {};
  std::optional<std::vector<int>> undesired;
  // The optional stays empty when the option is off, so the report sees no exclusions at all.
  if (options["undesiredAttractorID"] == 1)
    undesired = undesired_attractors_among(file, static_cast<int>(attractors.size()));
  // Any non-zero "printloops" makes the report list the states as well.
  return report_control_attractors(attractors, params, undesired, options["printloops"] != 0);
}

BDD exclude_undesired_perturbations(BDD source, bdd_parameters* params, std::string file) {
  // The file is read again on every call, and the verbosity is taken from the options at that
  // moment.
  return allowed_perturbations(source, params, read_perturbation_file(file), options["verbosity"]);
}
