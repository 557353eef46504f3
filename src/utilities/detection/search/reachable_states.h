#pragma once
// The set of states reachable from a start set, the start set included.
#include <optional>
#include <vector>

#include "dd/dd.h"
#include "utilities/encoding/dynamics.h"

// What the reachable state space counts of its forward closure: the image steps of its layered
// search, added to `*steps`, and the thread its lines name; the settings of its dynamics say
// which loop it runs and what it prints (closure_trace).
struct closure_progress {
  unsigned* steps;
  int thread;
};

// The states reachable from `start` through the moves of `d`, `start` included, the action
// variables quantified. Without `progress`, silent: all states are returned as they are, and
// the search saturates when the moves can be taken one at a time, else expands the new states
// of each step. With `progress`, as the reachable state space is built: when the moves can be
// taken one at a time the set is saturated, with no step counted or shown; otherwise it grows by
// repeated forward images, the settings' `closure_loop` picking how: 1 images everything found
// so far, 3 only the states new in the last step, and 2 (also for every other value) the
// previous image; each image step adds 1 to *steps and first prints its depth line.
BDD forward_closure(const dynamics& d, const BDD& start,
                    std::optional<closure_progress> progress = std::nullopt);

// `forward_closure` with the variables, the moves and the manager given one by one; the last
// argument is not read.
BDD compute_reach(BDD start, const std::vector<BDD>* v, const std::vector<BDD>* pv, const std::vector<BDD>* a,
                  const transitions& moves, Cudd* manager, unsigned* steps, int thread,
                  unsigned long* unused);
