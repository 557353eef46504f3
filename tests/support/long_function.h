#pragma once
// A bnet model with one very long update function, to check that nothing in
// the run depends on the nesting depth of a function.
#include <cstddef>
#include <string>

namespace test_networks {

// Nodes v0..v{nodes-1} keep their values (v_i, v_i); node "big" has a chain of
// &, | and ! over them at least `characters` long. Its attractors are the
// 2^nodes fixed points.
std::string long_function_bnet(int nodes, std::size_t characters);

}  // namespace test_networks
