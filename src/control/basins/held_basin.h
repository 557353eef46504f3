#pragma once
// Strong basins computed block by block over the decomposition of the network, under its own
// dynamics or with some nodes held at fixed values.
#include <vector>

#include "dd/dd.h"
#include "utilities/encoding/dynamics.h"

// The strong basin of `target` within `restriction`, built block by block over the plain
// blocks (block_wise_basin): only entry 0 of the network's relation (the environment agent) is
// read, the network's moves come from the block tables, and every block prints a start and an
// end line at verbosity `trace_threshold` and above. A network kept as its functions has no
// block relations: the basin, the same set, is then found over the whole network at once,
// without block lines.
BDD strong_basin_by_blocks(const dynamics& network, const BDD& target, const BDD& restriction,
                           int trace_threshold = 2);

// The same with the nodes that `control` fixes held at its values: in every move considered,
// those nodes keep their values before and after the step. A control of true holds nothing.
// Prints no block lines.
BDD held_strong_basin_by_blocks(const dynamics& network, const BDD& target, const BDD& restriction,
                                const BDD& control);

// The same over the whole network at once: the strong basin of `target` within `restriction`
// under the network's dynamics with the nodes fixed by `control` held (dynamics::within).
BDD held_strong_basin_global(const dynamics& network, const BDD& target, const BDD& restriction,
                             const BDD& control);

// Held strong basins for a family of controls at once: control k is a point of the hold
// variables (hold_variables.h), the bits it holds, AND the values it holds them at, and
// `cubes[k]` lies within it. Returns, for each control, whether its cube meets the strong basin
// of `target` within `restriction` under the dynamics with its bits held at its values. The
// held bits are frozen at whatever values a state gives them, so the states of one control form
// a part of the space that no move enters or leaves, and every run from a cube stays within the
// held trap space around it: one search over the union of those spaces answers for each control.
// A cube whose trap space reaches the target everywhere meets the basin; walks from the few
// states of a cube find runs that leave the states reaching the target; only the cubes left to
// decide pay the backward search from the states that cannot reach the target, over their own
// trap spaces. One search over the whole network serves both modes: built by blocks, the held
// basin is the same set. `basin_target` says that the
// target is a whole strong basin (the temporary control's): the searches from it grow along its
// whole border at once, and take every move in turn, round after round (saturation_order::chained);
// from an attractor, saturation's restarts from the lowest move reach the fixpoint in far
// fewer steps.
std::vector<char> held_basins_meet(const dynamics& network, const BDD& target, const BDD& restriction,
                                   const std::vector<BDD>& controls, const std::vector<BDD>& cubes,
                                   bool basin_target);

// The held strong basin of `target` within `restriction` over a whole family of controls (a set
// over the state and the hold variables, each of its points of the hold variables holding those
// bits at the values its states give them): for each control, the states of its part that lie in
// the strong basin under the dynamics with its bits held. Searched once, it answers for every
// control of the family; `basin_target` as for held_basins_meet.
BDD held_basin_of_family(const dynamics& network, const BDD& target, const BDD& restriction,
                         const BDD& family, bool basin_target);
