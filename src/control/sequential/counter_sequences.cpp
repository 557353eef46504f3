// Counter-based sequential instantaneous control: the level search over the perturbation
// counter, the extraction of reprogramming paths and their report.
#include "control/sequential/counter_sequences.h"

#include <algorithm>
#include <functional>
#include <iostream>
#include <string>

#include "control/common/driver_nodes.h"
#include "utilities/common/bdd_parameters.h"
#include "utilities/common/bdd_utilities.h"
#include "utilities/common/clock.h"
#include "utilities/common/stop.h"
#include "utilities/detection/search/move_search.h"
#include "utilities/detection/search/strong_basin.h"
#include "utilities/model/basic_agent.h"
#include "utilities/model/conditions.h"
#include "utilities/model/domains.h"
#include "utilities/model/globals.h"
#include "utilities/model/terms.h"
#include "utilities/report/set_cover.h"

namespace {

const std::string rule_left(24, '=');
const std::string rule_right(31, '=');
const std::string stars(14, '*');
// A report of all paths lists a level's moves only below this many (mode 0).
const double listed_moves_limit = 200;

// The network agent's perturbation counter: its last bounded-integer variable in name order.
basictype* counter_domain(basic_agent* network) {
  basictype* found = nullptr;
  if (network->get_vars() != nullptr)
    for (const auto& entry : *network->get_vars())
      if (entry.second->get_type() == 2) found = entry.second;
  return found;
}

// Ends the run when the model lacks what the search reads.
void refuse_incomplete_model(const transitions& transition_parts) {
  const std::string what = "Error: counter-based sequential control needs ";
  if (agents == nullptr || agents->size() < 2 || !transition_parts.has_relation() ||
      transition_parts.relation().size() < 2)
    stop_with_message(what + "a network agent and its relation.");
  basic_agent* network = (*agents)[1];
  if (counter_domain(network) == nullptr)
    stop_with_message(what + "a bounded-integer perturbation counter in agent " + network->get_name() + ".");
  if (network->get_redstates() == nullptr)
    stop_with_message(what + "a RedStates condition in agent " + network->get_name() + ".");
}

BDD to_next(const BDD& set, bdd_parameters* params) {
  return set.SwapVariables(*params->state_vars, *params->next_state_vars);
}

// set AND every part of the relation: the moves out of the set.
BDD moves_from(const BDD& set, const std::vector<BDD>& relation) {
  BDD moves = set;
  for (const BDD& part : relation) moves &= part;
  return moves;
}

// The states the moves lead to, over the current-state variables, outside `known`.
BDD ends_outside(const BDD& moves, const BDD& known, bdd_parameters* params) {
  return to_next(Exists(params->manager, params->state_vars, moves), params) - known;
}

// Removes from entry 1 of the relation every move from `from` into `to`.
void cut(std::vector<BDD>* relation, const BDD& from, const BDD& to, bdd_parameters* params) {
  (*relation)[1] &= !(from & to_next(to, params));
}

// The perturbation counter of the network agent as a term, with the name it points to.
struct counter_term {
  explicit counter_term(basic_agent* network)
      : domain(counter_domain(network)),
        name(domain->get_name()),
        term(network->get_name_point(), &name, domain) {}
  basictype* domain;
  std::string name;
  variable term;
};

// What every level of the search reads: per counter value i, the states at i and the moves that
// keep the counter at i.
struct counter_levels {
  std::vector<BDD> values, holds;
};

counter_levels encode_counter(variable* counter, int most, bdd_parameters* params) {
  counter_levels levels;
  for (int i = 0; i <= most; ++i) {
    logic_expression equal(CMP_EQ, counter, new int_value(i));
    levels.values.push_back(equal.encode_bdd(params, params->manager->bddOne()));
    levels.holds.push_back(levels.values.back() & to_next(levels.values.back(), params));
  }
  return levels;
}

// The ordinary moves at counter value i: the environment's part and the network's moves that
// keep the counter.
std::vector<BDD> level_relation(const std::vector<BDD>& transition_parts, const BDD& holds) {
  return {transition_parts[0], transition_parts[1] & holds};
}

// The basins and entries of the levels for k perturbations: the strong basin of the target at
// counter k, and below it, per level, the states one move short of the next level's basin and
// the strong basin of those entries under the ordinary moves that stay in them once there.
void search_levels(int k, const BDD& target, const counter_levels& counter, const dynamics& network,
                   bdd_parameters* params, std::vector<BDD>* basins, std::vector<BDD>* entries) {
  const BDD none = network.manager()->bddZero(), all = network.manager()->bddOne();
  basins->assign(k + 1, none);
  entries->assign(k, none);
  std::vector<BDD> relation = level_relation(network.moves.relation(), counter.holds[k]);
  (*basins)[k] = strong_basin(network.with(transitions(relation)), target & counter.values[k], all);
  for (int p = k - 1; p >= 0; --p) {
    (*entries)[p] = pre(network, (*basins)[p + 1], all) & counter.values[p];
    relation = level_relation(network.moves.relation(), counter.holds[p]);
    remove_direct_successors((*entries)[p], &relation, params);
    (*basins)[p] = strong_basin(network.with(transitions(relation)), (*entries)[p], all) & counter.values[p];
  }
}

// The perturbation of one level from the start set: the states reached by ordinary moves at
// counter L - 1 that enter the level's entries, and their successors in the next basin; with
// `single`, one state of each.
std::pair<BDD, BDD> level_move(const BDD& start, int level, const std::vector<BDD>& level_basins,
                               const std::vector<BDD>& level_entries, const dynamics& network,
                               const std::vector<BDD>& counter_holds, bool single) {
  const BDD all = network.manager()->bddOne();
  const std::vector<BDD>& v = network.state_vars();
  std::vector<BDD> ordinary = network.moves.relation();
  ordinary[1] &= counter_holds[level - 1];
  const BDD reached = successors(network.with(transitions(ordinary)), start, all) | start;
  BDD from = reached & level_entries[level - 1];
  if (single && !from.IsZero()) from = from.PickOneMinterm(v);
  BDD to = post(network, from, all) & level_basins[level];
  if (single && !to.IsZero()) to = to.PickOneMinterm(v);
  return {from, to};
}

// From the start set at level L on, the move of each level (level_move), each from where the
// last one ended, handed to `take` with its level.
void walk_levels(const dynamics& network, BDD start, int level, const std::vector<BDD>& level_basins,
                 const std::vector<BDD>& level_entries, const std::vector<BDD>& counter_holds, bool single,
                 const std::function<void(int, const std::pair<BDD, BDD>&)>& take) {
  for (int l = level; l < static_cast<int>(level_basins.size()); ++l) {
    const std::pair<BDD, BDD> move =
        level_move(start, l, level_basins, level_entries, network, counter_holds, single);
    take(l, move);
    start = move.second;
  }
}

// The moves of the model with the counter, over the record's state variables.
dynamics counter_network(const transitions& transition_parts, const bdd_parameters& params) {
  return entry_dynamics(params.manager, *params.state_vars, *params.next_state_vars, transition_parts);
}

// Every single move of a move set, picked over the current and then the next-state variables.
std::vector<BDD> single_moves(BDD moves, bdd_parameters* params) {
  std::vector<BDD> vars = *params->state_vars;
  vars.insert(vars.end(), params->next_state_vars->begin(), params->next_state_vars->end());
  std::vector<BDD> singles;
  while (!moves.IsZero()) {
    singles.push_back(moves.PickOneMinterm(vars));
    moves -= singles.back();
  }
  return singles;
}

// Reports modes 0 and 2: every reprogramming path, level by level; mode 0 lists nothing when a
// level has `listed_moves_limit` moves or more.
void report_all_paths(const BDD& source, const std::vector<BDD>& basins, const std::vector<BDD>& entries,
                      const dynamics& network, bdd_parameters* params, const counter_levels& counter,
                      variable* counter_var, bool limited, const clock_reading& start) {
  level_step_map steps;
  walk_levels(network, source, 1, basins, entries, counter.holds, false,
              [&](int l, const std::pair<BDD, BDD>& move) { steps.emplace(l, move); });
  std::vector<BDD> move_sets;
  bool listed = true;
  for (const auto& level : steps) {
    move_sets.push_back(level.second.first & to_next(level.second.second, params) & network.moves.part(1));
    if (limited && move_sets.back().CountMinterm(2 * states_count) >= listed_moves_limit) listed = false;
  }
  std::vector<std::vector<BDD>> moves;
  if (listed)
    for (const BDD& set : move_sets) moves.push_back(single_moves(set, params));
  std::cout << "\nexecution time = " << seconds_since(start) << std::endl;
  if (!listed) return;
  std::cout << "\nAll the sequential reprogramming paths:" << std::endl;
  for (size_t j = 0; j < moves.size(); ++j) {
    std::cout << "STEP " << j + 1 << std::endl;
    std::vector<node_set> drivers;
    compute_driver_nodes_restricted(params->manager, params->state_vars, params->next_state_vars, moves[j],
                                    &drivers, counter_var, params);
  }
}

void report_one_path(const BDD& source, const std::vector<BDD>& basins, const std::vector<BDD>& entries,
                     const dynamics& network, bdd_parameters* params, const counter_levels& counter,
                     variable* counter_var, const clock_reading& start) {
  std::vector<BDD> moves;
  walk_levels(network, source, 1, basins, entries, counter.holds, true,
              [&](int, const std::pair<BDD, BDD>& move) {
                moves.push_back(move.first & to_next(move.second, params));
              });
  std::cout << "\nexecution time = " << seconds_since(start)
            << "\n\nOne sequential reprogramming path:" << std::endl;
  std::vector<node_set> drivers;
  compute_driver_nodes_restricted(params->manager, params->state_vars, params->next_state_vars, moves,
                                  &drivers, counter_var, params);
}

void print_set(const char* title, const BDD& set) {
  std::cout << title << std::endl;
  print_cover(set);
}

}  // namespace

void counter_sequences(const BDD& source, Cudd* manager, const transitions& transition_parts,
                       bdd_parameters* params, int most, int mode) {
  refuse_incomplete_model(transition_parts);
  const dynamics moves = counter_network(transition_parts, *params);
  const clock_reading start = read_clock();
  std::cout << "\n" << rule_left << " START SEQUENTIAL CONTROL " << rule_right << "\n" << std::endl;
  basic_agent* network = (*agents)[1];
  counter_term counter(network);
  const counter_levels levels = encode_counter(&counter.term, most, params);
  const BDD free_source = extract_target_no_counter(source, &counter.term, params);
  print_set("source attractor:", free_source);
  const BDD target = extract_target_no_counter(
      network->get_redstates()->encode_bdd_flat(params, manager->bddOne()), &counter.term, params);
  print_set("target attractor:", target);
  if ((free_source - target).IsZero()) {
    std::cout
        << "\n"
        << std::string(45, '-') << "\nThe source and the target are the same.\n"
        << "The minimum number of perturbation is 0\nThe BDD consisting of all reprogramming paths: \n\n";
    stop_with_message("execution time = 0", 0);
  }
  for (int k = 0; k <= most; ++k) {
    std::cout << "\n" << stars << " perturbation: " << k << " " << stars << std::endl;
    std::vector<BDD> basins, entries;
    search_levels(k, target, levels, moves, params, &basins, &entries);
    if ((basins[0] & source).IsZero()) {
      std::cout << "No solution." << std::endl;
      continue;
    }
    std::cout << "The minimum number of perturbation is " << k << std::endl;
    if (k >= 1 && (mode == 0 || mode == 2))
      report_all_paths(source, basins, entries, moves, params, levels, &counter.term, mode == 0, start);
    else if (k >= 1 && mode == 1)
      report_one_path(source, basins, entries, moves, params, levels, &counter.term, start);
    break;
  }
  std::cout << "\n" << rule_left << " END SEQUENTIAL CONTROL " << rule_right << "\n" << std::endl;
}

BDD extract_target_no_counter(BDD set, variable* counter, bdd_parameters* params) {
  const std::string name = counter->get_variable_name();
  std::vector<BDD> current, next;
  for (basic_agent* agent : *agents) {
    if (agent->get_vars() == nullptr) continue;
    const auto found = agent->get_vars()->find(name);
    if (found == agent->get_vars()->end()) continue;
    for (int bit = found->second->get_index_begin(); bit <= found->second->get_index_end(); ++bit) {
      current.push_back((*params->state_vars)[bit]);
      next.push_back((*params->next_state_vars)[bit]);
    }
  }
  return Exists(params->manager, &current, &next, set);
}

void remove_direct_successors(BDD S, std::vector<BDD>* relation, bdd_parameters* params) {
  const BDD moves = moves_from(S, *relation);
  cut(relation, moves, ends_outside(moves, S, params), params);
}

void remove_successors(BDD S, std::vector<BDD>* relation, bdd_parameters* params) {
  const BDD moves = moves_from(S, *relation);
  BDD layer = ends_outside(moves, S, params);
  BDD seen = layer;
  cut(relation, moves, layer, params);
  while (!layer.IsZero()) {
    const BDD from = layer;
    if (params->settings.verbosity >= 1)
      std::cout << "number of states: " << layer.CountMinterm(states_count) << std::endl;
    layer = ends_outside(moves_from(layer, *relation), seen, params);
    seen |= layer;
    cut(relation, from, layer, params);
  }
}

void compute_paths(BDD start, int level, level_step_map* out, const std::vector<BDD>& level_basins,
                   const std::vector<BDD>& level_entries, const transitions& transition_parts,
                   bdd_parameters* params, const std::vector<BDD>& counter_holds) {
  walk_levels(counter_network(transition_parts, *params), start, level, level_basins, level_entries,
              counter_holds, false, [&](int l, const std::pair<BDD, BDD>& move) { out->emplace(l, move); });
}

void compute_path_limited(BDD start, int level, std::vector<BDD>* out, const std::vector<BDD>& level_basins,
                          const std::vector<BDD>& level_entries, const transitions& transition_parts,
                          bdd_parameters* params, const std::vector<BDD>& counter_holds) {
  walk_levels(counter_network(transition_parts, *params), start, level, level_basins, level_entries,
              counter_holds, true, [&](int, const std::pair<BDD, BDD>& move) {
                out->push_back(move.first & to_next(move.second, params));
              });
}

void compute_path_limited(BDD start, int level, BDD* out, const std::vector<BDD>& level_basins,
                          const std::vector<BDD>& level_entries, const transitions& transition_parts,
                          bdd_parameters* params, const std::vector<BDD>& counter_holds) {
  std::vector<BDD> moves;
  compute_path_limited(start, level, &moves, level_basins, level_entries, transition_parts, params,
                       counter_holds);
  for (const BDD& move : moves) *out |= move;
}

void compute_driver_nodes_restricted(Cudd* manager, std::vector<BDD>* v, std::vector<BDD>* pv,
                                     std::vector<BDD> moves, std::vector<node_set>* out, variable* counter,
                                     bdd_parameters* params) {
  node_set nodes;
  for (const auto& entry : *(*agents)[1]->get_vars()) nodes.insert(entry.second);
  std::vector<BDD> kept;
  for (const BDD& move : moves) {
    const BDD free_move = extract_target_no_counter(move, counter, params);
    if (std::find(kept.begin(), kept.end(), free_move) == kept.end()) kept.push_back(free_move);
  }
  for (size_t n = 0; n < kept.size(); ++n) {
    const BDD from = Exists(manager, pv, kept[n]);
    const BDD to = Exists(manager, v, kept[n]).SwapVariables(*v, *pv);
    const node_set drivers = drivers_towards(from, to, *v, params->settings.verbosity, nodes);
    std::cout << "\tpath " << n + 1 << "\n\t\tfrom : ";
    print_cover(from);
    std::cout << "\t\tto   : ";
    print_cover(to);
    std::cout << "\t\tdriver nodes: ";
    for (basictype* node : drivers)
      if (node->get_name() != "pc") std::cout << node->get_name() << " ";
    std::cout << std::endl;
    out->push_back(drivers);
  }
}
