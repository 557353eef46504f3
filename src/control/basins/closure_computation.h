#pragma once
// A library operation: no command line reaches it.
// Closure analysis of the attractors: weak and strong basins, and the layers of the states
// that can reach an attractor without being sure to, ordered by their distance in steps
// into the strong basin.
#include <utility>
#include <vector>

#include "dd/dd.h"
#include "utilities/encoding/dynamics.h"
#include "utilities/report/attractor_order.h"

// Per attractor, counting from 1: a line of 45 '-', "Attractor k:", then the basins and
// their layers as closure_basins and closure_layers print them.
void closure_computation(const BDD& restriction, const dynamics& network, const attractor_list& attractors);

// (weak basin, strong basin) of the target within the restriction: the target with the states of
// the restriction from which some run, or every run, ends in it, runs that leave the restriction
// included (both are found in the space such runs reach, in which the two printed counts are
// taken); prints the number of backward layers and of shrinking passes from the weak to the
// strong basin.
std::pair<BDD, BDD> closure_basins(const dynamics& network, const BDD& target, const BDD& excluded,
                                   const BDD& restriction);

// Prints the sizes of both basins and of their difference, then splits the difference into
// layers: each layer holds the remaining states that can step into the previous layer (the
// first into the strong basin), closed under steps that stay in the difference. Stops when a
// pass finds no new state, so states with no way into the strong basin are left unlayered.
void closure_layers(const std::pair<BDD, BDD>& basins, const BDD& restriction, const dynamics& d);

// The states of the restriction that reach the target in one or more steps, without limits
// or progress lines; prints "#Iteration for weak basin computation: " and the number of
// non-empty backward layers, except for an empty target.
BDD closure_weak_basin(const dynamics& d, const BDD& target, const BDD& excluded, const BDD& restriction);
