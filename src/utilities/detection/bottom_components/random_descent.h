#pragma once
// A random walk down the state graph, to start an explicit search near an attractor.
//
// The explicit search completes the first bottom component below its start state only after
// it has visited every state it can reach, and from a transient state of a large network that
// is a large part of the state space. A random asynchronous walk leaves transient states
// quickly, so a search started where a walk ends usually visits little more than the
// attractor it finds. The walk decides where a search starts, never what it finds.
#include <random>
#include <vector>

#include "dd/dd.h"
#include "utilities/encoding/dynamics.h"

// The state where a walk from `start` (a state over the variables of `d`) ends: at most `moves`
// moves of `d`, each to a successor other than the current state, within `within`, picked
// uniformly by `rng`; the walk stops early at a state without such a successor. Successors are
// taken with the current-state and action variables quantified. Each pick draws from all
// successors, again without the one drawn while it lies outside `within`: within a
// forward-closed set, one draw and one test per move.
BDD random_descent(const dynamics& d, const BDD& start, const BDD& within, int moves, std::mt19937& rng);
