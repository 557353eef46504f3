// The entry point of the merged-block driver report.
#include "control/prescribed/merged_report_entries.h"

#include "control/common/merged_block_driver_report.h"
#include "utilities/common/options.h"

// The trace level is not stored; it is read from the "verbosity" option at each call, so a change
// to the options before the call takes effect. Only the variables, manager, attractors, basins and
// groups reach the report.
void full_control_merge(BDD, std::vector<BDD>* state_vars, std::vector<BDD>*, Cudd* manager,
                        std::vector<BDD>*, attractor_list attractors, std::vector<BDD> basins,
                        std::vector<std::vector<int>>* groups) {
  merged_block_driver_report(state_vars, manager, attractors, basins, groups, options["verbosity"]);
}
