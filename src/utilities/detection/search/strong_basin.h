#pragma once
// Strong basins: the target together with the states of the restriction from which every run
// ends in the target. Runs may leave the restriction: the basin is taken within a space that no
// move leaves (the restriction with every state it reaches), then narrowed to the restriction.
// A move is a pair of states; the actions the agents choose at it are part of the move.
#include <vector>

#include "dd/dd.h"
#include "utilities/encoding/dynamics.h"

// With `target_stays` no state of the target is ever removed (for a target that moves may
// leave); with option `split` 1 the searches leave `excluded` out of their first image (an empty
// handle leaves out nothing).
BDD strong_basin(const dynamics& d, const BDD& target, const BDD& restriction, const BDD& excluded = BDD(),
                 bool target_stays = false);

// The strong basin of `target` within `space`, a set of states that no move of `d` leaves: the
// target with the states of the space from which every run ends in it.
BDD basin_within_closed_space(const dynamics& d, const BDD& target, const BDD& space);

// The space a basin within `restriction` is taken in: the restriction itself when no move
// leaves it, else the restriction with every state it reaches.
BDD basin_space(const dynamics& d, const BDD& restriction);

// The dynamics with its moves as pairs of states. When the relation parts also read variables
// other than the frame's state bits, their twins and the space's hold variables (the actions
// the agents choose, and for a block's frame the bits outside it), the moves are one part, the
// parts' conjunction with those variables quantified; otherwise the moves are the ones given.
dynamics with_state_moves(const dynamics& d);

// The strong basin with the variables, the moves and the manager given one by one: each builds
// the dynamics and calls strong_basin.
BDD compute_asy_basin(BDD target, BDD excluded, std::vector<BDD>* v, std::vector<BDD>* pv,
                      const transitions& moves, Cudd* manager, BDD restriction);
// The target's own states are never removed.
BDD compute_strong_basin_general(BDD target, BDD excluded, std::vector<BDD>* v, std::vector<BDD>* pv,
                                 const transitions& moves, Cudd* manager, BDD restriction);
