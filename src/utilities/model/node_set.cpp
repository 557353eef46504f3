// A set of network nodes.
#include "utilities/model/node_set.h"

#include <functional>

#include "utilities/model/domains.h"

bool node_order::operator()(basictype* a, basictype* b) const {
  if (a->get_index_begin() != b->get_index_begin()) return a->get_index_begin() < b->get_index_begin();
  return std::less<basictype*>()(a, b);
}
