#pragma once
// The tables of the network decomposition: the strongly connected components (SCCs)
// of the dependency graph, the blocks built on them (an SCC with the parent nodes that
// regulate it, or a merged block of several SCCs) and their transition relations.
// Each is a global pointer to a container that the decomposition set-up creates with
// `new` when the run decomposes the network; null otherwise.
#include <map>
#include <set>
#include <string>
#include <vector>

#include "dd/dd.h"
#include "utilities/model/node_set.h"

// SCCs, indexed by the order in which the search completed them (parents last).
extern std::vector<std::set<std::string>*>* allnodesccs;  // node names of each SCC
extern std::vector<node_set*>* alltypesccs;               // nodes of each SCC
extern std::vector<std::vector<BDD>*>* vsccs;             // current-state variables of each SCC
extern std::vector<std::vector<BDD>*>* pvsccs;            // next-state variables of each SCC
extern std::vector<std::set<int>*>* scc_indices;          // evolution lines assigning each SCC
extern std::vector<std::map<int, node_set*>*>* topology;  // child SCC -> regulating nodes of the SCC
extern std::vector<std::set<int>*>* rev_topology;         // parent SCCs of each SCC
extern std::vector<int>* top_order;                       // every SCC once, parents first

// Plain blocks, indexed by SCC.
extern std::vector<node_set*>* blocknodes;       // SCC nodes and parent nodes
extern std::vector<node_set*>* parentnodes;      // parent nodes regulating the SCC
extern std::vector<std::vector<BDD>*>* vblocks;  // current-state variables of blocknodes
extern std::vector<std::vector<BDD>*>* pvblocks;
extern std::vector<node_set*>* allblocknodes;   // SCC nodes and all ancestor nodes
extern std::vector<node_set*>* allparentnodes;  // all ancestor nodes
extern std::vector<std::vector<BDD>*>* vall_blocks;
extern std::vector<std::vector<BDD>*>* pvall_blocks;

// Merged blocks, indexed by group of the merge file.
extern std::vector<node_set*>* mblocknodes;
extern std::vector<node_set*>* mparentnodes;
extern std::vector<std::vector<BDD>*>* mvblocks;
extern std::vector<std::vector<BDD>*>* mpvblocks;
extern std::vector<node_set*>* mallblocknodes;
extern std::vector<node_set*>* mallparentnodes;
extern std::vector<std::vector<BDD>*>* mvall_blocks;
extern std::vector<std::vector<BDD>*>* mpvall_blocks;
extern std::vector<std::set<int>*>* m_topology;                       // parent groups of each group
extern std::vector<std::map<int, node_set*>*>* merge_block_topology;  // other group -> regulating nodes

// Relations.
extern std::vector<BDD>* scc_bdd;             // each SCC's own moves, or staying when none is enabled
extern std::vector<BDD>* scc_xeqy_bdd;        // each SCC's assigned bits keep their values
extern std::map<int, BDD>* partial_scc_evol;  // relation so far, for SCCs with several parents
extern std::map<int, BDD>* block_evol;        // block relation per SCC
extern std::map<int, BDD>* all_block_evol;    // relation of an SCC and all its ancestors
extern std::map<int, BDD>* mblock_evol;       // relation per merged block
extern std::map<int, BDD>* mall_block_evol;   // relation of a merged block and its ancestors
extern std::vector<BDD>* vRTsccs;             // realised relation of each block in the last detection

// Creates the empty SCC tables, the plain or merged block tables (`merged`) and the
// relation tables.
void create_decomposition_tables(bool merged);

// Releases every decomposition table (the run ends right after) and leaves the globals null.
void clear_node_sccs();
