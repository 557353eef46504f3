// The states reachable from a start set.
#include "utilities/detection/search/reachable_states.h"

#include <iostream>

#include "utilities/common/clock.h"
#include "utilities/common/options.h"
#include "utilities/detection/search/reachability.h"
#include "utilities/detection/search/relational_product.h"

namespace {

// The layered search of `forward_closure`, for moves that cannot be taken one at a time.
BDD forward_layers(const dynamics& d, const BDD& start, const relational_product& post,
                   const closure_progress& shown) {
  unsigned* steps = shown.steps;
  const std::vector<BDD>* v = &d.state_vars();
  const std::vector<BDD>* pv = &d.next_state_vars();
  auto image = [&](const BDD& set) { return post.apply(set).SwapVariables(*v, *pv); };
  auto progress = [&] {
    if (shown.verbosity < 1) return;
    std::cout << "    ";
    if (shown.threaded) std::cout << "Thread " << shown.thread << ": ";
    std::cout << "Computing depth " << *steps << "\n";
  };
  BDD reached;
  switch (shown.loop) {
    case 1: {
      reached = d.manager()->bddZero();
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
        last = image(last);
        BDD grown = reached | last;
        ++*steps;
        if (grown == reached) break;
        reached = grown;
      }
    }
  }
  return reached;
}

}  // namespace

closure_progress closure_progress_from_options(unsigned* steps, int thread) {
  return {steps,
          thread,
          options["verbosity"],
          options["parallel"] >= 1,
          options["experiment"],
          options["quiet"] == 0};
}

BDD forward_closure(const dynamics& d, const BDD& start, std::optional<closure_progress> progress) {
  if (!progress) return start.IsOne() ? start : start | reached_from(d, start);
  clock_reading started = read_clock();
  relational_product post(d.manager(), d.moves, {&d.state_vars(), &d.action_vars()});
  BDD reached = post.saturates(start) ? post.saturate(start, d.manager()->bddOne(), d.settings.saturation)
                                      : forward_layers(d, start, post, *progress);
  if (progress->verbosity >= 3) std::cout << "Done\n";
  if (progress->timed)
    std::cout << "Thread " << progress->thread << ": it took " << seconds_since(started)
              << " seconds to generate state space.\n";
  return reached;
}

BDD compute_reach(BDD start, const std::vector<BDD>* v, const std::vector<BDD>* pv, const std::vector<BDD>* a,
                  const transitions& moves, Cudd* manager, unsigned* steps, int thread, unsigned long*) {
  return forward_closure(entry_dynamics(manager, *v, *pv, moves, *a), start,
                         closure_progress_from_options(steps, thread));
}
