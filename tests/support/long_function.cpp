/*
 * Builds the bnet text of long_function_bnet: identity rules for the nodes, then one operator
 * chain for node big.
 */
#include "support/long_function.h"

namespace test_networks {

std::string long_function_bnet(int nodes, std::size_t characters) {
  std::string text = "targets, factors\n";
  for (int i = 0; i < nodes; ++i) text += "v" + std::to_string(i) + ", v" + std::to_string(i) + "\n";
  std::string function;
  // With 3 nodes the chain starts "!v0 & v1 & v2 | v0".
  for (int i = 0; function.size() < characters; ++i)
    function +=
        (i ? (i % 3 ? " & " : " | ") : "") + std::string(i % 5 ? "" : "!") + "v" + std::to_string(i % nodes);
  return text + "big, " + function + "\n";
}

}  // namespace test_networks
