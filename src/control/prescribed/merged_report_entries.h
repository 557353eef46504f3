#pragma once
// The entry point of the merged-block driver report (merged_block_driver_report.h), with the
// trace level of the option "verbosity".
#include <vector>

#include "dd/dd.h"
#include "utilities/report/attractor_order.h"

// The report over the merged blocks (merged_block_driver_report). The first, third and fifth
// arguments are not read.
void full_control_merge(BDD, std::vector<BDD>* state_vars, std::vector<BDD>* next_state_vars, Cudd* manager,
                        std::vector<BDD>*, attractor_list attractors, std::vector<BDD> basins,
                        std::vector<std::vector<int>>* groups);
