#pragma once
// Images and reachability through the moves of a dynamics (dynamics.h): relation parts whose
// conjunction is the transition relation, with their lines or the network's functions when
// known. Every operation renames and quantifies only the two variable vectors of its dynamics
// (so the same code serves the whole network and one block), adds only states of the
// restriction, and takes the excluded set out of the first image when its searches split
// (search_settings.h).
#include <deque>
#include <functional>
#include <vector>

#include "dd/dd.h"
#include "utilities/encoding/dynamics.h"

// The states of `restriction` with a move into `set` (`pre`), or reached from `set` in one move
// (`post`); when the searches of `d` split, less `excluded` (an empty handle excludes nothing).
BDD pre(const dynamics& d, const BDD& set, const BDD& restriction, const BDD& excluded = BDD());
BDD post(const dynamics& d, const BDD& set, const BDD& restriction, const BDD& excluded = BDD());

// When a backward search stops at the iteration limits (-iterlimit, -timelimit): when the
// settings of its dynamics say so, always, or never.
enum class iteration_limits_rule { by_settings, always, never };

// Turns the iteration limits off in `*network`, as every asynchronous detection does first (the
// run turns option `enableLimit` off with them). Returns whether they were on.
bool end_iteration_limits(dynamics* network);

// How a layered backward search runs and reports.
struct backward_search {
  // The older loop: each pre-image whole, then restricted.
  bool quantify_first = false;
  // Layers never take a target state back, and the result holds none.
  bool target_stays_out = false;
  // Whether the iteration limits stop it.
  iteration_limits_rule limits = iteration_limits_rule::by_settings;
  // A search for a caller's own check: no messages and no limits.
  bool quiet = false;
  // The title, printed at the settings' verbosity above `title_level` (the seconds above 2), and the step
  // lines of every layer at verbosity above `step_level`.
  const char* title = "    New computing predecessors ............ ";
  int title_level = 1;
  int step_level = 3;
  // Receives every layer, in order, ending with the empty one that stopped the search.
  std::vector<BDD>* layers = nullptr;
  // When the searches split, left out of the first layer (an empty handle leaves out nothing).
  BDD excluded;
  // Called with a frontier whose pre-image took -timelimit seconds or more: returns the part
  // to go on with and queues the others, searched after it.
  std::function<BDD(const BDD& frontier, std::deque<BDD>* queue)> split;
};

// The layered backward search: the states of the restriction that reach the target, layer by
// layer, each layer the pre-image of the one before outside what was found (the first outside
// the target and, when the searches split, the excluded set). The target's own states join only
// through a move into an earlier layer.
BDD predecessors(const dynamics& d, const BDD& target, const BDD& restriction,
                 const backward_search& how = backward_search());
// The forward twin: the states of the restriction reached from the source in one or more moves
// through states of the restriction.
BDD successors(const dynamics& d, const BDD& source, const BDD& restriction, const BDD& excluded = BDD());
// `predecessors` without messages and limits, for the searches' own checks.
BDD reaching(const dynamics& d, const BDD& target, const BDD& restriction);
// Widens `found` by the states of `restriction` that reach it, as `reaching` does, until the
// search's work (nodes made and node tuples tested) passes `work_bound`; whether it got to the
// fixpoint. Stopped early, `found` is widened in part, by states that do reach it.
bool reaching_within_work(const dynamics& d, BDD& found, const BDD& restriction, long work_bound);
// The states reached from `source` in one or more moves, anywhere, with the action variables
// quantified as well; no iteration limit stops it.
BDD reached_from(const dynamics& d, const BDD& source);
// `predecessors`, or with option `newpred` other than 1 the older loop that quantifies before
// restricting.
BDD predecessors_by_option(const dynamics& d, const BDD& target, const BDD& restriction,
                           const BDD& excluded = BDD(),
                           iteration_limits_rule limits = iteration_limits_rule::by_settings);

// The same operations with the variables, the moves and the manager given one by one (the
// current- and next-state vectors `v`, `pv`): each builds the dynamics and calls the above.
BDD compute_onestep_predecessors(BDD target, BDD excluded, std::vector<BDD>* v, std::vector<BDD>* pv,
                                 const transitions& moves, Cudd* manager, BDD restriction);
BDD compute_onestep_successors_new(BDD source, BDD excluded, std::vector<BDD>* v, std::vector<BDD>* pv,
                                   const transitions& moves, Cudd* manager, BDD restriction);
BDD compute_predecessors_new(BDD target, BDD excluded, std::vector<BDD>* v, std::vector<BDD>* pv,
                             const transitions& moves, Cudd* manager, BDD restriction);
BDD compute_successors_new(BDD source, BDD excluded, std::vector<BDD>* v, std::vector<BDD>* pv,
                           const transitions& moves, Cudd* manager, BDD restriction);
// The action vector is not used.
BDD compute_predecessors(BDD target, BDD excluded, std::vector<BDD>* v, std::vector<BDD>* pv,
                         std::vector<BDD>* a, const transitions& moves, Cudd* manager, BDD restriction);
