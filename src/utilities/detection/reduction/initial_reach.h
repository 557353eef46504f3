#pragma once
// What the initial states reach: the part of the state space in which the detectors look for
// attractors, and the choice of the attractors the initial states reach among those found.
#include <vector>

#include "dd/dd.h"
#include "utilities/encoding/dynamics.h"
#include "utilities/report/attractor_order.h"

// The states the block-wise detectors search from: a closed product over the variables of
// valid values that holds the initial states, when one is found within a few rounds (the
// forward closure of the initial states when it is a product; else the closure of its product
// hull, and so on). Each block's projection of such a set is closed under the block's moves,
// as with constant nodes fixed, or with an integer that the initial states start low and the
// rules only count up to a bound. Otherwise every valid state.
BDD block_search_states(const dynamics& network, const BDD& initial);

// The attractors of the list that the initial states reach, in list order. An attractor
// holding an initial state is reached; only when some does not is the forward closure of the
// initial states computed, and the attractors meeting it kept.
attractor_list attractors_reached(const dynamics& network, const attractor_list& attractors,
                                  const BDD& initial);
