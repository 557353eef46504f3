// Layered backward searches for synchronous networks, with frontiers split when slow.
#include "utilities/detection/synchronous/split_reachability.h"

#include <cmath>
#include <deque>
#include <iostream>

#include "utilities/common/bdd_parameters.h"
#include "utilities/common/bdd_utilities.h"
#include "utilities/common/clock.h"
#include "utilities/model/domains.h"
#include "utilities/model/globals.h"
#include "utilities/common/options.h"
#include "utilities/common/stop.h"
#include "utilities/detection/search/move_search.h"

namespace {

// The value groups of one key variable, over its own state bits.
std::vector<BDD> key_variable_groups(basictype* key, Cudd* manager) {
  std::vector<BDD*> groups;
  key->build_individual_BDD(manager, parameters->state_vars, &groups, 2);
  std::vector<BDD> result;
  for (BDD* group : groups) {
    result.push_back(*group);
    delete group;
  }
  return result;
}

// Parts by the value groups of the -keyvar variable or of every -keyvars variable.
std::vector<BDD> key_partition(Cudd* manager) {
  std::vector<basictype*> keys;
  if (key_var != nullptr) {
    keys.push_back(key_var);
  } else {
    keys = *key_vars;
  }
  std::cout << "by ";
  for (size_t i = 0; i < keys.size(); ++i) std::cout << (i > 0 ? ", " : "") << keys[i]->get_name();
  std::cout << std::flush;
  std::vector<BDD> parts;
  for (basictype* key : keys) {
    std::vector<BDD> groups = key_variable_groups(key, manager);
    if (parts.empty()) {
      parts = groups;
      continue;
    }
    std::vector<BDD> combined;
    for (const BDD& part : parts)
      for (const BDD& group : groups) combined.push_back(part & group);
    parts = combined;
  }
  std::cout << " (" << parts.size() << " partitions) ---- " << std::flush;
  return parts;
}

// -block parts of equal size (the last takes the rest) cut from the frontier.
std::vector<BDD> random_partition(BDD frontier, const std::vector<BDD>* vars) {
  if (num_of_blocks < 1)
    stop_with_message("Error: a frontier cannot be split into " + std::to_string(num_of_blocks) +
                      " blocks; -block must be at least 1.");
  std::cout << "randomly ---- " << std::flush;
  double states = frontier.CountMinterm(states_count);
  double share = std::floor(states / num_of_blocks);
  std::cout << "\n";
  std::vector<BDD> parts;
  BDD rest = frontier;
  for (int i = 0; i < num_of_blocks - 1; ++i) {
    std::cout << " blocks[" << i << "] = " << std::flush;
    BDD part = rest.SplitSet(*vars, share);
    std::cout << part.CountMinterm(states_count) << "\n";
    parts.push_back(part);
    rest &= !part;
  }
  std::cout << " blocks[" << num_of_blocks - 1 << "] = " << rest.CountMinterm(states_count) << "\n";
  parts.push_back(rest);
  return parts;
}

// Cuts the frontier into parts, queues all parts but the first and returns the first.
BDD split_frontier(BDD frontier, const std::vector<BDD>* vars, Cudd* manager, std::deque<BDD>* queue) {
  std::cout << "\n      ---- splitting frontier " << std::flush;
  clock_reading start = read_clock();
  bool by_keys = key_var != nullptr || (key_vars != nullptr && !key_vars->empty());
  std::vector<BDD> parts = by_keys ? key_partition(manager) : random_partition(frontier, vars);
  for (size_t i = 1; i < parts.size(); ++i) queue->push_back(frontier & parts[i]);
  frontier &= parts[0];
  std::cout << "done: " << seconds_since(start) << " seconds, " << frontier.CountMinterm(vars->size())
            << " in new frontier\n";
  return frontier;
}

}  // namespace

BDD split_predecessors(const dynamics& d, const BDD& target, const BDD& excluded) {
  backward_search how;
  how.title = "    Computing predecessors ............ ";
  how.title_level = 0;
  how.step_level = 2;
  // Layers are disjoint when every state has at most one successor and no layer leads back
  // into the target; leaving out what was found keeps the search finite when that fails.
  how.target_stays_out = true;
  how.limits = iteration_limits_rule::never;
  how.excluded = excluded;
  how.split = [&](const BDD& frontier, std::deque<BDD>* queue) {
    return split_frontier(frontier, &d.state_vars(), d.manager(), queue);
  };
  return predecessors(d, target, d.manager()->bddOne(), how);
}

std::vector<BDD> predecessor_layers(const dynamics& d, const BDD& target) {
  std::vector<BDD> layers;
  backward_search how;
  how.title = "    Computing predecessors ............ ";
  how.step_level = 2;
  how.target_stays_out = true;  // as in split_predecessors
  how.limits = iteration_limits_rule::never;
  how.layers = &layers;
  predecessors(d, target, d.manager()->bddOne(), how);
  return layers;
}

BDD compute_predecessors_rec(BDD target, BDD excluded, std::vector<BDD>* vars, std::vector<BDD>* next_vars,
                             std::vector<BDD>*, std::vector<BDD>* relation, Cudd* manager, BDD) {
  return split_predecessors(entry_dynamics(manager, *vars, *next_vars, transitions(*relation)), target,
                            excluded);
}

std::vector<BDD> compute_predecessors_vec(BDD target, std::vector<BDD>* vars, std::vector<BDD>* next_vars,
                                          std::vector<BDD>*, std::vector<BDD>* relation, Cudd* manager, BDD) {
  return predecessor_layers(entry_dynamics(manager, *vars, *next_vars, transitions(*relation)), target);
}
