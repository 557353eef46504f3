#pragma once
// The forward closure of the initial states reduced to a trap set that holds all its attractors
// (trap_set_reduction.h), through the network's moves as functions: what the global detection
// searches, and what the strong basins of the same states are found within.
#include <optional>

#include "dd/dd.h"
#include "utilities/detection/reduction/trap_set_reduction.h"
#include "utilities/encoding/dynamics.h"

struct reduced_closure {
  BDD closure;            // forward closed: the initial states with every state they reach
  trap_set trap;          // the closure reduced
  dynamics by_functions;  // the network's dynamics through its functions (those of its lines, when
                          // it had none), which the reduction followed
};

// Reduces `closure`, a set forward closed under the moves of `network`, through its functions, or
// through the functions of its lines when these cover every state bit; none otherwise.
std::optional<reduced_closure> reduce_closure(const dynamics& network, const BDD& closure);
