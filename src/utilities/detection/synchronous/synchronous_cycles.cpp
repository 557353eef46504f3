// The attractors of a synchronous relation inside a start set.
#include "utilities/detection/synchronous/synchronous_cycles.h"

#include "utilities/common/options.h"
#include "utilities/common/progress_line.h"
#include "utilities/detection/search/reachability.h"
#include "utilities/detection/search/reachable_states.h"
#include "utilities/detection/synchronous/split_reachability.h"
#include "utilities/detection/synchronous/synchronous_fixed_points.h"

namespace {

// The one-step image of the set, over the current-state variables.
BDD image(const dynamics& d, const BDD& set) { return post(d, set, d.manager()->bddOne()); }

// The states that lead into the cycle found by a walk, removed from the candidates.
BDD prune_walk(const dynamics& d, const BDD& cycle, const BDD& path, const BDD& restriction) {
  int split = options["split"];
  int debug = options["debug"];
  if (split <= 0) return predecessors_by_option(d, debug == 1 ? cycle : path, restriction);
  BDD base = split == 1 ? cycle : path;
  BDD pruned = d.manager()->bddZero();
  for (BDD rest = base; !rest.IsZero();) {
    BDD state = rest.PickOneMinterm(d.state_vars());
    rest &= !state;
    if (debug <= 0)
      pruned |= predecessors_by_option(d, state, restriction, base);
    else
      pruned |= split_predecessors(d, state, cycle);
  }
  return pruned;
}

// Removes every layer of the layered backward search from `target` out of `remaining`.
BDD remove_layers(const dynamics& d, BDD remaining, const BDD& target) {
  for (const BDD& layer : predecessor_layers(d, target)) remaining &= !layer;
  return remaining;
}

}  // namespace

BDD compute_syn_attractors(std::vector<BDD>* out, BDD set, std::vector<BDD>* vars,
                           std::vector<BDD>* next_vars, const std::vector<BDD>* action_vars,
                           std::vector<BDD>* relation, std::vector<ADD>* next_add_vars, Cudd* manager,
                           BDD restriction) {
  const dynamics d = entry_dynamics(manager, *vars, *next_vars, relation, *action_vars);
  BDD fixed = manager->bddZero();
  BDD pruned = manager->bddZero();
  int experiment = options["experiment"];
  bool split_fixed = options["selfloop"] == 1;
  if (experiment == 1) {
    BDD steady = compute_steady_states(set, vars, next_vars, relation, manager);
    fixed = compute_selfloops(steady, vars, next_vars, relation, manager);
    BDD loops = compute_genuine_sccs_syn(steady & !fixed, vars, next_vars, action_vars, relation,
                                         next_add_vars, manager);
    decompose_nontrivial_loops(loops, vars, next_vars, relation, manager, out);
  } else if (experiment == 2 || experiment == 3) {
    if (split_fixed) {
      fixed = compute_selfloops(set, vars, next_vars, relation, manager);
      pruned = predecessors_by_option(d, fixed, restriction);
    }
    BDD candidates = (set & !pruned) & !fixed;
    if (experiment == 2) {
      BDD steady = compute_steady_states(candidates, vars, next_vars, relation, manager);
      BDD loops =
          compute_genuine_sccs_syn(steady, vars, next_vars, action_vars, relation, next_add_vars, manager);
      decompose_nontrivial_loops(loops, vars, next_vars, relation, manager, out);
    } else {
      compute_nontrivial_sccs(candidates, vars, next_vars, action_vars, relation, manager, restriction, out);
    }
  } else {
    BDD remaining = set;
    if (split_fixed) {
      fixed = compute_selfloops(set, vars, next_vars, relation, manager);
      remaining = remove_layers(d, remaining, fixed);
    }
    compute_nontrivial_sccs_vec(remaining & !fixed, vars, next_vars, action_vars, relation, manager,
                                restriction, out);
  }
  return fixed;
}

void decompose_nontrivial_loops(BDD loops, std::vector<BDD>* vars, std::vector<BDD>* next_vars,
                                std::vector<BDD>* relation, Cudd* manager, std::vector<BDD>* out) {
  const dynamics d = entry_dynamics(manager, *vars, *next_vars, relation);
  progress_line progress("    Decomposing nontrivial loops ............ ", 1, 2);
  for (BDD remaining = loops; !remaining.IsZero();) {
    BDD loop = forward_closure(d, remaining.PickOneMinterm(*vars));
    remaining &= !loop;
    out->push_back(loop);
  }
  progress.close();
}

void compute_nontrivial_sccs(BDD candidates, std::vector<BDD>* vars, std::vector<BDD>* next_vars,
                             const std::vector<BDD>* action_vars, std::vector<BDD>* relation, Cudd* manager,
                             BDD restriction, std::vector<BDD>* out) {
  const dynamics d = entry_dynamics(manager, *vars, *next_vars, relation, *action_vars);
  progress_line progress("    Computing nontrivial loops ............ ", 1, 2);
  for (BDD remaining = candidates; !remaining.IsZero();) {
    BDD path = remaining.PickOneMinterm(*vars);
    BDD frontier = path;
    BDD cycle;
    while (true) {
      BDD next = image(d, frontier);
      BDD fresh = next & !path;
      if (fresh.IsZero()) {
        cycle = next;
        break;
      }
      path |= fresh;
      frontier = fresh;
    }
    cycle = forward_closure(d, cycle);
    BDD pruned = prune_walk(d, cycle, path, restriction);
    remaining = (remaining & !pruned) & !path;
    // A walk that ends in a state without successor closes into no cycle.
    if (!cycle.IsZero()) out->push_back(cycle);
  }
  progress.close();
}

void compute_nontrivial_sccs_vec(BDD candidates, std::vector<BDD>* vars, std::vector<BDD>* next_vars,
                                 const std::vector<BDD>* action_vars, std::vector<BDD>* relation,
                                 Cudd* manager, BDD restriction, std::vector<BDD>* out) {
  const dynamics d = entry_dynamics(manager, *vars, *next_vars, relation, *action_vars);
  progress_line progress("    Computing nontrivial loops ............ ", 0, 1);
  for (BDD remaining = candidates; !remaining.IsZero();) {
    BDD visited = forward_closure(d, remaining.PickOneMinterm(*vars));
    BDD cycles = compute_steady_states(visited, vars, next_vars, relation, manager);
    if (!cycles.IsZero()) out->push_back(cycles);
    remaining = remove_layers(d, remaining, cycles);
    remaining &= !visited;
  }
  progress.close();
}
