/*
 * Images and reachability over a transition relation split into parts. A relational_product is
 * built first: each variable to quantify is placed in the step of the last part that mentions it,
 * and apply conjoins a set with the parts in order. The backward and forward searches both work
 * the same way. They rename a frontier between the current copy (v) and the primed copy (pv), take
 * its product, restrict it, and add what is new to a found set until no new states appear or the
 * option limits stop them. Above verbosity 3, each step's time is printed.
 */
#include "utilities/reachability.h"

#include <iostream>

#include "utilities/clock.h"
#include "utilities/options.h"

relational_product::relational_product(Cudd* manager, const std::vector<BDD>& relation,
                                       const std::vector<const std::vector<BDD>*>& quantified)
    : parts(relation), cubes(relation.size(), manager->bddOne()), leading(manager->bddOne()) {
  // For each variable index, the last part that depends on it.
  std::vector<int> last_part(static_cast<size_t>(manager->ReadSize()), -1);
  for (size_t i = 0; i < parts.size(); ++i)
    for (unsigned index : parts[i].SupportIndices()) last_part[index] = static_cast<int>(i);
  for (const std::vector<BDD>* vars : quantified)
    for (const BDD& var : *vars) {
      // Each quantified entry is treated as a single variable: only its first support index is
      // read.
      int part = last_part[var.SupportIndices().front()];
      // A variable that no part mentions can be removed before any conjunction. One mentioned only
      // by parts 0 and 2 is removed in part 2's step, since no later part reads it.
      if (part < 0)
        leading &= var;
      else
        cubes[part] &= var;
    }
}

BDD relational_product::apply(const BDD& set) const {
  BDD result = set;
  // A cube of one means there is nothing to remove, so the pass is skipped.
  if (!leading.IsOne()) result = result.ExistAbstract(leading);
  // Once the result is empty, further conjunctions keep it empty, so the loop ends early.
  for (size_t i = 0; i < parts.size() && !result.IsZero(); ++i)
    result = result.AndAbstract(parts[i], cubes[i]);
  return result;
}

namespace {

int verbosity() { return options["verbosity"]; }

// Ends a search early once the iteration limits of option `enableLimit` are reached.
class iteration_limits {
 public:
  // Counting needs a nonzero iteration count and timing needs a nonzero time; both need option
  // enableLimit at 1. The forward search passes false, so it is never timed.
  explicit iteration_limits(bool timed)
      : active(options["enableLimit"] == 1),
        counted(active && num_of_iteration != 0),
        timed(active && timed && time_of_iteration != 0) {}
  void start_iteration() {
    if (timed) started = read_clock();
  }
  // Counts one finished iteration; true when the search must stop.
  bool reached() {
    // The count rises only on calls where counting is on. With num_of_iteration 3, the third
    // finished iteration returns true.
    if (counted && ++count >= static_cast<unsigned>(num_of_iteration)) return true;
    // Only whole seconds since start_iteration are compared, so one iteration can run almost a
    // second past the limit.
    return timed && static_cast<unsigned>(read_clock().seconds - started.seconds) >=
                        static_cast<unsigned>(time_of_iteration);
  }

 private:
  bool active, counted, timed;
  unsigned count = 0;
  clock_reading started;
};

// One "      <label>: <seconds> seconds" step line at verbosity above 3, timed from `last`.
void step_line(const char* label, clock_reading& last) {
  if (verbosity() <= 3) return;
  clock_reading now = read_clock();
  std::cout << "\n      " << label << ": " << elapsed_seconds(last, now) << " seconds";
  last = now;
}

void states_line(const BDD& frontier, size_t nvars, clock_reading& last) {
  if (verbosity() <= 3) return;
  clock_reading now = read_clock();
  std::cout << "\n      Exists source: " << frontier.CountMinterm(static_cast<int>(nvars))
            << " states, " << elapsed_seconds(last, now) << " seconds";
  last = now;
}

BDD without_excluded(const BDD& set, const BDD& excluded) {
  // The callers apply this only to a first image, never to later layers.
  return options["split"] == 1 ? set & !excluded : set;
}

// The backward search of both loops; `quantify_first` selects the older loop.
BDD backward_layers(const BDD& target, const BDD& excluded, std::vector<BDD>* v,
                    std::vector<BDD>* pv, std::vector<BDD>* relation, Cudd* manager,
                    const BDD& restriction, bool quantify_first) {
  if (target.IsZero()) return manager->bddZero();
  if (verbosity() > 1)
    std::cout << (quantify_first ? "    Computing predecessors ............ "
                                 : "    New computing predecessors ............ ")
              << std::flush;
  clock_reading start;
  if (verbosity() > 2) start = read_clock();
  clock_reading last = start;
  relational_product pre(manager, *relation, {pv});
  // The product quantifies pv, so it yields the states with a move into the target. Taking out the
  // target keeps its states out of the first layer.
  BDD frontier = pre.apply(target.SwapVariables(*v, *pv) & restriction & !target);
  step_line("times vRT", last);
  frontier = without_excluded(frontier, excluded);
  step_line("prepare predecessor", last);
  BDD found = frontier;
  iteration_limits limits(true);
  while (!frontier.IsZero()) {
    limits.start_iteration();
    BDD moved = frontier.SwapVariables(*v, *pv);
    step_line("swap source", last);
    if (quantify_first) {
      BDD layer = pre.apply(moved);
      step_line("times vRT", last);
      states_line(frontier, v->size(), last);
      layer &= restriction;
      // The new part must be computed before found grows; in the other order it would always be
      // empty.
      frontier = layer & !found;
      found |= layer;
    } else {
      clock_reading before_restrict = read_clock();
      // Restriction and found are taken out before the product rather than after it, as in the
      // branch above.
      moved &= restriction & !found;
      clock_reading before_product = read_clock();
      frontier = pre.apply(moved);
      if (verbosity() > 3) {
        clock_reading now = read_clock();
        std::cout << "\n      times vRT: " << elapsed_seconds(before_product, now) << " seconds";
        std::cout << "\n      Substract predecessors: "
                  << elapsed_seconds(before_restrict, before_product) << " seconds";
        last = now;
      }
      states_line(frontier, v->size(), last);
      found |= frontier;
    }
    step_line("add source", last);
    if (verbosity() > 3) std::cout << "\n";
    // Checked after each layer, so a stopped search returns the layers found so far.
    if (limits.reached()) break;
  }
  if (verbosity() > 1) {
    if (verbosity() > 2) std::cout << seconds_since(start) << " seconds";
    std::cout << "\n";
  }
  return found;
}

}  // namespace

BDD compute_onestep_predecessors(BDD target, BDD excluded, std::vector<BDD>* v,
                                 std::vector<BDD>* pv, std::vector<BDD>* relation, Cudd* manager,
                                 BDD restriction) {
  if (target.IsZero()) return manager->bddZero();
  relational_product pre(manager, *relation, {pv});
  // One step only, so the target's own states are not taken out.
  return without_excluded(pre.apply(target.SwapVariables(*v, *pv)) & restriction, excluded);
}

BDD compute_onestep_successors_new(BDD source, BDD excluded, std::vector<BDD>* v,
                                   std::vector<BDD>* pv, std::vector<BDD>* relation,
                                   Cudd* manager, BDD restriction) {
  if (source.IsZero()) return manager->bddZero();
  relational_product post(manager, *relation, {v});
  // The product quantifies v and leaves the image over pv; the swap brings it back to v.
  BDD image = post.apply(source).SwapVariables(*v, *pv);
  return without_excluded(image & restriction, excluded);
}

BDD compute_predecessors_new(BDD target, BDD excluded, std::vector<BDD>* v, std::vector<BDD>* pv,
                             std::vector<BDD>* relation, Cudd* manager, BDD restriction) {
  return backward_layers(target, excluded, v, pv, relation, manager, restriction, false);
}

BDD compute_predecessors(BDD target, BDD excluded, std::vector<BDD>* v, std::vector<BDD>* pv,
                         std::vector<BDD>*, std::vector<BDD>* relation, Cudd* manager,
                         BDD restriction) {
  return backward_layers(target, excluded, v, pv, relation, manager, restriction,
                         options["newpred"] != 1);
}

BDD compute_successors_new(BDD source, BDD excluded, std::vector<BDD>* v, std::vector<BDD>* pv,
                           std::vector<BDD>* relation, Cudd* manager, BDD restriction) {
  if (source.IsZero()) return manager->bddZero();
  relational_product post(manager, *relation, {v});
  BDD layer =
      without_excluded(post.apply(source).SwapVariables(*v, *pv) & restriction & !source, excluded);
  BDD found = layer;
  iteration_limits limits(false);
  while (!layer.IsZero()) {
    layer = post.apply(layer).SwapVariables(*v, *pv) & restriction & !found;
    found |= layer;
    if (limits.reached()) break;
  }
  return found;
}
