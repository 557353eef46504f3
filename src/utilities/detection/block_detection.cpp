#include "utilities/detection/block_detection.h"

#include <algorithm>
#include <iostream>

#include "utilities/common/bdd_utilities.h"
#include "utilities/decomposition/decomposition_tables.h"
#include "utilities/detection/block_search.h"
#include "utilities/model/globals.h"
#include "utilities/common/options.h"
#include "utilities/detection/reachability.h"
#include "utilities/report/state_text.h"

block_detection::block_detection(std::vector<BDD>* state_vars, std::vector<BDD>* next_state_vars,
                                 std::vector<BDD>* action_vars, std::vector<BDD>* transition_parts,
                                 std::vector<BDD>* protocols, Cudd* manager)
    : state_vars_(state_vars),
      next_state_vars_(next_state_vars),
      action_vars_(action_vars),
      manager_(manager),
      protocol_(protocols->size() > 1 ? (*protocols)[1] : manager->bddOne()),
      relation_{(*transition_parts)[0], manager->bddOne()} {}

void block_detection::search(const BDD& start, std::vector<BDD>* pick, std::vector<BDD>* next_pick,
                             const BDD& restriction, int* count, std::vector<BDD>* found) {
  const bool prune = options["newtarjan"] == 1;
  allsccs = manager_->bddZero();
  for (BDD remaining = start; !remaining.IsZero();) {
    if (prune) {
      newsccs = manager_->bddZero();
      early_return = false;
    }
    const BDD state = remaining.PickOneMinterm(*pick);
    visit4(state, 2, options["dividend"], &stack_, &numbers_, pick, next_pick, &relation_, state_vars_, next_state_vars_,
           action_vars_, manager_, count, found);
    remaining &= !allsccs;
    stack_.clear();
    numbers_.clear();
    if (prune) {
      remaining &= !compute_predecessors(newsccs, manager_->bddZero(), state_vars_, next_state_vars_, action_vars_,
                                         &relation_, manager_, restriction & !allsccs);
      newsccs = BDD();
    }
  }
}

attractor_list join_block(const attractor_list& combined, const attractor_list& block,
                          std::vector<BDD>* outside, Cudd* manager) {
  attractor_list joined;
  for (const BDD& g : combined) {
    for (const BDD& b : block) {
      if (!outside) {
        if (!(g & b).IsZero()) joined.push_back(g & b);
        continue;
      }
      if (Exists(manager, outside, b) != Exists(manager, outside, g)) continue;
      const BDD both = g & b;
      if (std::find(joined.begin(), joined.end(), both) == joined.end()) joined.push_back(both);
    }
  }
  return joined;
}

attractor_list report_attractors(const attractor_list& combined, std::vector<BDD>* state_vars, Cudd* manager,
                                 const clock_reading& start, const std::string& time_unit) {
  const attractor_list result = sort_attractors(combined, state_vars, manager);
  const std::string rule(24, '=');
  for (size_t i = 0; i < result.size(); ++i) {
    if (options["verbosity"] >= 0)
      std::cout << rule << " find attractor #" << i + 1 << " : "
                << result[i].CountMinterm(static_cast<int>(state_vars->size())) << " states " << rule << std::endl;
    result[i].print(states_count, 2);
    if (options["printloops"] == 1) std::cout << states_to_expression(result[i], *state_vars, manager) << std::endl;
  }
  std::cout << "number of attractors = " << combined.size() << std::endl;
  std::cout << "time for attractor detection=" << seconds_since(start) << time_unit << std::endl;
  return result;
}

void adopt_new_top_order() {
  if (options["newtoporder"] != 1) return;
  if (options["verbosity"] > 0) std::cout << "Manually adjust topological order!" << std::endl;
  delete top_order;
  top_order = newTopOrder;
  newTopOrder = nullptr;  // the decomposition tables own it now
}
