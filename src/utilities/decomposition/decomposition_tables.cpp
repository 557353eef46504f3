// The tables of the network decomposition.
#include "utilities/decomposition/decomposition_tables.h"

// Per SCC: its node names. The next line holds its node set. Under synchronous update that set
// also holds its ancestors' nodes.
std::vector<std::set<std::string>*>* allnodesccs = nullptr;
std::vector<node_set*>* alltypesccs = nullptr;
std::vector<std::vector<BDD>*>* vsccs = nullptr;
std::vector<std::vector<BDD>*>* pvsccs = nullptr;
std::vector<std::set<int>*>* scc_indices = nullptr;
// Per SCC: a map from each block it regulates to the SCC's nodes that regulate that block. The map
// owns those node sets.
std::vector<std::map<int, node_set*>*>* topology = nullptr;
// Per SCC: the set of its parent SCCs. `top_order` puts every parent before its children.
std::vector<std::set<int>*>* rev_topology = nullptr;
std::vector<int>* top_order = nullptr;

// Block tables for a run without -merge. Only these or the m-prefixed tables are created, never
// both.
std::vector<node_set*>* blocknodes = nullptr;
std::vector<node_set*>* parentnodes = nullptr;
std::vector<std::vector<BDD>*>* vblocks = nullptr;
std::vector<std::vector<BDD>*>* pvblocks = nullptr;
std::vector<node_set*>* allblocknodes = nullptr;
std::vector<node_set*>* allparentnodes = nullptr;
std::vector<std::vector<BDD>*>* vall_blocks = nullptr;
std::vector<std::vector<BDD>*>* pvall_blocks = nullptr;

std::vector<node_set*>* mblocknodes = nullptr;
std::vector<node_set*>* mparentnodes = nullptr;
std::vector<std::vector<BDD>*>* mvblocks = nullptr;
std::vector<std::vector<BDD>*>* mpvblocks = nullptr;
std::vector<node_set*>* mallblocknodes = nullptr;
std::vector<node_set*>* mallparentnodes = nullptr;
std::vector<std::vector<BDD>*>* mvall_blocks = nullptr;
std::vector<std::vector<BDD>*>* mpvall_blocks = nullptr;
std::vector<std::set<int>*>* m_topology = nullptr;
std::vector<std::map<int, node_set*>*>* merge_block_topology = nullptr;

// Relation tables: per-SCC vectors and per-block maps keyed by block number.
std::vector<BDD>* scc_bdd = nullptr;
std::vector<BDD>* scc_xeqy_bdd = nullptr;
std::map<int, BDD>* partial_scc_evol = nullptr;
std::map<int, BDD>* block_evol = nullptr;
std::map<int, BDD>* all_block_evol = nullptr;
std::map<int, BDD>* mblock_evol = nullptr;
std::map<int, BDD>* mall_block_evol = nullptr;
std::vector<BDD>* vRTsccs = nullptr;

// Creates only one family of block tables, chosen by `merged`. The other family stays null, which
// ancestral and merged_nodes check for.
void create_decomposition_tables(bool merged) {
  scc_indices = new std::vector<std::set<int>*>;
  top_order = new std::vector<int>;
  topology = new std::vector<std::map<int, node_set*>*>;
  scc_bdd = new std::vector<BDD>;
  scc_xeqy_bdd = new std::vector<BDD>;
  allnodesccs = new std::vector<std::set<std::string>*>;
  alltypesccs = new std::vector<node_set*>;
  vsccs = new std::vector<std::vector<BDD>*>;
  pvsccs = new std::vector<std::vector<BDD>*>;
  if (merged) {
    mvblocks = new std::vector<std::vector<BDD>*>;
    mpvblocks = new std::vector<std::vector<BDD>*>;
    mblocknodes = new std::vector<node_set*>;
    mparentnodes = new std::vector<node_set*>;
    mvall_blocks = new std::vector<std::vector<BDD>*>;
    mpvall_blocks = new std::vector<std::vector<BDD>*>;
    mallblocknodes = new std::vector<node_set*>;
    mallparentnodes = new std::vector<node_set*>;
    mblock_evol = new std::map<int, BDD>;
    mall_block_evol = new std::map<int, BDD>;
    m_topology = new std::vector<std::set<int>*>;
    merge_block_topology = new std::vector<std::map<int, node_set*>*>;
  } else {
    vblocks = new std::vector<std::vector<BDD>*>;
    pvblocks = new std::vector<std::vector<BDD>*>;
    blocknodes = new std::vector<node_set*>;
    parentnodes = new std::vector<node_set*>;
    vall_blocks = new std::vector<std::vector<BDD>*>;
    pvall_blocks = new std::vector<std::vector<BDD>*>;
    allblocknodes = new std::vector<node_set*>;
    allparentnodes = new std::vector<node_set*>;
    block_evol = new std::map<int, BDD>;
    all_block_evol = new std::map<int, BDD>;
  }
  // These three tables are created in both modes.
  vRTsccs = new std::vector<BDD>;
  rev_topology = new std::vector<std::set<int>*>;
  partial_scc_evol = new std::map<int, BDD>;
}

namespace {

// Deletes every entry a table owns and then the table, leaving the global null.
template <typename Table>
void release(Table*& table) {
  // A null table is skipped, so releasing an unmade family or releasing twice does nothing.
  if (!table) return;
  // Each entry is an owned pointer, so it is deleted before the table itself.
  for (auto* entry : *table) delete entry;
  delete table;
  table = nullptr;
}

// Holds values rather than owned pointers, so only the container is deleted.
template <typename Table>
void release_values(Table*& table) {
  delete table;
  table = nullptr;
}

}  // namespace

void clear_node_sccs() {
  // The topology maps own their node sets, and those are deleted first. `release` deletes only the
  // maps and then nulls the tables, after which the node sets could no longer be reached.
  for (auto* table : {topology, merge_block_topology})
    if (table)
      for (auto* by_block : *table)
        for (auto& entry : *by_block) delete entry.second;
  release(topology);
  release(merge_block_topology);
  release(allnodesccs);
  // The index and parent sets are owned entries.
  for (auto** table : {&scc_indices, &rev_topology, &m_topology}) release(*table);
  for (auto** table : {&alltypesccs, &blocknodes, &parentnodes, &allblocknodes, &allparentnodes, &mblocknodes,
                       &mparentnodes, &mallblocknodes, &mallparentnodes})
    release(*table);
  for (auto** table : {&vsccs, &pvsccs, &vblocks, &pvblocks, &vall_blocks, &pvall_blocks, &mvblocks,
                       &mpvblocks, &mvall_blocks, &mpvall_blocks})
    release(*table);
  // These tables hold BDDs by value, so only the container is released.
  for (auto** table : {&scc_bdd, &scc_xeqy_bdd, &vRTsccs}) release_values(*table);
  for (auto** table : {&partial_scc_evol, &block_evol, &all_block_evol, &mblock_evol, &mall_block_evol})
    release_values(*table);
  release_values(top_order);
}
