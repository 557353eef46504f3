// Driver nodes: the nodes to perturb to move a source set into a target.
#include "control/common/driver_nodes.h"

#include <iostream>

#include "utilities/common/options.h"
#include "utilities/model/basic_agent.h"
#include "utilities/model/domains.h"
#include "utilities/model/globals.h"

namespace {

// Whether some state of the set has bit `bit` set to `value`.
bool takes(const BDD& set, const BDD& bit, bool value) { return !set.Leq(value ? ~bit : bit); }

// Whether the source takes, on the bit, a value that the target never has.
bool leaves_target(const BDD& source, const BDD& target, const BDD& bit) {
  for (bool value : {false, true})
    if (takes(source, bit, value) && !takes(target, bit, value)) return true;
  return false;
}

// The cubes of the region at the minimal distance from the source, in the order the
// successive closest-cube searches find them; the distance, or -1, goes to *distance.
std::vector<BDD> closest_cubes(Cudd* manager, BDD region, const BDD& source, int* distance) {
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

node_set compute_driver_nodes(Cudd* manager, BDD region, BDD source, std::vector<BDD>* v) {
  BDD cube = manager->bddOne();
  return compute_driver_nodes(manager, region, source, &cube, v);
}

node_set compute_driver_nodes(Cudd* manager, BDD region, BDD source, BDD* cube, std::vector<BDD>* v) {
  int distance = -1;
  const BDD closest = Cudd_bddClosestCube(manager->getManager(), region, source, &distance);
  *cube &= closest;
  if (closest.IsZero() || source.IsZero()) return {};
  return drivers_towards(source, closest, *v, true, network_nodes());
}

std::vector<control_alternative> compute_driver_nodes_all(Cudd* manager, BDD region, BDD source,
                                                          std::vector<BDD>* v, int* distance) {
  std::vector<control_alternative> alternatives;
  for (const BDD& target : closest_cubes(manager, region, source, distance)) {
    int d = -1;
    // Every state of this source cube lies at the minimal distance from the target cube, so
    // it fixes every bit the target cube fixes: the drivers are the bits where the two differ.
    const BDD from = Cudd_bddClosestCube(manager->getManager(), source, target, &d);
    alternatives.emplace_back(target, drivers_towards(from, target, *v, false, network_nodes()));
  }
  return alternatives;
}

void compute_driver_nodes_all(Cudd* manager, BDD region, BDD source, std::vector<BDD>* v, int* distance,
                              std::vector<BDD>* states, std::vector<node_set>* drivers) {
  compute_driver_nodes_all_block(manager, region, source, v, v, network_nodes(), distance, states, drivers);
}

void compute_driver_nodes_all_block(Cudd* manager, BDD region, BDD source, std::vector<BDD>* v,
                                    std::vector<BDD>* minterm_vars, node_set nodes, int* distance,
                                    std::vector<BDD>* states, std::vector<node_set>* drivers) {
  BDD closest = manager->bddZero();
  for (const BDD& cube : closest_cubes(manager, region, source, distance)) closest |= cube;
  while (!closest.IsZero()) {
    const BDD state = closest.PickOneMinterm(*minterm_vars);
    states->push_back(state);
    drivers->push_back(drivers_towards(source, state, *v, true, nodes));
    closest -= state;
  }
}
