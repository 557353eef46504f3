#pragma once
// The set of states reachable from a start set, the start set included.
#include <vector>

#include "dd/dd.h"
#include "utilities/encoding/dynamics.h"

// The states reachable from `start` through the moves of `d`, `start` included. When the moves
// can be taken one at a time the set is saturated, with no step counted or shown. Otherwise it
// grows by repeated forward images, option `experiment` picking the loop: 1 images everything
// found so far, 3 only the states new in the last step, and 2 (also for every other value) the
// previous image; each image step adds 1 to *steps and, at verbosity 1 and above, first prints
// its number. `thread` only appears in the messages.
BDD forward_closure(const dynamics& d, const BDD& start, unsigned* steps, int thread);

// `forward_closure` with the variables, the moves and the manager given one by one; the last
// argument is not read.
BDD compute_reach(BDD start, std::vector<BDD>* v, std::vector<BDD>* pv, std::vector<BDD>* a,
                  const transitions& relation, Cudd* manager, unsigned* steps, int thread,
                  unsigned long* unused);
