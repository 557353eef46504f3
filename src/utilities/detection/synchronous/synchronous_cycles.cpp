// The attractors of a synchronous relation inside a start set.
#include "utilities/detection/synchronous/synchronous_cycles.h"

#include "utilities/common/options.h"
#include "utilities/common/progress_line.h"
#include "utilities/detection/search/move_search.h"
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
  if (split <= 0) return predecessors_by_settings(d, debug == 1 ? cycle : path, restriction);
  BDD base = split == 1 ? cycle : path;
  BDD pruned = d.manager()->bddZero();
  for (BDD rest = base; !rest.IsZero();) {
    BDD state = rest.PickOneMinterm(d.state_vars());
    rest &= !state;
    if (debug <= 0)
      pruned |= predecessors_by_settings(d, state, restriction, base);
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

// Picks a state of the loop states, appends everything reachable from it as one loop, and goes
// on with the states left.
void nontrivial_loops(const dynamics& d, const BDD& loops, std::vector<BDD>* out) {
  progress_line progress("    Decomposing nontrivial loops ............ ", 1, 2);
  for (BDD remaining = loops; !remaining.IsZero();) {
    BDD loop = forward_closure(d, remaining.PickOneMinterm(d.state_vars()));
    remaining &= !loop;
    out->push_back(loop);
  }
  progress.close();
}

// Walks forward from a picked state until the path closes, appends the cycle it closes into
// and removes the states that lead into it.
void nontrivial_sccs(const dynamics& d, const BDD& candidates, const BDD& restriction,
                     std::vector<BDD>* out) {
  progress_line progress("    Computing nontrivial loops ............ ", 1, 2);
  for (BDD remaining = candidates; !remaining.IsZero();) {
    BDD path = remaining.PickOneMinterm(d.state_vars());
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

// Appends the cycles the forward closure of a picked state ends in and removes their layered
// backward basin and the closure from the candidates.
void nontrivial_sccs_vec(const dynamics& d, const BDD& candidates, std::vector<BDD>* out) {
  std::vector<BDD> vars = d.state_vars(), next_vars = d.next_state_vars(), relation = d.moves.relation();
  progress_line progress("    Computing nontrivial loops ............ ", 0, 1);
  for (BDD remaining = candidates; !remaining.IsZero();) {
    BDD visited = forward_closure(d, remaining.PickOneMinterm(vars));
    BDD cycles = compute_steady_states(visited, &vars, &next_vars, &relation, d.manager());
    if (!cycles.IsZero()) out->push_back(cycles);
    remaining = remove_layers(d, remaining, cycles);
    remaining &= !visited;
  }
  progress.close();
}

}  // namespace

BDD syn_attractors(const dynamics& d, std::vector<BDD>* out, const BDD& set, std::vector<ADD>* next_add_vars,
                   const BDD& restriction) {
  Cudd* manager = d.manager();
  std::vector<BDD> vars = d.state_vars(), next_vars = d.next_state_vars(), relation = d.moves.relation();
  BDD fixed = manager->bddZero();
  BDD pruned = manager->bddZero();
  int experiment = options["experiment"];
  bool split_fixed = options["selfloop"] == 1;
  if (experiment == 1) {
    BDD steady = compute_steady_states(set, &vars, &next_vars, &relation, manager);
    fixed = compute_selfloops(steady, &vars, &next_vars, &relation, manager);
    nontrivial_loops(d, genuine_sccs_syn(d, steady & !fixed, next_add_vars), out);
  } else if (experiment == 2 || experiment == 3) {
    if (split_fixed) {
      fixed = compute_selfloops(set, &vars, &next_vars, &relation, manager);
      pruned = predecessors_by_settings(d, fixed, restriction);
    }
    BDD candidates = (set & !pruned) & !fixed;
    if (experiment == 2)
      nontrivial_loops(
          d,
          genuine_sccs_syn(d, compute_steady_states(candidates, &vars, &next_vars, &relation, manager),
                           next_add_vars),
          out);
    else
      nontrivial_sccs(d, candidates, restriction, out);
  } else {
    BDD remaining = set;
    if (split_fixed) {
      fixed = compute_selfloops(set, &vars, &next_vars, &relation, manager);
      remaining = remove_layers(d, remaining, fixed);
    }
    nontrivial_sccs_vec(d, remaining & !fixed, out);
  }
  return fixed;
}

BDD compute_syn_attractors(std::vector<BDD>* out, BDD set, std::vector<BDD>* vars,
                           std::vector<BDD>* next_vars, const std::vector<BDD>* action_vars,
                           std::vector<BDD>* relation, std::vector<ADD>* next_add_vars, Cudd* manager,
                           BDD restriction) {
  return syn_attractors(entry_dynamics(manager, *vars, *next_vars, transitions(*relation), *action_vars), out,
                        set, next_add_vars, restriction);
}

void decompose_nontrivial_loops(BDD loops, std::vector<BDD>* vars, std::vector<BDD>* next_vars,
                                std::vector<BDD>* relation, Cudd* manager, std::vector<BDD>* out) {
  nontrivial_loops(entry_dynamics(manager, *vars, *next_vars, transitions(*relation)), loops, out);
}

void compute_nontrivial_sccs(BDD candidates, std::vector<BDD>* vars, std::vector<BDD>* next_vars,
                             const std::vector<BDD>* action_vars, std::vector<BDD>* relation, Cudd* manager,
                             BDD restriction, std::vector<BDD>* out) {
  nontrivial_sccs(entry_dynamics(manager, *vars, *next_vars, transitions(*relation), *action_vars),
                  candidates, restriction, out);
}

void compute_nontrivial_sccs_vec(BDD candidates, std::vector<BDD>* vars, std::vector<BDD>* next_vars,
                                 const std::vector<BDD>* action_vars, std::vector<BDD>* relation,
                                 Cudd* manager, BDD, std::vector<BDD>* out) {
  nontrivial_sccs_vec(entry_dynamics(manager, *vars, *next_vars, transitions(*relation), *action_vars),
                      candidates, out);
}
