#pragma once
// The decomposition of the network before its relation is encoded, and the block-wise
// encoding of an agent's evolution.
#include <memory>
#include <vector>

#include "dd/dd.h"

struct union_form;

class basic_agent;
struct bdd_parameters;

// The merged blocks read from the merge file: per block, its SCC numbers. Null unless the
// run decomposes with -merge.
extern std::vector<std::vector<int>>* merge_groups;
// Releases the merge groups and leaves `merge_groups` null.
void reset_merge_groups();

// Refuses -merge with a -compositional value below 2 (status 1): without blocks the merge
// file would be ignored. Start-up asks it before the model is read.
void refuse_merge_without_blocks();

// Creates the decomposition tables and decomposes every agent's dependency graph into
// its strongly connected components; with -merge (and -compositional 2 or more) reads
// the merge file into `merge_groups`. Refuses with status 1, before anything is encoded,
// a model in which several agents have evolution lines, a
// merge file that cannot be read or does not group the components parents first, and a
// -newtoporder list that is not an order of the components with every parent first.
void set_up_decomposition(bdd_parameters* params);

// The agent's evolution encoded block by block: over the SCC blocks, or over the merged
// blocks when `merge_groups` is given; its lines go to `lines` when given.
BDD encode_evolution_by_blocks(basic_agent* agent, bdd_parameters* params,
                               std::vector<std::vector<int>>* merge_groups,
                               std::shared_ptr<const union_form>* lines = nullptr);

// For a block-wise detection from the network's functions: the agent's block variable sets
// (of the merged blocks with -merge) and the headers the block encoder prints, without
// encoding any relation.
void set_up_blocks_without_relations(basic_agent* agent, bdd_parameters* params);
