// Driver nodes: the nodes to perturb to move a source set into a target.
#include "control/common/driver_nodes.h"

#include <algorithm>
#include <functional>
#include <iostream>
#include <map>
#include <optional>

#include "utilities/model/basic_agent.h"
#include "utilities/model/domains.h"
#include "utilities/model/globals.h"
#include "utilities/report/set_cover.h"

namespace {

// Whether some state of the set has bit `bit` set to `value`.
bool takes(const BDD& set, const BDD& bit, bool value) { return !set.Leq(value ? ~bit : bit); }

// Whether the source takes, on the bit, a value that the target never has.
bool leaves_target(const BDD& source, const BDD& target, const BDD& bit) {
  for (bool value : {false, true})
    if (takes(source, bit, value) && !takes(target, bit, value)) return true;
  return false;
}

// The current-state variables of each variable a control may change, one list per variable,
// when distances are counted in variables; none when they are counted in bits. A control sets
// the network's variables (agent 1) only: the Environment's and any other agent's keep their
// values, so they are left out, and distances are counted in bits only when every state bit is
// a one-bit variable that a control may change.
using variable_bits = std::vector<std::vector<BDD>>;
std::optional<variable_bits> changeable_variables(const std::vector<BDD>& v) {
  variable_bits variables;
  std::vector<bool> covered(v.size(), false);
  bool by_bits = true;
  const std::vector<basic_agent*> none;
  const std::vector<basic_agent*>& all = agents ? *agents : none;
  for (size_t k = 0; k < all.size(); ++k)
    for (const std::vector<basictype*>* list : {all[k]->get_vec_obsvars(), all[k]->get_vec_vars()}) {
      if (list == nullptr) continue;
      const bool network = k == 1 && list == all[k]->get_vec_vars();
      for (basictype* variable : *list) {
        std::vector<BDD> bits;
        for (int bit = variable->get_index_begin(); bit <= variable->get_index_end(); ++bit) {
          bits.push_back(v[bit]);
          covered[bit] = true;
        }
        by_bits = by_bits && network && bits.size() == 1;
        if (network) variables.push_back(std::move(bits));
      }
    }
  if (by_bits) return std::nullopt;
  for (size_t bit = 0; bit < v.size(); ++bit)
    if (!covered[bit]) variables.push_back({v[bit]});
  return variables;
}

// The states that differ from a state of the set in at most `changes` of the variables.
BDD within_changes(BDD set, int changes, const variable_bits& variables) {
  std::vector<BDD> cubes;
  for (const std::vector<BDD>& bits : variables) {
    cubes.push_back(bits.front());
    for (size_t b = 1; b < bits.size(); ++b) cubes.back() &= bits[b];
  }
  for (int k = 0; k < changes; ++k) {
    BDD grown = set;
    for (const BDD& cube : cubes) grown |= set.ExistAbstract(cube);
    if (grown == set) break;
    set = grown;
  }
  return set;
}

// The least number of variables whose change takes a state of the source into the region, the
// region's states at that distance going to *closest; -1 when either set is empty or when no
// state of the region keeps the values of the variables that no control changes.
int variable_distance(const BDD& region, const BDD& source, const variable_bits& variables, BDD* closest) {
  if (region.IsZero() || source.IsZero()) return -1;
  BDD near = source;
  for (int distance = 0;; ++distance) {
    *closest = region & near;
    if (!closest->IsZero()) return distance;
    const BDD grown = within_changes(near, 1, variables);
    if (grown == near) return -1;
    near = grown;
  }
}

// The largest cube of `set` that holds the state `start`, grown a variable at a time in the
// declared order (`sequence`, the current-state variables in that order): the same cube
// whatever order the variables are in.
BDD grown_cube(const BDD& set, BDD start, const std::vector<BDD>& sequence) {
  for (const BDD& bit : sequence) {
    const BDD grown = start.ExistAbstract(bit);
    if (grown.Leq(set)) start = grown;
  }
  return start;
}

// Every state bit a variable of its own: distances counted in bits.
variable_bits single_bits(const std::vector<BDD>& v) {
  variable_bits bits;
  for (const BDD& bit : v) bits.push_back({bit});
  return bits;
}

// Counted in variables: the region's states at the least distance, taken a cube at a time, each
// the largest one (grown_cube) around the first of the closest states left in the declared
// order.
std::vector<BDD> closest_by_variables(Cudd* manager, const BDD& region, const BDD& source,
                                      const std::vector<BDD>& v, const variable_bits& variables,
                                      int* distance) {
  std::vector<BDD> cubes;
  BDD closest;
  *distance = variable_distance(region, source, variables, &closest);
  if (*distance < 0) return cubes;
  const std::vector<BDD> sequence = in_declared_order(manager, v);
  while (!closest.IsZero()) {
    cubes.push_back(grown_cube(closest, first_state(closest, v), sequence));
    closest -= cubes.back();
  }
  return cubes;
}

// Counted in bits: the region's cubes at the least Hamming distance, in the order the
// successive closest-cube searches find them.
std::vector<BDD> closest_by_bits(Cudd* manager, BDD region, const BDD& source, int* distance) {
  std::vector<BDD> cubes;
  *distance = -1;
  while (!region.IsZero()) {
    int d = -1;
    const BDD cube = Cudd_bddClosestCube(manager->getManager(), region, source, &d);
    if (cube.IsZero() || (*distance >= 0 && d != *distance)) break;
    *distance = d;
    cubes.push_back(cube);
    region -= cube;
  }
  return cubes;
}

// Cubes that together hold exactly the region's states at the least distance from the source,
// the distance (-1 when there is none) going to *distance; counted in variables when
// `variables` is given, else in bits. The distance counts the variables in which two states
// differ: a variable changed is one change, whatever its width. States that differ from every
// source state in a variable that no control changes are never reached.
std::vector<BDD> closest_cubes(Cudd* manager, const BDD& region, const BDD& source, const std::vector<BDD>& v,
                               const std::optional<variable_bits>& variables, int* distance) {
  if (!variables) return closest_by_bits(manager, region, source, distance);
  return closest_by_variables(manager, region, source, v, *variables, distance);
}

// A part of the source whose states all reach a closest cube by changing the same variables.
struct source_part {
  BDD from;
  std::vector<size_t> changed;  // the changed variables, by their positions in the variable list
};

// The source states at `distance` (the least distance) from the cube, taken apart by the
// variables whose values they take outside the cube's. A state s at the least distance from a
// state x of the cube differs from the cube in as many variables as it differs from x, so in
// the same ones: s reaches the cube's states that keep its values elsewhere, by changing those
// variables alone. Every closest source state counts, not the one a search in the order of the
// moment would pick.
std::vector<source_part> parts_reaching(Cudd* manager, const BDD& cube, const BDD& source,
                                        const variable_bits& variables, int distance) {
  std::vector<int> fixed(static_cast<size_t>(manager->ReadSize()), -1);  // the cube's value per index
  for (const auto& [index, value] : cube.CubeLiterals()) fixed[index] = value;
  // A source that is one cube (a single state, say) shows by its literals alone which variables
  // its states take the cube's values on.
  std::vector<int> in_source;
  if (source.IsCube()) {
    in_source.assign(fixed.size(), -1);
    for (const auto& [index, value] : source.CubeLiterals()) in_source[index] = value;
  }
  // The variables the cube fixes a bit of: those on which every source state takes other values
  // than the cube's (`changed`), and those on which some do (`mixed`, with the cube's values).
  std::vector<size_t> changed;
  std::vector<std::pair<size_t, BDD>> mixed;
  for (size_t k = 0; k < variables.size(); ++k) {
    BDD values = manager->bddOne();
    bool clash = false, free = false;  // in a cube source: a fixed bit of the other value, or free
    for (const BDD& bit : variables[k]) {
      int& value = fixed[bit.NodeReadIndex()];
      if (value >= 0) {
        values &= value ? bit : ~bit;
        if (!in_source.empty()) {
          clash = clash || in_source[bit.NodeReadIndex()] == 1 - value;
          free = free || in_source[bit.NodeReadIndex()] < 0;
        }
      }
      value = -1;
    }
    if (values.IsOne()) continue;
    if (!in_source.empty()) {
      if (clash)
        changed.push_back(k);
      else if (free)
        mixed.emplace_back(k, values);
      continue;
    }
    const BDD agreeing = source & values;
    if (agreeing.IsZero())
      changed.push_back(k);
    else if (agreeing != source)
      mixed.emplace_back(k, values);
  }
  // The source states that keep the cube's values on the bits no control changes, and that
  // take other values than the cube's on at most `distance` variables: the others would be
  // split for nothing. at_most[c]: the states that do so on at most c of the mixed variables.
  BDD kept = source;
  for (size_t index = 0; index < fixed.size(); ++index)
    if (fixed[index] >= 0)
      kept &=
          fixed[index] ? manager->bddVar(static_cast<int>(index)) : !manager->bddVar(static_cast<int>(index));
  const int left = distance - static_cast<int>(changed.size());
  if (left < 0) return {};
  std::vector<BDD> at_most(static_cast<size_t>(left) + 1, manager->bddOne());
  for (const auto& [k, values] : mixed)
    for (size_t c = at_most.size(); c-- > 0;)
      at_most[c] = c == 0 ? at_most[0] & values : (values & at_most[c]) | (at_most[c - 1] - values);
  kept &= at_most.back();
  if (kept.IsZero()) return {};
  std::vector<source_part> parts{{kept, changed}};
  for (const auto& [k, values] : mixed) {
    std::vector<source_part> split;
    for (source_part& part : parts) {
      const BDD agree = part.from & values;
      const BDD differ = part.from - values;
      if (!differ.IsZero()) {
        split.push_back({differ, part.changed});
        split.back().changed.push_back(k);
      }
      if (!agree.IsZero()) split.push_back({agree, std::move(part.changed)});
    }
    parts = std::move(split);
  }
  return parts;
}

// The cube compute_driver_nodes reports, chosen by the declared order alone: among the region's
// states at the least distance from the source (the distance to *distance), the one that keeps
// the values of the source's first state on the earliest variables, grown to the largest cube
// of those states that holds it (grown_cube). False when no region state is in reach.
BDD closest_cube(Cudd* manager, const BDD& region, const BDD& source, const std::vector<BDD>& v,
                 int* distance) {
  const std::optional<variable_bits> variables = changeable_variables(v);
  BDD closest;  // every closest state (counted in bits: only when the cube may grow)
  // Whether some closest state shows the values of `cube`. Counted in bits the closest states
  // are not gathered: `near`, a cube of closest states, answers until it lacks the values
  // asked, and then the engine's closest-cube search within them.
  std::function<bool(const BDD&)> holds_closest;
  BDD near;
  if (variables) {
    *distance = variable_distance(region, source, *variables, &closest);
    holds_closest = [&closest](const BDD& cube) { return !(closest & cube).IsZero(); };
  } else {
    near = Cudd_bddClosestCube(manager->getManager(), region, source, distance);
    holds_closest = [&](const BDD& cube) {
      if (!(near & cube).IsZero()) return true;
      int d = -1;
      const BDD found = Cudd_bddClosestCube(manager->getManager(), region & cube, source, &d);
      if (d != *distance) return false;
      near = found;
      return true;
    };
  }
  if (*distance < 0) return manager->bddZero();
  const std::vector<BDD> sequence = in_declared_order(manager, v);
  const std::vector<bool> start = first_state_values(manager, source, v);
  BDD state = manager->bddOne();
  for (size_t k = 0; k < sequence.size(); ++k) {
    const BDD kept = start[k] ? sequence[k] : !sequence[k];
    state &= holds_closest(state & kept) ? kept : !kept;
  }
  // Counted in bits, from a single source state no closest state has a closest neighbour: a
  // state one bit away lies one bit nearer to the source or one bit farther.
  if (!variables) {
    if (first_state(source, v) == source) return state;
    closest = region & within_changes(source, *distance, single_bits(v));
  }
  return grown_cube(closest, state, sequence);
}

// The current-state variables of the nodes' bits.
std::vector<BDD> bits_of(const node_set& nodes, const std::vector<BDD>& v) {
  std::vector<BDD> bits;
  for (basictype* node : nodes)
    for (int bit = node->get_index_begin(); bit <= node->get_index_end(); ++bit) bits.push_back(v[bit]);
  return bits;
}

// The values the cube gives the drivers: every other variable it reads quantified.
BDD setting_of(Cudd* manager, const BDD& cube, const node_set& drivers, const std::vector<BDD>& v) {
  std::vector<bool> driver_index(static_cast<size_t>(manager->ReadSize()), false);
  for (basictype* node : drivers)
    for (int bit = node->get_index_begin(); bit <= node->get_index_end(); ++bit)
      driver_index[v[bit].NodeReadIndex()] = true;
  std::vector<BDD> others;
  for (unsigned index : cube.SupportIndices())
    if (!driver_index[index]) others.push_back(manager->bddVar(static_cast<int>(index)));
  return cube.ExistAbstractVars(others);
}

// The cube split into one cube per value of the drivers' bits that it leaves free.
std::vector<BDD> split_by_drivers(const BDD& cube, const node_set& drivers, const std::vector<BDD>& v) {
  std::vector<BDD> parts{cube};
  for (basictype* node : drivers)
    for (int bit = node->get_index_begin(); bit <= node->get_index_end(); ++bit) {
      const BDD& var = v[static_cast<size_t>(bit)];
      if (cube.Leq(var) || cube.Leq(~var)) continue;
      std::vector<BDD> halves;
      for (const BDD& part : parts) {
        halves.push_back(part & ~var);
        halves.push_back(part & var);
      }
      parts = std::move(halves);
    }
  return parts;
}

// Every control of the region's states at the least distance from the source: each closest
// cube once per part of the source that reaches it (parts_reaching), keeping the cube's states
// that part reaches, its drivers the network nodes among the variables it changes, split into
// one part per value of a driver that it leaves free (a variable of several bits, some of whose
// values lie at the same distance).
std::vector<control_alternative> closest_controls(Cudd* manager, const BDD& region, const BDD& source,
                                                  const std::vector<BDD>& v, int* distance) {
  const std::optional<variable_bits> variables = changeable_variables(v);
  const variable_bits counted = variables ? *variables : single_bits(v);
  std::vector<basictype*> node_of(static_cast<size_t>(manager->ReadSize()), nullptr);
  for (basictype* node : network_nodes()) node_of[v[node->get_index_begin()].NodeReadIndex()] = node;
  std::vector<control_alternative> parts;
  for (const BDD& cube : closest_cubes(manager, region, source, v, variables, distance))
    for (const source_part& part : parts_reaching(manager, cube, source, counted, *distance)) {
      std::vector<BDD> changed_bits;
      node_set drivers;
      for (size_t k : part.changed) {
        changed_bits.insert(changed_bits.end(), counted[k].begin(), counted[k].end());
        if (basictype* node = node_of[counted[k].front().NodeReadIndex()]) drivers.insert(node);
      }
      const BDD reached = cube & part.from.ExistAbstractVars(changed_bits);
      for (const BDD& piece : split_by_drivers(reached, drivers, v)) parts.emplace_back(piece, drivers);
    }
  return parts;
}

}  // namespace

node_set drivers_towards(const BDD& source, const BDD& target, const std::vector<BDD>& v, int trace,
                         const node_set& candidates) {
  node_set drivers;
  const bool print = trace >= 1;
  for (basictype* node : candidates) {
    for (int bit = node->get_index_begin(); bit <= node->get_index_end(); ++bit) {
      if (!leaves_target(source, target, v[bit])) continue;
      drivers.insert(node);
      if (print) std::cout << "Save node " << node->get_name() << " as a driver_node. " << std::endl;
      break;
    }
  }
  return drivers;
}

node_set network_nodes() {
  node_set nodes;
  if (agents == nullptr || agents->size() < 2 || (*agents)[1]->get_vec_vars() == nullptr) return nodes;
  for (basictype* node : *(*agents)[1]->get_vec_vars()) nodes.insert(node);
  return nodes;
}

node_set compute_driver_nodes(Cudd* manager, BDD region, BDD source, const std::vector<BDD>* v, int trace) {
  BDD cube = manager->bddOne();
  return compute_driver_nodes(manager, region, source, &cube, v, trace);
}

node_set compute_driver_nodes(Cudd* manager, BDD region, BDD source, BDD* cube, const std::vector<BDD>* v,
                              int trace) {
  int distance = -1;
  const BDD closest = closest_cube(manager, region, source, *v, &distance);
  *cube &= closest;
  if (closest.IsZero()) return {};
  return drivers_towards(source, closest, *v, trace, network_nodes());
}

BDD source_state(const BDD& attractor, const std::vector<BDD>& v) { return first_state(attractor, v); }

std::vector<control_alternative> compute_driver_nodes_all(Cudd* manager, BDD region, BDD source,
                                                          const std::vector<BDD>* v, int* distance) {
  std::vector<control_alternative> parts = closest_controls(manager, region, source, *v, distance);
  // The searches find the cubes in an order that follows the variable order of the moment.
  // Parts are ordered by their first states in the declared order, and parts that share their
  // first state (reached from several source states) by their drivers: an order that depends
  // on the sets alone.
  using part_key = std::pair<std::vector<bool>, std::vector<int>>;
  std::vector<std::pair<part_key, size_t>> keys;
  for (size_t i = 0; i < parts.size(); ++i) {
    std::vector<int> driver_bits;
    for (basictype* node : parts[i].second) driver_bits.push_back(node->get_index_begin());
    keys.push_back({{first_state_values(manager, parts[i].first, *v), driver_bits}, i});
  }
  std::sort(keys.begin(), keys.end());
  std::vector<control_alternative> alternatives;
  // A control sets its drivers only: cubes that give the same drivers the same values (and
  // differ in the Environment, the actions or nodes the control leaves alone) are one control,
  // kept as one alternative that holds them all, in the place of the first.
  std::map<std::pair<std::vector<basictype*>, DdNode*>, size_t> controls;
  std::vector<BDD> settings;
  for (const auto& [unused, i] : keys) {
    auto& [cube, drivers] = parts[i];
    settings.push_back(setting_of(manager, cube, drivers, *v));
    const auto [at, added] = controls.emplace(
        std::make_pair(std::vector<basictype*>(drivers.begin(), drivers.end()), settings.back().getNode()),
        alternatives.size());
    if (added)
      alternatives.emplace_back(cube, std::move(drivers));
    else
      alternatives[at->second].first |= cube;
  }
  return alternatives;
}

BDD within_reach(const BDD& region, const BDD& source, const std::vector<BDD>& v) {
  const std::optional<variable_bits> variables = changeable_variables(v);
  if (!variables) return region;
  std::vector<BDD> changeable;
  for (const std::vector<BDD>& bits : *variables)
    changeable.insert(changeable.end(), bits.begin(), bits.end());
  return region & source.ExistAbstractVars(changeable);
}

BDD closest_source_part(const BDD& source, const control_alternative& alternative,
                        const std::vector<BDD>& v) {
  const auto& [cube, drivers] = alternative;
  return source & cube.ExistAbstractVars(bits_of(drivers, v));
}

void compute_driver_nodes_all(Cudd* manager, BDD region, BDD source, const std::vector<BDD>* v, int* distance,
                              std::vector<BDD>* states, std::vector<node_set>* drivers, int trace) {
  compute_driver_nodes_all_block(manager, region, source, v, v, network_nodes(), distance, states, drivers,
                                 trace);
}

void compute_driver_nodes_all_block(Cudd* manager, BDD region, BDD source, const std::vector<BDD>* v,
                                    const std::vector<BDD>* minterm_vars, node_set nodes, int* distance,
                                    std::vector<BDD>* states, std::vector<node_set>* drivers, int trace) {
  BDD closest = manager->bddZero();
  for (const BDD& cube : closest_cubes(manager, region, source, *v, changeable_variables(*v), distance))
    closest |= cube;
  while (!closest.IsZero()) {
    const BDD state = first_state(closest, *minterm_vars);
    states->push_back(state);
    drivers->push_back(drivers_towards(source, state, *v, trace, nodes));
    closest -= state;
  }
}
