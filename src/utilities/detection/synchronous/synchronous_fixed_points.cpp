// Set operations of the synchronous attractor search.
#include "utilities/detection/synchronous/synchronous_fixed_points.h"

#include <algorithm>
#include <sstream>
#include <iostream>

#include "utilities/common/bdd_utilities.h"
#include "utilities/common/clock.h"
#include "utilities/common/options.h"
#include "utilities/common/progress_line.h"
#include "utilities/detection/search/reachable_states.h"
#include "utilities/common/stop.h"

namespace {

// The image of the set, printing the time of each of its three stages at verbosity above 2.
BDD staged_image(BDD set, const std::vector<BDD>& vars, const std::vector<BDD>& next_vars,
                 const std::vector<BDD>& relation, bool report) {
  // The clock is read before each stage so that each printed time covers that stage alone; nothing
  // is printed unless report is set.
  clock_reading stage = read_clock();
  if (report) std::cout << "\n      times vRT: " << std::flush;
  // Conjoining every part gives the pairs of a state of the set and one of its successors, since
  // the relation is the conjunction of its parts.
  for (const BDD& part : relation) set &= part;
  if (report) {
    std::cout << seconds_since(stage) << " seconds\n      Exists next1: " << std::flush;
    stage = read_clock();
  }
  // Quantifying the current-state variables leaves only the successors, still over the next-state
  // variables.
  set = set.ExistAbstractVars(vars);
  if (report) {
    std::cout << set.CountMinterm(vars.size()) << " states, " << seconds_since(stage)
              << " seconds\n      swap source: " << std::flush;
    stage = read_clock();
  }
  // Renaming back to the current-state variables lets the caller compare the image with its input
  // and feed it in again.
  set = set.SwapVariables(vars, next_vars);
  if (report) std::cout << seconds_since(stage) << " seconds\n";
  return set;
}

}  // namespace

// Worked case: with a→b, b→c, c→b and set {a,b,c}, depth 1 maps {a,b,c} to {b,c} and depth 2 maps
// {b,c} to itself, so the loop stops and returns {b,c}.
BDD compute_steady_states(BDD set, std::vector<BDD>* vars, std::vector<BDD>* next_vars,
                          std::vector<BDD>* relation, Cudd* manager) {
  int verbosity = options["verbosity"];
  BDD previous = manager->bddZero();
  BDD current = set;
  // Once an image lies inside the set before it, the images only shrink and the loop ends.
  // Until then every set met is kept: meeting one again means the images cycle for ever,
  // which a start set that is not closed under the relation can cause.
  bool shrinking = false;
  std::vector<BDD> met;
  // BDDs are canonical, so this inequality compares the sets themselves, and the loop ends exactly
  // when an image equals its input.
  for (int depth = 1; current != previous; ++depth) {
    std::ostringstream title;
    if (verbosity > 1)
      title << "    Computing depth " << depth << " for steady states: " << current.CountMinterm(vars->size())
            << " states ............ ";
    progress_line progress(title.str(), 1, 2);
    previous = current;
    current = staged_image(current, *vars, *next_vars, *relation, verbosity > 2);
    // For start {a} with a→b and b→a, the images run {b} and then {a}. Neither lies inside the set
    // before it, so {a} is found among the sets met and the run stops.
    if (!shrinking) {
      shrinking = current <= previous;
      met.push_back(previous);
      if (!shrinking && std::find(met.begin(), met.end(), current) != met.end())
        stop_with_message(
            "Error: the steady states of a set that is not closed under the transition "
            "relation do not exist: its images repeat in a cycle.");
    }
    progress.close();
  }
  return previous;
}

BDD compute_selfloops(BDD set, std::vector<BDD>* vars, std::vector<BDD>* next_vars,
                      std::vector<BDD>* relation, Cudd* manager) {
  progress_line progress("    Computing selfloops ............ ", 2, 2);
  BDD result = set;
  for (const BDD& part : *relation) result &= part;
  for (size_t k = 0; k < vars->size(); ++k) {
    const BDD& x = (*vars)[k];
    const BDD& y = (*next_vars)[k];
    // Each bit must keep its value in the next state, so only transitions from a state to itself
    // survive.
    result &= (x & y) | (~x & ~y);
  }
  // Quantifying the next-state bits leaves the states that have such a transition.
  result = Exists(manager, next_vars, result);
  progress.close();
  return result;
}

BDD compute_branching_states(BDD set, std::vector<BDD>* vars, std::vector<BDD>* next_vars,
                             std::vector<BDD>* relation, std::vector<ADD>* next_add_vars, Cudd*) {
  progress_line progress("    Computing branching states ............ ", 2, 2);
  // Renaming the set to the next-state variables marks which successors lie inside the set.
  BDD target = set.SwapVariables(*vars, *next_vars);
  BDD moves = set;
  for (const BDD& part : *relation) moves &= part;
  // The product sums over the next-state ADD variables, which gives for each state the number of
  // its successors inside the set; the threshold keeps counts of two or more.
  ADD counts = moves.Add().MatrixMultiply(target.Add(), *next_add_vars);
  BDD result = counts.BddThreshold(2.0);
  progress.close();
  return result;
}

BDD genuine_sccs_syn(const dynamics& d, const BDD& set, std::vector<ADD>* next_add_vars) {
  std::vector<BDD> vars = d.state_vars(), next_vars = d.next_state_vars(), relation = d.moves.relation();
  BDD branching = compute_branching_states(set, &vars, &next_vars, &relation, next_add_vars, d.manager());
  progress_line progress("    Computing simple loops ............ ", 2, 2);
  unsigned int depth = 1;
  // Everything reachable from a branching state lies downstream of a branch and is dropped from
  // the set.
  BDD downstream = forward_closure(d, branching, closure_progress{&depth, 1});
  BDD result = set & !downstream;
  progress.close();
  return result;
}

BDD compute_genuine_sccs_syn(BDD set, std::vector<BDD>* vars, std::vector<BDD>* next_vars,
                             const std::vector<BDD>* action_vars, std::vector<BDD>* relation,
                             std::vector<ADD>* next_add_vars, Cudd* manager) {
  return genuine_sccs_syn(entry_dynamics(manager, *vars, *next_vars, transitions(*relation), *action_vars),
                          set, next_add_vars);
}
