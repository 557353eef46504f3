#pragma once
// Reads a `target, function` file into truth tables, independently of the program's own
// translation, so that a model's attractors can be found by exhaustive search.
#include <string>

#include "support/random_network.h"

namespace test_networks {

// Functions use !, &, |, parentheses, node names and the constants 0 and 1; a line starting
// with '#' and the `targets, factors` header are skipped. Nodes keep the file's order.
boolean_network read_bnet(const std::string& path);

}  // namespace test_networks
