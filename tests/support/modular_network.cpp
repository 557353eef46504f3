/*
 * Generates random modular Boolean networks. It picks 2 to 4 modules of 1 to 3 nodes, wires each
 * module into a cycle and links modules along a parent graph chosen by shape. It then renumbers
 * the nodes by a shuffle and fills random truth tables. Every random choice comes from the one rng
 * passed in, so the same seed and call order give the same network.
 */
#include "support/modular_network.h"

#include <algorithm>
#include <numeric>

namespace test_networks {

const module_shape all_shapes[4] = {module_shape::chain, module_shape::diamond, module_shape::several_roots,
                                    module_shape::random_dag};

std::string shape_name(const testing::TestParamInfo<module_shape>& info) {
  static const char* const names[] = {"chain", "diamond", "several_roots", "random_dag"};
  // Indexed by the enumerator's value, so the names must stay in enum order.
  return names[static_cast<int>(info.param)];
}

namespace {

std::vector<std::vector<int>> module_parents(module_shape shape, int modules, std::mt19937& rng) {
  std::vector<std::vector<int>> parents(modules);
  for (int m = 1; m < modules; ++m) {
    switch (shape) {
      case module_shape::chain:
        parents[m] = {m - 1};
        break;
      case module_shape::diamond:
        // With 4 modules, 1 and 2 read 0 and module 3 reads 1 and 2.
        parents[m] = m < 3 ? std::vector<int>{0} : std::vector<int>{m - 2, m - 1};
        break;
      case module_shape::several_roots:
        // Modules 0 and 1 stay roots; with only 2 modules no link is made.
        if (m == 2) parents[m] = {0, 1};
        if (m > 2) parents[m] = {m - 1};
        break;
      case module_shape::random_dag:
        for (int p = 0; p < m; ++p)
          if (rng() % 3 == 0 && parents[m].size() < 2) parents[m].push_back(p);
        break;
    }
  }
  return parents;
}

}  // namespace

boolean_network modular_network(module_shape shape, int max_nodes, std::mt19937& rng) {
  const int modules = 2 + static_cast<int>(rng() % 3);
  std::vector<std::vector<int>> members(modules);
  int n = 0;
  for (int m = 0; m < modules; ++m) {
    // The cap leaves a node for each later module: max_nodes 5 with 4 modules lets the first have
    // at most 5 - 0 - 3 = 2. At least one node is added even if the cap falls below 1.
    const int size = std::min(1 + static_cast<int>(rng() % 3), max_nodes - n - (modules - m - 1));
    for (int k = 0; k < std::max(size, 1); ++k) members[m].push_back(n++);
  }
  const std::vector<std::vector<int>> parents = module_parents(shape, modules, rng);
  std::vector<std::vector<int>> regulators(n);
  for (int m = 0; m < modules; ++m) {
    const std::vector<int>& nodes = members[m];
    for (size_t k = 0; k < nodes.size(); ++k) {
      // A cycle through the module, or a node reading itself.
      regulators[nodes[k]].push_back(nodes[(k + 1) % nodes.size()]);
      if (nodes.size() > 1 && rng() % 2) {
        const int extra = nodes[rng() % nodes.size()];
        // Skipped when equal to the cycle successor, so that regulator is not listed twice.
        if (extra != regulators[nodes[k]][0]) regulators[nodes[k]].push_back(extra);
      }
    }
    for (int p : parents[m]) {
      const int reader = nodes[rng() % nodes.size()];
      const int read = members[p][rng() % members[p].size()];
      regulators[reader].push_back(read);
    }
  }
  // Declare the nodes in a shuffled order.
  std::vector<int> order(n);
  std::iota(order.begin(), order.end(), 0);
  std::shuffle(order.begin(), order.end(), rng);
  std::vector<int> position(n);
  // position maps an original node to its declared index; regulators are renumbered through it so
  // the wiring survives the shuffle.
  for (int i = 0; i < n; ++i) position[order[i]] = i;
  boolean_network net;
  net.names.resize(n);
  net.regulators.resize(n);
  net.tables.resize(n);
  std::bernoulli_distribution coin(0.5);
  for (int node = 0; node < n; ++node) {
    const int i = position[node];
    net.names[i] = "v" + std::to_string(node);
    for (int r : regulators[node]) net.regulators[i].push_back(position[r]);
    // One row per combination of regulator values.
    std::vector<bool> table(size_t{1} << net.regulators[i].size());
    // A node reading only itself becomes constant with chance 1/3; every row then gets the same
    // drawn value.
    const bool constant = net.regulators[i].size() == 1 && net.regulators[i][0] == i && rng() % 3 == 0;
    const bool value = coin(rng);
    for (size_t row = 0; row < table.size(); ++row) table[row] = constant ? value : coin(rng);
    net.tables[i] = table;
  }
  return net;
}

boolean_network mixed_network(int round, int max_nodes, std::mt19937& rng) {
  // Even rounds cycle the shapes: round 0 chain, 2 diamond, 4 several_roots, 6 random_dag, 8 chain
  // again.
  if (round % 2 == 0) return modular_network(static_cast<module_shape>(round / 2 % 4), max_nodes, rng);
  return random_network(1 + static_cast<int>(rng() % max_nodes), 3, rng);
}

}  // namespace test_networks
