#pragma once
// A library operation: no command line reaches it.
// Cutting sets of network nodes into groups of at most k nodes. A group size of 0 ends the run
// with a message: no cut could ever finish.
#include <vector>

#include "utilities/model/node_set.h"

// Concatenates the nodes of all blocks (blocks in vector order, nodes in set order) and
// appends groups of the next k nodes of that sequence (fewer at the end): groups may span
// two blocks, and a node met twice in one group makes that group smaller.
void random_sub_blocks(unsigned int k, std::vector<node_set*>* blocks, std::vector<node_set>* out);

// Cuts every SCC on its own, in vector order: groups of exactly k nodes in set order, then one
// group with the 1 to k nodes left.
void sub_blocks_of_sccs(unsigned int k, std::vector<node_set*>* sccs, std::vector<node_set>* out);
