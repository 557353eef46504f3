// Classification of state sets by how their transitions leave them.
#include "utilities/detection/synchronous/loop_classification.h"

#include "utilities/common/progress_line.h"
#include "utilities/detection/synchronous/synchronous_fixed_points.h"

// Branching states are removed from the set before steady states are sought, so the result comes
// only from states with fewer than two successors inside the set.
BDD compute_genuine_sccs_asyn(BDD set, std::vector<BDD>* vars, std::vector<BDD>* next_vars, std::vector<BDD>*,
                              std::vector<BDD>* relation, std::vector<ADD>* next_add_vars, Cudd* manager) {
  BDD branching = compute_branching_states(set, vars, next_vars, relation, next_add_vars, manager);
  // The progress line opens only after the branching states are computed, so it covers just the
  // steady-state search.
  progress_line progress("    Computing non-complex loops ............ ", 1, 2);
  BDD result = compute_steady_states(set & !branching, vars, next_vars, relation, manager);
  progress.close();
  return result;
}

// Each set is tested on its own: it is kept only when it has no branching states at all, so the
// result keeps the input order and may be empty.
std::vector<BDD> compute_simple_loops(std::vector<BDD> sets, std::vector<BDD>* vars,
                                      std::vector<BDD>* next_vars, std::vector<BDD>*,
                                      std::vector<BDD>* relation, std::vector<ADD>* next_add_vars,
                                      Cudd* manager) {
  progress_line progress("    Computing simple loops ............ ", 0, 1);
  std::vector<BDD> result;
  for (const BDD& set : sets)
    if (compute_branching_states(set, vars, next_vars, relation, next_add_vars, manager).IsZero())
      result.push_back(set);
  progress.close();
  return result;
}
