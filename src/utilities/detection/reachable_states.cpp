// The states reachable from a start set.
#include "utilities/detection/reachable_states.h"

#include <iostream>

#include "utilities/common/clock.h"
#include "utilities/common/options.h"
#include "utilities/detection/relational_product.h"

// Each loop below stops on the first image that adds no state, and that final image is still
// counted in *steps; an empty start stops each at once.
BDD compute_reach(BDD start, std::vector<BDD>* v, std::vector<BDD>* pv, std::vector<BDD>* a,
                  const transitions& relation, Cudd* manager, unsigned* steps, int thread, unsigned long*) {
  clock_reading started = read_clock();
  relational_product post(manager, relation, {v, a});
  // The product quantifies the current-state and action variables, leaving a set over next-state
  // ones, which the swap returns to current-state variables so the image can feed the next step.
  auto image = [&](const BDD& set) { return post.apply(set).SwapVariables(*v, *pv); };
  auto progress = [&] {
    if (options["verbosity"] < 1) return;
    std::cout << "    ";
    if (options["parallel"] >= 1) std::cout << "Thread " << thread << ": ";
    std::cout << "Computing depth " << *steps << "\n";
  };
  BDD reached;
  switch (options["experiment"]) {
    case 1: {
      reached = manager->bddZero();
      // Starting from empty keeps the first test from stopping the loop before any image is taken.
      for (BDD known = start; known != reached; ++*steps) {
        progress();
        reached = known;
        known = known | image(known);
      }
      break;
    }
    case 3: {
      reached = start;
      for (BDD fresh = start;; reached |= fresh) {
        progress();
        // Only states new in the last step are imaged.
        fresh = image(fresh) & !reached;
        ++*steps;
        if (fresh.IsZero()) break;
      }
      break;
    }
    default: {
      reached = start;
      for (BDD last = start;;) {
        progress();
        // The whole previous image is imaged again, known states included.
        last = image(last);
        BDD grown = reached | last;
        ++*steps;
        if (grown == reached) break;
        reached = grown;
      }
    }
  }
  if (options["verbosity"] >= 3) std::cout << "Done\n";
  if (options["quiet"] == 0)
    std::cout << "Thread " << thread << ": it took " << seconds_since(started)
              << " seconds to generate state space.\n";
  return reached;
}
