// Cutting sets of network nodes into groups.
#include "utilities/model/node_groups.h"

#include <algorithm>

#include "utilities/common/stop.h"

namespace {

void require_group_size(unsigned int k) {
  if (k == 0) stop_with_message("Error: nodes cannot be cut into groups of 0 nodes.");
}

// Appends groups of k consecutive nodes of the sequence, the last one possibly smaller.
void cut_sequence(unsigned int k, const std::vector<basictype*>& nodes, std::vector<node_set>* out) {
  for (size_t first = 0; first < nodes.size(); first += k) {
    size_t last = std::min(nodes.size(), first + k);
    out->emplace_back(nodes.begin() + first, nodes.begin() + last);
  }
}

}  // namespace

void random_sub_blocks(unsigned int k, std::vector<node_set*>* blocks, std::vector<node_set>* out) {
  require_group_size(k);
  std::vector<basictype*> nodes;
  for (node_set* block : *blocks) nodes.insert(nodes.end(), block->begin(), block->end());
  cut_sequence(k, nodes, out);
}

void sub_blocks_of_sccs(unsigned int k, std::vector<node_set*>* sccs, std::vector<node_set>* out) {
  require_group_size(k);
  for (node_set* scc : *sccs) cut_sequence(k, std::vector<basictype*>(scc->begin(), scc->end()), out);
}
