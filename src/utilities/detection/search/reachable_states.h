#pragma once
// The set of states reachable from a start set, the start set included.
#include <optional>
#include <vector>

#include "dd/dd.h"
#include "utilities/encoding/dynamics.h"

// What the reachable state space shows of its forward closure: the image steps of its layered
// search, added to `*steps`, and the thread its lines name; how it reports and which loop it
// runs, as the options give them (`closure_progress_from_options`).
struct closure_progress {
  unsigned* steps;
  int thread;
  int verbosity = 0;      // option `verbosity`
  bool threaded = false;  // option `parallel` at least 1: the step lines name the thread
  int loop = 2;           // option `experiment`
  bool timed = true;      // option `quiet` 0: the time taken is printed
};

// The progress of a closure counted in `*steps` and named after `thread`, the rest from the
// options.
closure_progress closure_progress_from_options(unsigned* steps, int thread);

// The states reachable from `start` through the moves of `d`, `start` included, the action
// variables quantified. Without `progress`, silent: all states are returned as they are, and
// the search saturates when the moves can be taken one at a time, else expands the new states
// of each step. With `progress`, as the reachable state space is built: when the moves can be
// taken one at a time the set is saturated, with no step counted or shown; otherwise it grows by
// repeated forward images, `loop` picking how: 1 images everything found so far, 3 only the
// states new in the last step, and 2 (also for every other value) the previous image; each
// image step adds 1 to *steps and, at verbosity 1 and above, first prints its number; "Done" at
// verbosity 3 and above; the time taken when `timed`.
BDD forward_closure(const dynamics& d, const BDD& start,
                    std::optional<closure_progress> progress = std::nullopt);

// `forward_closure` with the variables, the moves and the manager given one by one; the last
// argument is not read.
BDD compute_reach(BDD start, const std::vector<BDD>* v, const std::vector<BDD>* pv, const std::vector<BDD>* a,
                  const transitions& moves, Cudd* manager, unsigned* steps, int thread,
                  unsigned long* unused);
