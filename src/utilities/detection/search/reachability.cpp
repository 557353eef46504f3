// Images through the moves of a dynamics and the layered searches built on them.
#include "utilities/detection/search/reachability.h"

#include <deque>
#include <iostream>

#include "utilities/common/clock.h"
#include "utilities/common/options.h"
#include "utilities/common/progress_line.h"
#include "utilities/common/reordering_pause.h"
#include "utilities/detection/search/relational_product.h"

namespace {

// Ends a search early once the iteration limits are reached, when `active`.
class iteration_limits {
 public:
  iteration_limits(bool active, bool timed)
      : active(active),
        counted(active && num_of_iteration != 0),
        timed(active && timed && time_of_iteration != 0) {}
  bool any() const { return counted || timed; }
  void start_iteration() {
    if (timed) started = read_clock();
  }
  // Counts one finished iteration; true when the search must stop.
  bool reached() {
    if (counted && ++count >= static_cast<unsigned>(num_of_iteration)) return true;
    return timed && static_cast<unsigned>(read_clock().seconds - started.seconds) >=
                        static_cast<unsigned>(time_of_iteration);
  }

 private:
  bool active, counted, timed;
  unsigned count = 0;
  clock_reading started;
};

// One "      <label>: <seconds> seconds" step line when `verbosity` is above `level`, timed
// from `last`.
void step_line(const char* label, int verbosity, int level, clock_reading& last) {
  if (verbosity <= level) return;
  clock_reading now = read_clock();
  std::cout << "\n      " << label << ": " << elapsed_seconds(last, now) << " seconds";
  last = now;
}

void states_line(const BDD& frontier, size_t nvars, int verbosity, int level, clock_reading& last) {
  if (verbosity <= level) return;
  clock_reading now = read_clock();
  std::cout << "\n      Exists source: " << frontier.CountMinterm(static_cast<int>(nvars)) << " states, "
            << elapsed_seconds(last, now) << " seconds";
  last = now;
}

// The set less `excluded` when the searches of `d` split (an empty handle excludes nothing).
BDD without_excluded(const dynamics& d, const BDD& set, const BDD& excluded) {
  return d.settings.split && excluded.getNode() != nullptr ? set & !excluded : set;
}

// The saturation of a backward search from `found` (the first layer, and the target when it
// stays out). When the target lies outside the restriction, the result is the same from the
// target itself within the restriction and the target, less the target: sets that hold the
// whole target are far smaller than those with its states cut out, at every step.
BDD saturated_predecessors(const relational_product& pre, const BDD& target, const BDD& found,
                           const BDD& restriction, const saturation_order& order) {
  if (!(target & restriction).IsZero() || !pre.saturates(target))
    return pre.saturate(found, restriction, order);
  return pre.saturate(found | target, restriction | target, order) & !target;
}

}  // namespace

BDD predecessors(const dynamics& d, const BDD& target, const BDD& restriction, const backward_search& how) {
  Cudd* manager = d.manager();
  const std::vector<BDD>* v = &d.state_vars();
  const std::vector<BDD>* pv = &d.next_state_vars();
  if (target.IsZero()) return manager->bddZero();
  const int steps = how.step_level;
  const int verbosity = how.quiet ? 0 : d.settings.verbosity;
  progress_line progress(how.title, how.title_level, 2, verbosity);
  clock_reading last = read_clock();
  reordering_paused paused(manager);
  relational_product pre(manager, d.moves, {pv});
  BDD frontier = pre.apply(target.SwapVariables(*v, *pv), restriction & !target);
  step_line("times vRT", verbosity, steps, last);
  frontier = without_excluded(d, frontier, how.excluded);
  step_line("prepare predecessor", verbosity, steps, last);
  if (how.layers) how.layers->push_back(frontier);
  BDD found = how.target_stays_out ? frontier | target : frontier;
  const bool active = how.limits == iteration_limits_rule::always ||
                      (how.limits == iteration_limits_rule::by_settings && d.settings.limits);
  iteration_limits limits(active && !how.quiet, true);
  const bool limited = limits.any();
  // Without limits, recorded layers and the step lines that show each layer, only the final
  // set counts, and saturation reaches it far sooner.
  std::deque<BDD> pending;
  if (!how.quantify_first && !limited && how.layers == nullptr && verbosity <= steps &&
      pre.saturates(frontier) && pre.saturates(restriction))
    found = saturated_predecessors(pre, target, found, restriction, d.settings.saturation);
  else
    pending.push_back(frontier);
  bool stopped = false;
  while (!pending.empty() && !stopped) {
    frontier = pending.front();
    pending.pop_front();
    while (!frontier.IsZero()) {
      limits.start_iteration();
      BDD moved = frontier.SwapVariables(*v, *pv);
      step_line("swap source", verbosity, steps, last);
      const clock_reading image_start = read_clock();
      if (how.quantify_first) {
        BDD layer = pre.apply(moved);
        step_line("times vRT", verbosity, steps, last);
        states_line(frontier, v->size(), verbosity, steps, last);
        layer &= restriction;
        frontier = layer & !found;
        found |= layer;
      } else {
        frontier = pre.apply(moved, restriction & !found);
        step_line("times vRT", verbosity, steps, last);
        step_line("Substract predecessors", verbosity, steps, last);
        states_line(frontier, v->size(), verbosity, steps, last);
        found |= frontier;
      }
      const long image_seconds = read_clock().seconds - image_start.seconds;
      step_line("add source", verbosity, steps, last);
      if (verbosity > steps) std::cout << "\n";
      if (how.layers) how.layers->push_back(frontier);
      if (limited && limits.reached()) {
        stopped = true;
        break;
      }
      if (how.split &&
          static_cast<unsigned long>(image_seconds) >= static_cast<unsigned int>(time_of_iteration))
        frontier = how.split(frontier, &pending);
    }
  }
  progress.close();
  return how.target_stays_out ? found & !target : found;
}

BDD pre(const dynamics& d, const BDD& set, const BDD& restriction, const BDD& excluded) {
  if (set.IsZero()) return d.manager()->bddZero();
  relational_product product(d.manager(), d.moves, {&d.next_state_vars()});
  return without_excluded(
      d, product.apply(set.SwapVariables(d.state_vars(), d.next_state_vars()), restriction), excluded);
}

BDD post(const dynamics& d, const BDD& set, const BDD& restriction, const BDD& excluded) {
  if (set.IsZero()) return d.manager()->bddZero();
  const std::vector<BDD>& v = d.state_vars();
  const std::vector<BDD>& pv = d.next_state_vars();
  relational_product product(d.manager(), d.moves, {&d.state_vars()});
  return without_excluded(d, product.apply(set, restriction.SwapVariables(v, pv)).SwapVariables(v, pv),
                          excluded);
}

BDD reaching(const dynamics& d, const BDD& target, const BDD& restriction) {
  backward_search how;
  how.quiet = true;
  return predecessors(d, target, restriction, how);
}

bool reaching_within_work(const dynamics& d, BDD& found, const BDD& restriction, long work_bound) {
  reordering_paused paused(d.manager());
  const relational_product pre(d.manager(), d.moves, {&d.next_state_vars()});
  if (!pre.saturates(found) || !pre.saturates(restriction)) {
    found |= reaching(d, found, restriction);
    return true;
  }
  return pre.saturate_within_work(found, restriction, work_bound, d.settings.saturation);
}

BDD predecessors_by_option(const dynamics& d, const BDD& target, const BDD& restriction, const BDD& excluded,
                           iteration_limits_rule limits) {
  backward_search how;
  how.excluded = excluded;
  how.limits = limits;
  how.quantify_first = options["newpred"] != 1;
  if (how.quantify_first) how.title = "    Computing predecessors ............ ";
  return predecessors(d, target, restriction, how);
}

namespace {

// The forward search of `successors`, with the given variables quantified; `limited`: it stops
// at the iteration limit.
BDD forward_layers(const dynamics& d, const BDD& source, const BDD& excluded,
                   const std::vector<const std::vector<BDD>*>& quantified, const BDD& restriction,
                   bool limited) {
  Cudd* manager = d.manager();
  const std::vector<BDD>& v = d.state_vars();
  const std::vector<BDD>& pv = d.next_state_vars();
  if (source.IsZero()) return manager->bddZero();
  reordering_paused paused(manager);
  relational_product post(manager, d.moves, quantified);
  BDD layer = without_excluded(
      d, post.apply(source, (restriction & !source).SwapVariables(v, pv)).SwapVariables(v, pv), excluded);
  BDD found = layer;
  iteration_limits limits(limited, false);
  if (!limits.any() && post.saturates(layer) && post.saturates(restriction))
    return post.saturate(found, restriction, d.settings.saturation);
  while (!layer.IsZero()) {
    layer = post.apply(layer, (restriction & !found).SwapVariables(v, pv)).SwapVariables(v, pv);
    found |= layer;
    if (limits.reached()) break;
  }
  return found;
}

}  // namespace

BDD successors(const dynamics& d, const BDD& source, const BDD& restriction, const BDD& excluded) {
  return forward_layers(d, source, excluded, {&d.state_vars()}, restriction, d.settings.limits);
}

BDD reached_from(const dynamics& d, const BDD& source) {
  return forward_layers(d, source, BDD(), {&d.state_vars(), &d.action_vars()}, d.manager()->bddOne(), false);
}

bool end_iteration_limits(dynamics* network) {
  const bool were_on = network->settings.limits;
  network->settings.limits = false;
  return were_on;
}

BDD compute_onestep_predecessors(BDD target, BDD excluded, std::vector<BDD>* v, std::vector<BDD>* pv,
                                 const transitions& moves, Cudd* manager, BDD restriction) {
  return pre(entry_dynamics(manager, *v, *pv, moves), target, restriction, excluded);
}

BDD compute_onestep_successors_new(BDD source, BDD excluded, std::vector<BDD>* v, std::vector<BDD>* pv,
                                   const transitions& moves, Cudd* manager, BDD restriction) {
  return post(entry_dynamics(manager, *v, *pv, moves), source, restriction, excluded);
}

BDD compute_predecessors_new(BDD target, BDD excluded, std::vector<BDD>* v, std::vector<BDD>* pv,
                             const transitions& moves, Cudd* manager, BDD restriction) {
  backward_search how;
  how.excluded = excluded;
  return predecessors(entry_dynamics(manager, *v, *pv, moves), target, restriction, how);
}

BDD compute_successors_new(BDD source, BDD excluded, std::vector<BDD>* v, std::vector<BDD>* pv,
                           const transitions& moves, Cudd* manager, BDD restriction) {
  return successors(entry_dynamics(manager, *v, *pv, moves), source, restriction, excluded);
}

BDD compute_predecessors(BDD target, BDD excluded, std::vector<BDD>* v, std::vector<BDD>* pv,
                         std::vector<BDD>*, const transitions& moves, Cudd* manager, BDD restriction) {
  return predecessors_by_option(entry_dynamics(manager, *v, *pv, moves), target, restriction, excluded);
}
