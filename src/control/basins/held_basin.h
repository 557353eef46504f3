#pragma once
// Strong basins computed block by block over the decomposition of the network, under its own
// dynamics or with some nodes held at fixed values.
#include <vector>

#include "dd/dd.h"
#include "utilities/encoding/dynamics.h"

// The strong basin of `target` within `restriction`, built block by block over the plain
// blocks (block_wise_basin). Only entry 0 of the relation (the environment agent) is read; the
// network's moves come from the block tables. Prints a start and an end line per block at
// verbosity 2 and above.
BDD compute_strong_basin_decomp(BDD target, BDD restriction, std::vector<BDD>* v, std::vector<BDD>* pv,
                                Cudd* manager, const transitions& moves);

// The same with the nodes that `control` fixes held at its values: in every move considered,
// those nodes keep their values before and after the step. A control of true holds nothing.
// Prints no block lines.
BDD compute_strong_basin_control(BDD target, BDD restriction, std::vector<BDD>* v, std::vector<BDD>* pv,
                                 Cudd* manager, const transitions& moves, BDD control);

// The same over the whole network at once: the strong basin of `target` within `restriction`
// under the relation with its network entry (entry 1) narrowed, once, to the moves that keep
// the nodes fixed by `control` at its values, and its lines with it.
BDD held_strong_basin_global(BDD target, BDD restriction, std::vector<BDD>* v, std::vector<BDD>* pv,
                             Cudd* manager, const transitions& moves, BDD control);

// The signature the two held basins share, for the controls that take either.
using held_basin_operation = BDD (*)(BDD, BDD, std::vector<BDD>*, std::vector<BDD>*, Cudd*,
                                     const transitions&, BDD);
