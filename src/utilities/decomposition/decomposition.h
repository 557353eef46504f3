#pragma once
// The blocks of the network's decomposition as the analyses read them: each block's own nodes,
// the nodes outside it that drive it, its parent blocks and the relation the encoder gave it,
// with an order that puts every block after its parents. Built from the decomposition tables,
// which the encoders write; an analysis reads the blocks through this value, not the tables.
#include <set>
#include <string>
#include <vector>

#include "dd/dd.h"
#include "utilities/model/node_set.h"

struct decomposition_block {
  node_set own;           // the block's own nodes
  node_set drivers;       // the nodes outside the block that regulate it
  std::set<int> parents;  // the blocks that hold those nodes
  BDD relation;           // the block's relation, when the encoder built one (else empty)

  // Its own nodes and its drivers.
  node_set nodes() const;
};

class decomposition {
 public:
  // The merged blocks of the merge file, in file order.
  static decomposition merged();

  const std::vector<int>& order() const { return order_; }
  const decomposition_block& at(int b) const { return blocks_.at(static_cast<size_t>(b)); }

 private:
  std::vector<int> order_;
  std::vector<decomposition_block> blocks_;
};

// The names of the nodes of SCC `scc`, in name order.
const std::set<std::string>& scc_node_names(int scc);

// With option `newtoporder` 1, puts the order given on the command line in place of
// `top_order`.
void adopt_new_top_order();
