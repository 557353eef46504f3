// The forward closure of the initial states and the choice of the attractors they reach.
#include "utilities/detection/initial_reach.h"

#include <algorithm>
#include <iterator>

#include "utilities/detection/reachability.h"
#include "utilities/encoding/valid_values.h"

BDD forward_closure(const BDD& initial, std::vector<BDD>* state_vars,
                    std::vector<BDD>* next_state_vars, std::vector<BDD>* action_vars,
                    const transitions& relation, Cudd* manager) {
  if (initial.IsOne()) return initial;
  return initial |
         reached_from(initial, state_vars, next_state_vars, action_vars, relation, manager);
}

BDD block_search_states(const BDD& initial, std::vector<BDD>* state_vars,
                        std::vector<BDD>* next_state_vars, std::vector<BDD>* action_vars,
                        const transitions& relation, Cudd* manager) {
  const BDD valid = append_variable_BDDs(manager, state_vars, manager->bddOne());
  if (initial.IsZero() || (initial.LargestCube() & valid) != initial) return valid;
  const BDD closure =
      forward_closure(initial, state_vars, next_state_vars, action_vars, relation, manager);
  return closure == initial ? initial : valid;
}

attractor_list attractors_reached(const attractor_list& attractors, const BDD& initial,
                                  std::vector<BDD>* state_vars,
                                  std::vector<BDD>* next_state_vars,
                                  std::vector<BDD>* action_vars, const transitions& relation,
                                  Cudd* manager) {
  const auto meets = [](const BDD& set) {
    return [&set](const BDD& attractor) { return !(attractor & set).IsZero(); };
  };
  if (std::all_of(attractors.begin(), attractors.end(), meets(initial))) return attractors;
  const BDD closure =
      forward_closure(initial, state_vars, next_state_vars, action_vars, relation, manager);
  attractor_list reached;
  std::copy_if(attractors.begin(), attractors.end(), std::back_inserter(reached), meets(closure));
  return reached;
}
