// The blocks of the decomposition, read from the decomposition tables.
#include "utilities/decomposition/decomposition.h"

#include <iostream>

#include "utilities/common/options.h"
#include "utilities/decomposition/decomposition_tables.h"

node_set decomposition_block::nodes() const {
  node_set all = own;
  all.insert(drivers.begin(), drivers.end());
  return all;
}

decomposition decomposition::merged() {
  decomposition blocks;
  for (size_t g = 0; g < m_topology->size(); ++g) {
    const node_set& drivers = *(*mparentnodes)[g];
    const auto relation = mblock_evol->find(static_cast<int>(g));
    blocks.order_.push_back(static_cast<int>(g));
    blocks.blocks_.push_back({without(*(*mblocknodes)[g], drivers), drivers, *(*m_topology)[g],
                              relation == mblock_evol->end() ? BDD() : relation->second});
  }
  return blocks;
}

const std::set<std::string>& scc_node_names(int scc) { return *(*allnodesccs)[scc]; }

void adopt_new_top_order() {
  if (options["newtoporder"] != 1) return;
  if (options["verbosity"] > 0) std::cout << "Manually adjust topological order!" << std::endl;
  delete top_order;
  top_order = newTopOrder;
  newTopOrder = nullptr;  // the decomposition tables own it now
}
