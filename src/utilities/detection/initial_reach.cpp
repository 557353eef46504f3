// The forward closure of the initial states and the choice of the attractors they reach.
#include "utilities/detection/initial_reach.h"

#include <algorithm>
#include <iterator>

#include "utilities/common/bdd_utilities.h"
#include "utilities/detection/reachability.h"
#include "utilities/encoding/valid_values.h"
#include "utilities/model/basic_agent.h"
#include "utilities/model/domains.h"
#include "utilities/model/globals.h"

namespace {
// Whether the set is the product of its projections onto the variables, so that it fixes the
// values each variable may take independently of the others (a cube of bits is one).
bool is_product_of_variables(const BDD& set, std::vector<BDD>* state_vars, Cudd* manager) {
  // A single cube is a product outright. Otherwise the set is compared with the conjunction of
  // what Abstract_key_var gives for the bit range of every entry in each agent's observable and
  // ordinary variable tables, skipping null tables.
  if (set.LargestCube() == set) return true;
  BDD product = manager->bddOne();
  for (basic_agent* agent : *agents)
    for (auto* table : {agent->get_obsvars(), agent->get_vars()})
      if (table != nullptr)
        for (const auto& entry : *table)
          product &= Abstract_key_var(manager, state_vars, set, entry.second->get_index_begin(),
                                      entry.second->get_index_end());
  return product == set;
}
}  // namespace

BDD forward_closure(const BDD& initial, std::vector<BDD>* state_vars, std::vector<BDD>* next_state_vars,
                    std::vector<BDD>* action_vars, const transitions& relation, Cudd* manager) {
  // An all-states set is already closed under successors, so no search runs; the union below keeps
  // the initial states in the closure even when they have no successors.
  if (initial.IsOne()) return initial;
  return initial |
         reached_from(dynamics{manager, state_vars, next_state_vars, action_vars, relation}, initial);
}

BDD block_search_states(const BDD& initial, std::vector<BDD>* state_vars, std::vector<BDD>* next_state_vars,
                        std::vector<BDD>* action_vars, const transitions& relation, Cudd* manager) {
  // The states allowed by append_variable_BDDs: this is what any fallback returns, and `initial`
  // must lie inside it.
  const BDD valid = append_variable_BDDs(manager, state_vars, manager->bddOne());
  // Empty, all-valid, partly invalid and non-product start sets all fall back to the whole valid
  // space.
  if (initial.IsZero() || initial == valid || (initial & valid) != initial ||
      !is_product_of_variables(initial, state_vars, manager))
    return valid;
  const BDD closure = forward_closure(initial, state_vars, next_state_vars, action_vars, relation, manager);
  // The closure is used only when it is itself a product; otherwise the valid space is returned.
  return is_product_of_variables(closure, state_vars, manager) ? closure : valid;
}

attractor_list attractors_reached(const attractor_list& attractors, const BDD& initial,
                                  std::vector<BDD>* state_vars, std::vector<BDD>* next_state_vars,
                                  std::vector<BDD>* action_vars, const transitions& relation, Cudd* manager) {
  const auto meets = [](const BDD& set) {
    // The predicate holds `set` by reference, so the BDD given to `meets` must outlive it, as
    // `initial` and `closure` do here.
    return [&set](const BDD& attractor) { return !(attractor & set).IsZero(); };
  };
  // When each attractor already meets the initial set, all of them are returned and no closure is
  // computed; an empty list also returns here at once.
  if (std::all_of(attractors.begin(), attractors.end(), meets(initial))) return attractors;
  const BDD closure = forward_closure(initial, state_vars, next_state_vars, action_vars, relation, manager);
  attractor_list reached;
  // Keeps, in their given order, the attractors that share at least one state with the closure.
  std::copy_if(attractors.begin(), attractors.end(), std::back_inserter(reached), meets(closure));
  return reached;
}
