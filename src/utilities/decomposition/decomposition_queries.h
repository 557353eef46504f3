#pragma once
// Queries over the decomposition tables shared by the detectors, basins and control,
// and the narrowing of the SCC relations to the initial states.
#include <set>
#include <vector>

#include "dd/dd.h"
#include "utilities/model/node_set.h"

// Appends every ancestor SCC of `block` (itself excluded) in the order of `top_order`;
// nothing for a block number outside the decomposition.
void get_parent_sccs(int block, std::vector<int>* out);

// Inserts into `found` every ancestor of `block` it does not hold yet.
void get_parent_sccs_aux(int block, std::set<int>* found);

// Inserts the nodes of each SCC of `sccs` that regulate `block`.
void get_parent_nodes(int block, std::vector<int>* sccs, node_set* out);

// The same over merged blocks.
void get_parent_block_nodes(int block, std::vector<int>* blocks, node_set* out);

// Restricts every SCC relation of `scc_bdd` to the initial states seen on the SCC's own
// bits, and every `partial_scc_evol` entry to them seen on the bits of the SCCs placed
// before it in `top_order`. Nothing when `initial` is true.
void project_in_st_2_scc(BDD initial, const std::vector<BDD>* state_bits, Cudd* manager);

// Under synchronous update each SCC's node set in alltypesccs also holds the nodes of all its
// ancestors, the bits its attractor search covers: adds them, parents first.
void add_ancestor_nodes_to_sccs();
