// The states reachable from a start set.
#include "utilities/detection/search/reachable_states.h"

#include "utilities/detection/search/move_search.h"
#include "utilities/detection/search/search_trace.h"

namespace {

// The layered search of `forward_closure`, for moves that cannot be taken one at a time.
BDD forward_layers(const dynamics& d, const BDD& start, const move_search& forward, unsigned* steps,
                   const closure_trace& trace) {
  BDD reached;
  // Each loop ends on the first step whose image adds no new state, and that step is counted too,
  // so a start set that is already closed costs one step.
  switch (d.settings.closure_loop) {
    case 1: {
      // Because `reached` starts empty, any non-empty start passes the first test; an empty start
      // runs no step at all.
      reached = d.manager()->bddZero();
      for (BDD known = start; known != reached; ++*steps) {
        trace.depth(*steps);
        reached = known;
        known = known | forward.image(known);
      }
      break;
    }
    case 3: {
      reached = start;
      for (BDD fresh = start;; reached |= fresh) {
        trace.depth(*steps);
        fresh = forward.image(fresh) & !reached;
        ++*steps;
        if (fresh.IsZero()) break;
      }
      break;
    }
    default: {
      reached = start;
      for (BDD last = start;;) {
        trace.depth(*steps);
        // The whole previous image is imaged again, not just its new part; the loop still ends
        // because `reached` only grows.
        last = forward.image(last);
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

BDD forward_closure(const dynamics& d, const BDD& start, std::optional<closure_progress> progress) {
  if (!progress) return start.IsOne() ? start : start | reached_from(d, start);
  const closure_trace trace(d.settings, progress->thread);
  const move_search& forward = search_of(d, direction::forward, true);
  // Saturation gets the constant true set as its bound, so nothing restricts it; it also leaves
  // `*steps` and the depth lines untouched.
  BDD reached = forward.saturates(start)
                    ? forward.saturate(start, d.manager()->bddOne(), d.settings.saturation)
                    : forward_layers(d, start, forward, progress->steps, trace);
  trace.close();
  return reached;
}

BDD compute_reach(BDD start, const std::vector<BDD>* v, const std::vector<BDD>* pv, const std::vector<BDD>* a,
                  const transitions& moves, Cudd* manager, unsigned* steps, int thread, unsigned long*) {
  // `v`, `pv` and `a` are all dereferenced and must be non-null; the last pointer is never read.
  return forward_closure(entry_dynamics(manager, *v, *pv, moves, *a), start, closure_progress{steps, thread});
}
