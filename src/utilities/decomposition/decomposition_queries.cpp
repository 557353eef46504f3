// Queries over the decomposition tables.
#include "utilities/decomposition/decomposition_queries.h"

#include "utilities/decomposition/block_variables.h"
#include "utilities/decomposition/decomposition_tables.h"
#include "utilities/model/domains.h"
#include "utilities/model/globals.h"

namespace {

// `graph[source]` maps each block regulated by `source` to the regulating nodes. Sources that do
// not regulate `block` add nothing. `source` is used as an index without a check.
void insert_regulators(int block, const std::vector<int>& sources,
                       const std::vector<std::map<int, node_set*>*>& graph, node_set* out) {
  for (int source : sources) {
    auto found = graph[source]->find(block);
    if (found != graph[source]->end()) out->insert(found->second->begin(), found->second->end());
  }
}

void mark_bits(const node_set& nodes, std::vector<bool>* kept) {
  // Each node covers the bit positions index_begin through index_end, both included. `kept` must
  // reach the last of them.
  for (basictype* node : nodes)
    for (int k = node->get_index_begin(); k <= node->get_index_end(); ++k) (*kept)[k] = true;
}

}  // namespace

void get_parent_sccs(int block, std::vector<int>* out) {
  // An out-of-range block leaves `out` as it is. `out` is appended to, never cleared.
  if (block < 0 || block >= static_cast<int>(rev_topology->size())) return;
  std::set<int> found;
  get_parent_sccs_aux(block, &found);
  // The ancestors are gathered as a set first, then emitted in top_order, so the output follows
  // the order rather than the discovery path.
  for (int scc : *top_order)
    if (found.count(scc)) out->push_back(scc);
}

void get_parent_sccs_aux(int block, std::set<int>* found) {
  std::set<int> fresh;
  for (int parent : *(*rev_topology)[block])
    if (found->insert(parent).second) fresh.insert(parent);
  // Recurses only into parents added on this call, so each ancestor is expanded once.
  for (int parent : fresh) get_parent_sccs_aux(parent, found);
}

void get_parent_nodes(int block, std::vector<int>* sccs, node_set* out) {
  insert_regulators(block, *sccs, *topology, out);
}

void get_parent_block_nodes(int block, std::vector<int>* blocks, node_set* out) {
  insert_regulators(block, *blocks, *merge_block_topology, out);
}

void project_in_st_2_scc(BDD initial, const std::vector<BDD>* state_vars, Cudd* manager) {
  if (initial.IsOne()) return;
  // Only current-state bits are needed for the views, so the next-state vector is empty.
  const auto bits = std::make_shared<const state_bits>(*state_vars, std::vector<BDD>());
  const frame_views views(manager, initial, bits);
  for (size_t i = 0; i < scc_bdd->size(); ++i) (*scc_bdd)[i] &= views.on(bit_positions(*(*alltypesccs)[i]));
  // Bits are marked after each SCC's partial entry is narrowed, so that entry sees only the SCCs
  // earlier in top_order.
  std::vector<bool> covered(bits->current().size(), false);
  for (int b : *top_order) {
    auto partial = partial_scc_evol->find(b);
    if (partial != partial_scc_evol->end()) partial->second &= views.on_marked(covered);
    mark_bits(*(*alltypesccs)[b], &covered);
  }
}

void add_ancestor_nodes_to_sccs() {
  // Parents come first in top_order, so a parent's set already holds its own ancestors and one
  // level of copying is enough. For example, in chain 0→1→2, SCC 1 gains 0's nodes, then SCC 2
  // gains 1's nodes, which include 0's.
  for (int scc : *top_order)
    for (int parent : *(*rev_topology)[scc])
      (*alltypesccs)[scc]->insert((*alltypesccs)[parent]->begin(), (*alltypesccs)[parent]->end());
}
