#pragma once
// Strong basins computed block by block over the decomposition of the network, under its own
// dynamics or with some nodes held at fixed values.
#include <vector>

#include "dd/dd.h"
#include "utilities/encoding/dynamics.h"

// The strong basin of `target` within `restriction`, built block by block over the plain
// blocks (block_wise_basin). Only entry 0 of the network's relation (the environment agent) is
// read; the network's moves come from the block tables. Prints a start and an end line per
// block at verbosity 2 and above.
BDD strong_basin_by_blocks(const dynamics& network, const BDD& target, const BDD& restriction);

// The same with the nodes that `control` fixes held at its values: in every move considered,
// those nodes keep their values before and after the step. A control of true holds nothing.
// Prints no block lines.
BDD held_strong_basin_by_blocks(const dynamics& network, const BDD& target, const BDD& restriction,
                                const BDD& control);

// The same over the whole network at once: the strong basin of `target` within `restriction`
// under the network's dynamics with the nodes fixed by `control` held (dynamics::within).
BDD held_strong_basin_global(const dynamics& network, const BDD& target, const BDD& restriction,
                             const BDD& control);

// Held strong basins for a family of controls at once, each control a point of the hold
// variables (hold_variables.h), the bits it holds: `target` and `restriction` are sets over
// the states and those points, and so is the result, the strong basin of the target within the
// restriction for each point with its bits held. The held bits are frozen at whatever values a
// state gives them: the states that show a control's values form a part of the space that no
// move enters or leaves, with the moves of that control's held dynamics, so the basin there is
// the control's held basin. One search over the whole network serves both modes: built by
// blocks, the held basin is the same set.
BDD held_basins(const dynamics& network, const BDD& target, const BDD& restriction);

// The first two with the variables, the relation and the manager given one by one: each
// builds the dynamics and calls the above.
BDD compute_strong_basin_decomp(BDD target, BDD restriction, std::vector<BDD>* v, std::vector<BDD>* pv,
                                Cudd* manager, const transitions& moves);
BDD compute_strong_basin_control(BDD target, BDD restriction, std::vector<BDD>* v, std::vector<BDD>* pv,
                                 Cudd* manager, const transitions& moves, BDD control);
