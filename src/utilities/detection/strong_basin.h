#pragma once
// Strong basins: the target together with the states of the restriction from which every
// sequence of moves inside the restriction keeps the ability to reach the target.
#include <vector>

#include "dd/dd.h"
#include "utilities/encoding/dynamics.h"

BDD compute_asy_basin(BDD target, BDD excluded, std::vector<BDD>* v, std::vector<BDD>* pv,
                      const transitions& relation, Cudd* manager, BDD restriction);
// The same for a target that moves may leave: the target's own states are never removed.
BDD compute_strong_basin_general(BDD target, BDD excluded, std::vector<BDD>* v, std::vector<BDD>* pv,
                                 const transitions& relation, Cudd* manager, BDD restriction);
