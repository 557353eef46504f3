// The forward closure of the initial states and the choice of the attractors they reach.
#include "utilities/detection/reduction/initial_reach.h"

#include <algorithm>
#include <iterator>

#include "utilities/common/bdd_utilities.h"
#include "utilities/detection/search/reachable_states.h"
#include "utilities/encoding/valid_values.h"
#include "utilities/model/basic_agent.h"
#include "utilities/model/domains.h"
#include "utilities/model/globals.h"

namespace {
// The least product over the variables that holds the set: the product of its projections
// onto each variable (a cube of bits is its own).
BDD product_hull(const BDD& set, const std::vector<BDD>* state_vars, Cudd* manager) {
  if (set.LargestCube() == set) return set;
  BDD product = manager->bddOne();
  for (basic_agent* agent : *agents)
    for (auto* table : {agent->get_obsvars(), agent->get_vars()})
      if (table != nullptr)
        for (const auto& entry : *table)
          product &= Abstract_key_var(manager, state_vars, set, entry.second->get_index_begin(),
                                      entry.second->get_index_end());
  return product;
}

// Closures of product hulls tried before the search falls back to every valid state.
constexpr int hull_rounds = 8;
}  // namespace

BDD block_search_states(const dynamics& network, const BDD& initial) {
  Cudd* manager = network.manager();
  const std::vector<BDD>* state_vars = &network.state_vars();
  const BDD valid = append_variable_BDDs(manager, state_vars, manager->bddOne());
  if (initial.IsZero() || initial == valid || (initial & valid) != initial) return valid;
  // From the initial states' closure when it is a product; otherwise from the closure of its
  // product hull, and so on, until a closure is its own hull.
  BDD from = product_hull(initial, state_vars, manager);
  for (int round = 0; round < hull_rounds && from != valid; ++round) {
    const BDD closure = forward_closure(network, from);
    const BDD hull = product_hull(closure, state_vars, manager);
    if (hull == closure) return closure;
    from = hull;
  }
  return valid;
}

attractor_list attractors_reached(const dynamics& network, const attractor_list& attractors,
                                  const BDD& initial) {
  const auto meets = [](const BDD& set) {
    return [&set](const BDD& attractor) { return !(attractor & set).IsZero(); };
  };
  if (std::all_of(attractors.begin(), attractors.end(), meets(initial))) return attractors;
  const BDD closure = forward_closure(network, initial);
  attractor_list reached;
  std::copy_if(attractors.begin(), attractors.end(), std::back_inserter(reached), meets(closure));
  return reached;
}
