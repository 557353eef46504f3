// Small networks whose minimal trap spaces do not separate their attractors.
#include "support/trap_space_networks.h"

#include <string>
#include <vector>

namespace test_networks {

namespace {

// A network whose every node reads every node: table entry k is the function's value in state k.
boolean_network from_tables(const std::vector<std::vector<bool>>& tables) {
  boolean_network net;
  std::vector<int> all;
  for (size_t i = 0; i < tables.size(); ++i) all.push_back(static_cast<int>(i));
  for (size_t i = 0; i < tables.size(); ++i) {
    net.names.push_back("n" + std::to_string(i));
    net.regulators.push_back(all);
  }
  net.tables = tables;
  return net;
}

}  // namespace

boolean_network attractor_outside_minimal_trap_spaces() {
  return from_tables({{1, 0, 0, 1, 1, 0, 0, 1}, {0, 1, 1, 0, 0, 1, 1, 1}, {0, 1, 0, 1, 0, 0, 1, 0}});
}

boolean_network attractors_sharing_a_minimal_trap_space() {
  return from_tables({{1, 0, 0, 1, 0, 0, 1, 0, 0, 0, 1, 0, 0, 1, 0, 1},
                      {0, 1, 1, 0, 0, 0, 0, 0, 1, 0, 1, 1, 0, 1, 1, 1},
                      {1, 0, 0, 0, 0, 1, 1, 0, 1, 1, 1, 0, 1, 1, 0, 1},
                      {0, 0, 1, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0, 1, 1, 0}});
}

}  // namespace test_networks
