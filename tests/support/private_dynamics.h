#pragma once
// The dynamics a test searches over variables it declared itself, in a space of their own.
#include <vector>

#include "dd/dd.h"
#include "utilities/encoding/dynamics.h"

// The dynamics of `moves` over the state bits `v`, their twins `pv`, the actions `a` and the
// hold variables `hold`, searched as the options say now, with the network's blocks when the
// test decomposed it: as an entry point given its variables one by one makes it.
dynamics private_dynamics(Cudd* manager, const std::vector<BDD>& v, const std::vector<BDD>& pv,
                          transitions moves, const std::vector<BDD>& a = {},
                          const std::vector<BDD>& hold = {});
