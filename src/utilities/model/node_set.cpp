// A set of network nodes.
#include "utilities/model/node_set.h"

#include <algorithm>
#include <functional>
#include <iterator>

#include "utilities/model/domains.h"

// Domains with the same first bit are told apart by address, so that distinct domains never
// compare equal and collapse into one set entry.
bool node_order::operator()(basictype* a, basictype* b) const {
  if (a->get_index_begin() != b->get_index_begin()) return a->get_index_begin() < b->get_index_begin();
  return std::less<basictype*>()(a, b);
}

node_set without(const node_set& nodes, const node_set& removed) {
  node_set rest;
  // Set difference needs both ranges sorted by the same order, hence the set's own comparator.
  std::set_difference(nodes.begin(), nodes.end(), removed.begin(), removed.end(),
                      std::inserter(rest, rest.end()), nodes.key_comp());
  return rest;
}
