#pragma once
// Extraction of the attractors of a synchronous relation inside a start set. Vectors, relation
// and image are those of synchronous_fixed_points.h; the restriction bounds every backward
// search.
#include <vector>

#include "dd/dd.h"
#include "utilities/encoding/dynamics.h"

// Appends every attractor of `d` (its frame, its relation parts and the run's actions) inside
// `set` to `out`, one set per attractor, and returns the fixed
// points split off beforehand (false when none are). Option experiment picks the method
// (1: loop states first, then traced; 2, the default: as 1 after the optional fixed-point
// prepass; 3: walks that prune whole basins; other: walks pruned by layered searches); option
// selfloop 1 splits the fixed points off first (method 1 always does).
BDD syn_attractors(const dynamics& d, std::vector<BDD>* out, const BDD& set, std::vector<ADD>* next_add_vars,
                   const BDD& restriction);
// The same over the vectors given one by one.
BDD compute_syn_attractors(std::vector<BDD>* out, BDD set, std::vector<BDD>* vars,
                           std::vector<BDD>* next_vars, const std::vector<BDD>* action_vars,
                           std::vector<BDD>* relation, std::vector<ADD>* next_add_vars, Cudd* manager,
                           BDD restriction);

// For a set of loop states: picks a state, appends everything reachable from it as one loop,
// and goes on with the states left.
void decompose_nontrivial_loops(BDD loops, std::vector<BDD>* vars, std::vector<BDD>* next_vars,
                                std::vector<BDD>* relation, Cudd* manager, std::vector<BDD>* out);

// From a picked state, walks forward until the path closes, appends the cycle it closes into
// and removes the states that lead into it (options split and debug choose how).
void compute_nontrivial_sccs(BDD candidates, std::vector<BDD>* vars, std::vector<BDD>* next_vars,
                             const std::vector<BDD>* action_vars, std::vector<BDD>* relation, Cudd* manager,
                             BDD restriction, std::vector<BDD>* out);

// From a picked state, appends the cycles its forward closure ends in (the steady states of
// that closure) and removes their layered backward basin and the closure from the candidates.
void compute_nontrivial_sccs_vec(BDD candidates, std::vector<BDD>* vars, std::vector<BDD>* next_vars,
                                 const std::vector<BDD>* action_vars, std::vector<BDD>* relation,
                                 Cudd* manager, BDD restriction, std::vector<BDD>* out);
