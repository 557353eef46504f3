#pragma once
// The set of states reachable from a start set by repeated forward images.
#include <vector>

#include "dd/dd.h"
#include "utilities/detection/reachability.h"

// Option `experiment` picks the loop: 1 images everything found so far, 3 only the states new
// in the last step, and 2 (also for every other value) the previous image. Each image step adds
// 1 to *steps; `thread` only appears in the messages and the last argument is not read.
BDD compute_reach(BDD start, std::vector<BDD>* v, std::vector<BDD>* pv, std::vector<BDD>* a,
                  const transitions& relation, Cudd* manager, unsigned* steps, int thread,
                  unsigned long* unused);
