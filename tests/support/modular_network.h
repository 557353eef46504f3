#pragma once
// Random Boolean networks made of modules (strongly connected groups of nodes) wired into
// a graph of modules without cycles: the networks on which decomposition pays off.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "support/random_network.h"

namespace test_networks {

// How the modules regulate each other.
enum class module_shape {
  chain,          // module k reads module k-1
  diamond,        // 0 -> 1, 0 -> 2, {1, 2} -> 3
  several_roots,  // 0 and 1 have no parents; 2 reads both; 3 reads 2
  random_dag,     // each module reads up to two earlier modules
};

// Every shape, in the order above: the values of the tests over the shapes.
extern const module_shape all_shapes[4];

// The name of a shape ("chain", "diamond", "several_roots", "random_dag") in those tests' names.
std::string shape_name(const testing::TestParamInfo<module_shape>& info);

// A network of modules of 1 to 3 nodes, at most `max_nodes` nodes in all. Each module is
// strongly connected (or a single node reading itself, some of them constant); every
// non-root module reads at least one node of each parent module. The nodes are declared in
// a shuffled order.
boolean_network modular_network(module_shape shape, int max_nodes, std::mt19937& rng);

// For round r: a modular network (the four shapes in turn) when r is even, otherwise a
// random network of 1 to `max_nodes` nodes with up to 3 inputs each.
boolean_network mixed_network(int round, int max_nodes, std::mt19937& rng);

}  // namespace test_networks
