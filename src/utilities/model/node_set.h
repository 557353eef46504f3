#pragma once
// A set of network nodes (variable domains), used for block nodes, parent nodes and
// driver nodes. Nodes are ordered by their first state bit, so a set always lists its
// nodes, and the variable vectors built from it their bits, in the order of the state.
#include <set>

class basictype;

struct node_order {
  bool operator()(basictype* a, basictype* b) const;
};

using node_set = std::set<basictype*, node_order>;

// The nodes of `nodes` that `removed` does not hold.
node_set without(const node_set& nodes, const node_set& removed);
