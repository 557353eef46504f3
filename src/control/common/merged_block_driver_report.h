#pragma once
// A library operation: no command line reaches it.
// The driver-node report over the merged blocks of a merge file: for one source attractor and
// one target basin, block by block, the two sets projected onto the block and, where they do
// not meet, the block's closest target states with the block's nodes that must change.
#include <vector>

#include "dd/dd.h"
#include "utilities/report/attractor_order.h"

// Per group of `groups`, in group order, appends four new lists: the current-state and the
// next-state variables of the group's SCCs (`vsccs`, `pvsccs`, in listed order), and those of
// every other group's SCCs. An SCC number outside the SCC tables contributes nothing.
void construct_v_pv_scc(std::vector<std::vector<int>>* groups, std::vector<std::vector<BDD>*>* group_v,
                        std::vector<std::vector<BDD>*>* group_pv, std::vector<std::vector<BDD>*>* other_v,
                        std::vector<std::vector<BDD>*>* other_pv);

// The report for the fourth attractor as source and the second basin as target, for every
// merged block of `m_topology`, with the drivers' "Save node" lines at trace level `trace` 1
// and above. Prints a message instead when there are fewer than four attractors or two basins,
// or when `groups` does not match the merged blocks and the SCC tables.
void merged_block_driver_report(std::vector<BDD>* state_vars, Cudd* manager, const attractor_list& attractors,
                                const std::vector<BDD>& basins, std::vector<std::vector<int>>* groups,
                                int trace);
