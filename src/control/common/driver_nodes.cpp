// Driver nodes: the nodes to perturb to move a source set into a target.
#include "control/common/driver_nodes.h"

#include <algorithm>
#include <functional>
#include <iostream>
#include <map>
#include <optional>

#include "utilities/common/options.h"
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

// A cube of the region at the least distance from the source, and the part of the source from
// which every state of the cube lies at that distance (when it was asked for).
struct closest_pair {
  BDD target, from;
};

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

// Counted in variables: the region's states at the least distance, taken a cube at a time.
// Each cube is the largest one (grown_cube) around the first of the closest states left, among
// those that the first source state in reach of it reaches with that many changes, so every
// state of it differs from that source state in the same variables; the source state goes with
// it. Every choice follows the declared order.
std::vector<closest_pair> closest_by_variables(Cudd* manager, const BDD& region, const BDD& source,
                                               const std::vector<BDD>& v, const variable_bits& variables,
                                               int* distance) {
  std::vector<closest_pair> pairs;
  BDD closest;
  *distance = variable_distance(region, source, variables, &closest);
  if (*distance < 0) return pairs;
  const std::vector<BDD> sequence = in_declared_order(manager, v);
  while (!closest.IsZero()) {
    const BDD first = first_state(closest, v);
    const BDD from = first_state(source & within_changes(first, *distance, variables), v);
    const BDD cube = grown_cube(closest & within_changes(from, *distance, variables), first, sequence);
    pairs.push_back({cube, from});
    closest -= cube;
  }
  return pairs;
}

// Counted in bits: the region's cubes at the least Hamming distance, in the order the
// successive closest-cube searches find them.
std::vector<closest_pair> closest_by_bits(Cudd* manager, BDD region, const BDD& source, int* distance) {
  std::vector<closest_pair> pairs;
  *distance = -1;
  while (!region.IsZero()) {
    int d = -1;
    const BDD cube = Cudd_bddClosestCube(manager->getManager(), region, source, &d);
    if (cube.IsZero() || (*distance >= 0 && d != *distance)) break;
    *distance = d;
    pairs.push_back({cube, BDD()});
    region -= cube;
  }
  return pairs;
}

// The region's cubes at the least distance from the source, the distance (-1 when there is
// none) going to *distance; counted in variables, each with its source part. The distance
// counts the variables in which two states differ: a variable changed is one change, whatever
// its width. States that differ from every source state in a variable that no control changes
// are never reached.
std::vector<closest_pair> closest_pairs(Cudd* manager, const BDD& region, const BDD& source,
                                        const std::vector<BDD>& v, int* distance) {
  const std::optional<variable_bits> variables = changeable_variables(v);
  if (!variables) return closest_by_bits(manager, region, source, distance);
  return closest_by_variables(manager, region, source, v, *variables, distance);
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
    variable_bits bits;
    for (const BDD& bit : v) bits.push_back({bit});
    closest = region & within_changes(source, *distance, bits);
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

// The literals of `cube` whose variables `other` (a cube) fixes to the other value.
std::vector<std::pair<unsigned, bool>> conflicts(const BDD& cube, const BDD& other) {
  std::map<unsigned, bool> values;
  for (const auto& [index, value] : other.CubeLiterals()) values.emplace(index, value);
  std::vector<std::pair<unsigned, bool>> found;
  for (const auto& literal : cube.CubeLiterals()) {
    const auto at = values.find(literal.first);
    if (at != values.end() && at->second != literal.second) found.push_back(literal);
  }
  return found;
}

// The literals of `cube` on the variables that `among` also fixes, as a cube.
BDD literals_among(Cudd* manager, const BDD& cube, const BDD& among) {
  std::vector<unsigned> kept;
  for (const auto& literal : among.CubeLiterals()) kept.push_back(literal.first);
  std::sort(kept.begin(), kept.end());
  BDD result = manager->bddOne();
  for (const auto& [index, value] : cube.CubeLiterals())
    if (std::binary_search(kept.begin(), kept.end(), index))
      result &= value ? manager->bddVar(static_cast<int>(index)) : !manager->bddVar(static_cast<int>(index));
  return result;
}

// Counted in bits, every control of the region's states at the least Hamming distance from the
// source: each closest cube once per way of reaching it. A source state s at the least distance
// from a state x of a cube agrees with x on every bit the cube leaves free (else x with that bit
// changed would lie nearer), so it reaches the cube through the bits on which its values and the
// cube's fixed values differ. The source is taken apart by its values on the bits the cube
// fixes, and every part at the least distance gives the cube's states that it reaches through
// those bits: all the closest source states count, not the one a search in the order of the
// moment would pick. A single source state reaches its closest cubes whole.
std::vector<control_alternative> controls_by_bits(Cudd* manager, const BDD& region, const BDD& source,
                                                  const std::vector<BDD>& v, int* distance) {
  std::vector<basictype*> node_of(static_cast<size_t>(manager->ReadSize()), nullptr);
  for (basictype* node : network_nodes()) node_of[v[node->get_index_begin()].NodeReadIndex()] = node;
  const bool single = source.IsCube() && source.CubeLiterals().size() == v.size();
  std::vector<control_alternative> parts;
  auto add = [&](const BDD& part, const std::vector<std::pair<unsigned, bool>>& flips) {
    node_set drivers;
    for (const auto& literal : flips)
      if (node_of[literal.first] != nullptr) drivers.insert(node_of[literal.first]);
    parts.emplace_back(part, std::move(drivers));
  };
  for (const closest_pair& pair : closest_by_bits(manager, region, source, distance)) {
    const BDD& cube = pair.target;
    if (single) {
      add(cube, conflicts(cube, source));
      continue;
    }
    for (BDD left = source; !left.IsZero();) {
      int d = -1;
      const BDD near = Cudd_bddClosestCube(manager->getManager(), left, cube, &d);
      if (near.IsZero() || d != *distance) break;
      const BDD from = left & literals_among(manager, near, cube);
      const std::vector<std::pair<unsigned, bool>> flips = conflicts(cube, near);
      std::vector<BDD> flipped;
      for (const auto& literal : flips) flipped.push_back(manager->bddVar(static_cast<int>(literal.first)));
      add(cube & from.ExistAbstractVars(flipped), flips);
      left -= from;
    }
  }
  return parts;
}

// Counted in variables: the closest cubes, each with the nodes on which its source state
// differs from it, split into one cube per value of a driver that it leaves free (a variable of
// several bits, some of whose values lie at the same distance).
std::vector<control_alternative> controls_by_variables(Cudd* manager, const BDD& region, const BDD& source,
                                                       const std::vector<BDD>& v,
                                                       const variable_bits& variables, int* distance) {
  std::vector<control_alternative> parts;
  const node_set nodes = network_nodes();
  for (const closest_pair& pair : closest_by_variables(manager, region, source, v, variables, distance)) {
    const node_set drivers = drivers_towards(pair.from, pair.target, v, false, nodes);
    for (const BDD& part : split_by_drivers(pair.target, drivers, v)) parts.emplace_back(part, drivers);
  }
  return parts;
}

}  // namespace

node_set drivers_towards(const BDD& source, const BDD& target, const std::vector<BDD>& v, bool trace,
                         const node_set& candidates) {
  node_set drivers;
  const bool print = trace && options["verbosity"] >= 1;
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

node_set compute_driver_nodes(Cudd* manager, BDD region, BDD source, const std::vector<BDD>* v) {
  BDD cube = manager->bddOne();
  return compute_driver_nodes(manager, region, source, &cube, v);
}

node_set compute_driver_nodes(Cudd* manager, BDD region, BDD source, BDD* cube, const std::vector<BDD>* v) {
  int distance = -1;
  const BDD closest = closest_cube(manager, region, source, *v, &distance);
  *cube &= closest;
  if (closest.IsZero()) return {};
  return drivers_towards(source, closest, *v, true, network_nodes());
}

BDD source_state(const BDD& attractor, const std::vector<BDD>& v) { return first_state(attractor, v); }

std::vector<control_alternative> compute_driver_nodes_all(Cudd* manager, BDD region, BDD source,
                                                          const std::vector<BDD>* v, int* distance) {
  const std::optional<variable_bits> variables = changeable_variables(*v);
  std::vector<control_alternative> parts =
      variables ? controls_by_variables(manager, region, source, *v, *variables, distance)
                : controls_by_bits(manager, region, source, *v, distance);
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
                              std::vector<BDD>* states, std::vector<node_set>* drivers) {
  compute_driver_nodes_all_block(manager, region, source, v, v, network_nodes(), distance, states, drivers);
}

void compute_driver_nodes_all_block(Cudd* manager, BDD region, BDD source, const std::vector<BDD>* v,
                                    const std::vector<BDD>* minterm_vars, node_set nodes, int* distance,
                                    std::vector<BDD>* states, std::vector<node_set>* drivers) {
  BDD closest = manager->bddZero();
  for (const closest_pair& pair : closest_pairs(manager, region, source, *v, distance))
    closest |= pair.target;
  while (!closest.IsZero()) {
    const BDD state = first_state(closest, *minterm_vars);
    states->push_back(state);
    drivers->push_back(drivers_towards(source, state, *v, true, nodes));
    closest -= state;
  }
}
