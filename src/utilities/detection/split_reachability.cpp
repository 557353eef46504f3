/*
 * Layered backward searches over a relation given as a vector of conjuncts. Each pre-image renames
 * the set to next-state variables, conjoins every relation part and quantifies the next-state
 * variables away. compute_predecessors_rec merges all layers into one set. When one conjunction
 * step takes at least time_of_iteration seconds, it hands the new frontier to split_frontier,
 * which cuts it by key-variable value groups or into num_of_blocks random pieces, keeps the first
 * piece and queues the rest. One `found` set serves every queued piece, so a state reached from
 * two pieces is expanded only once. compute_predecessors_vec keeps each layer apart and never
 * splits.
 */
#include "utilities/detection/split_reachability.h"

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

namespace {

// S AND each relation entry, in vector order.
BDD conjoin_relation(BDD set, std::vector<BDD>* relation) {
  // With an empty relation vector the set comes back unchanged.
  for (const BDD& part : *relation) set &= part;
  return set;
}

// The value groups of one key variable, over its own state bits.
std::vector<BDD> key_variable_groups(basictype* key, Cudd* manager) {
  std::vector<BDD*> groups;
  // The groups arrive as heap pointers owned here, so each is copied into the result and then
  // deleted.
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
  // key_var wins over key_vars; split_frontier calls this only when one of them is set, so the
  // dereference of key_vars happens only when it is non-null.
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
    // The first key's groups seed the parts and every further key multiplies their number: keys
    // with 3 and 4 groups give 12 parts, some possibly empty, later cut down to the frontier by
    // split_frontier.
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
std::vector<BDD> random_partition(BDD frontier, std::vector<BDD>* vars) {
  if (num_of_blocks < 1)
    stop_with_message("Error: a frontier cannot be split into " + std::to_string(num_of_blocks) +
                      " blocks; -block must be at least 1.");
  std::cout << "randomly ---- " << std::flush;
  // share is rounded down: 10 states in 3 blocks gives share 3, so the loop cuts two parts of 3
  // and the last block holds the remaining 4.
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
    // Removing each part from the rest keeps the blocks disjoint.
    rest &= !part;
  }
  std::cout << " blocks[" << num_of_blocks - 1 << "] = " << rest.CountMinterm(states_count) << "\n";
  parts.push_back(rest);
  return parts;
}

// Cuts the frontier into parts, queues all parts but the first and returns the first.
BDD split_frontier(BDD frontier, std::vector<BDD>* vars, Cudd* manager,
                   std::deque<BDD>* queue) {
  std::cout << "\n      ---- splitting frontier " << std::flush;
  clock_reading start = read_clock();
  bool by_keys = key_var != nullptr || (key_vars != nullptr && !key_vars->empty());
  std::vector<BDD> parts = by_keys ? key_partition(manager) : random_partition(frontier, vars);
  // Each queued piece is restricted to the frontier, so key groups outside it become empty pieces,
  // which the search loop drops at once.
  for (size_t i = 1; i < parts.size(); ++i) queue->push_back(frontier & parts[i]);
  frontier &= parts[0];
  std::cout << "done: " << seconds_since(start) << " seconds, "
            << frontier.CountMinterm(vars->size()) << " in new frontier\n";
  return frontier;
}

}  // namespace

BDD compute_predecessors_rec(BDD target, BDD excluded, std::vector<BDD>* vars,
                             std::vector<BDD>* next_vars, std::vector<BDD>*,
                             std::vector<BDD>* relation, Cudd* manager, BDD) {
  // An empty target returns at once, before any progress output.
  if (target.IsZero()) return manager->bddZero();
  int verbosity = options["verbosity"];
  if (verbosity > 0) std::cout << "    Computing predecessors ............ " << std::flush;
  clock_reading start;
  if (verbosity > 1) start = read_clock();
  BDD frontier = conjoin_relation(target.SwapVariables(*vars, *next_vars), relation);
  if (verbosity > 2) std::cout << "\n      times vRT: " << seconds_since(start) << " seconds";
  clock_reading step = read_clock();
  // The first layer holds the states with a move into the target, minus the target itself; with
  // option split 1 the excluded set is removed here and only here.
  frontier = Exists(manager, next_vars, frontier) & !target;
  if (options["split"] == 1) frontier &= !excluded;
  // Layers are disjoint when every state has at most one successor and no layer leads back
  // into the target; leaving out what was found keeps the search finite when that fails.
  BDD found = frontier | target;
  if (verbosity > 2)
    std::cout << "\n      prepare predecessor: " << seconds_since(step) << " seconds" << std::flush;

  // Queued pieces are searched one after another, each until its own frontier runs dry, before the
  // next piece is taken.
  std::deque<BDD> queue{frontier};
  while (!queue.empty()) {
    frontier = queue.front();
    queue.pop_front();
    while (!frontier.IsZero()) {
      clock_reading t0 = read_clock();
      // Renaming the frontier to next-state variables makes the conjunction pair each state with
      // the moves that end in the frontier.
      frontier = frontier.SwapVariables(*vars, *next_vars);
      clock_reading t1 = read_clock();
      if (verbosity > 2)
        std::cout << "\n      swap source: " << elapsed_seconds(t0, t1) << " seconds" << std::flush;
      for (size_t k = 0; k < relation->size(); ++k) {
        if (verbosity > 2)
          std::cout << "        k = " << k << ": (" << (*relation)[k].nodeCount() << ")\n";
        frontier &= (*relation)[k];
      }
      clock_reading t2 = read_clock();
      // The time is measured in whole seconds: a step under one second counts as 0, so with
      // time_of_iteration 0 every step splits.
      long conjunction_seconds = t2.seconds - t1.seconds;
      if (verbosity > 2)
        std::cout << "\n      times vRT: " << elapsed_seconds(t1, t2) << " seconds";
      // Subtracting found keeps the target and every state already placed out of later layers, so
      // each state is expanded at most once.
      frontier = Exists(manager, next_vars, frontier) & !found;
      clock_reading t3 = read_clock();
      if (verbosity > 2)
        std::cout << "\n      Exists source: " << frontier.CountMinterm(vars->size())
                  << " states, " << elapsed_seconds(t2, t3) << " seconds" << std::flush;
      found |= frontier;
      clock_reading t4 = read_clock();
      if (verbosity > 2)
        std::cout << "\n      add source: " << elapsed_seconds(t3, t4) << " seconds" << std::flush;
      // The split applies to the frontier just computed, not to the one whose conjunction was
      // slow.
      if (static_cast<unsigned long>(conjunction_seconds) >=
          static_cast<unsigned int>(time_of_iteration))
        frontier = split_frontier(frontier, vars, manager, &queue);
    }
  }
  if (verbosity > 0) {
    if (verbosity > 2) std::cout << seconds_since(start) << " seconds";
    std::cout << "\n";
  }
  // found started with the target, so the target is taken back out of the result.
  return found & !target;
}

std::vector<BDD> compute_predecessors_vec(BDD target, std::vector<BDD>* vars,
                                          std::vector<BDD>* next_vars, std::vector<BDD>*,
                                          std::vector<BDD>* relation, Cudd* manager, BDD) {
  std::vector<BDD> layers;
  // An empty target yields no layers at all, not even a closing empty one.
  if (target.IsZero()) return layers;
  int verbosity = options["verbosity"];
  if (verbosity > 1) std::cout << "    Computing predecessors ............ " << std::flush;
  clock_reading start;
  if (verbosity > 2) start = read_clock();
  BDD layer = conjoin_relation(target.SwapVariables(*vars, *next_vars), relation);
  if (verbosity > 2) std::cout << "\n      times vRT: " << seconds_since(start) << " seconds";
  clock_reading step = read_clock();
  layer = Exists(manager, next_vars, layer) & !target;
  // The first layer is pushed before the loop; the loop then pushes every later layer, including
  // the empty one that ends it.
  layers.push_back(layer);
  // As in compute_predecessors_rec, states already placed never enter a later layer.
  BDD found = layer | target;
  if (verbosity > 2)
    std::cout << "\n      prepare predecessor: " << seconds_since(step) << " seconds" << std::flush;
  while (!layer.IsZero()) {
    step = read_clock();
    layer = layer.SwapVariables(*vars, *next_vars);
    if (verbosity > 2)
      std::cout << "\n      swap source: " << seconds_since(step) << " seconds" << std::flush;
    step = read_clock();
    layer = conjoin_relation(layer, relation);
    if (verbosity > 2)
      std::cout << "\n      times vRT: " << seconds_since(step) << " seconds" << std::flush;
    step = read_clock();
    layer = Exists(manager, next_vars, layer) & !found;
    if (verbosity > 2)
      std::cout << "\n      Exists source: " << layer.CountMinterm(vars->size()) << " states, "
                << seconds_since(step) << " seconds" << std::flush;
    step = read_clock();
    layers.push_back(layer);
    found |= layer;
    if (verbosity > 2)
      std::cout << "\n      push_back source: " << seconds_since(step) << " seconds" << std::flush;
  }
  if (verbosity > 1) {
    if (verbosity > 2) std::cout << seconds_since(start) << " seconds";
    std::cout << "\n";
  }
  return layers;
}
