#pragma once
// Small networks whose minimal trap spaces do not separate their attractors: the cases a
// search through trap spaces must still get right.
#include "support/random_network.h"

namespace test_networks {

// Three nodes: two fixed points, each a minimal trap space, and a cyclic attractor of six
// states outside every minimal trap space.
boolean_network attractor_outside_minimal_trap_spaces();

// Four nodes: no trap space but the whole space, which holds two attractors.
boolean_network attractors_sharing_a_minimal_trap_space();

}  // namespace test_networks
