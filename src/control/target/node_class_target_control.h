#pragma once
// A library operation: no command line reaches it.
// Temporary target control by node classes: for one target attractor, or every attractor in
// turn, the node values such that every initial state carrying them is driven into the target,
// at once or while they are held. Controls are cut out of the cubes of the region that reaches
// the target: each fixes the cube's values on the input nodes the initial states leave free
// and on the fewest of its non-input nodes.
#include <vector>

#include "control/common/driver_nodes.h"
#include "dd/dd.h"
#include "utilities/encoding/dynamics.h"
#include "utilities/model/node_set.h"
#include "utilities/report/attractor_order.h"

// The controls of `region` (the states that reach the target) towards `basin` (the target's
// strong basin), all valid ones of the smallest size per cube, never more drivers than the
// smallest control found so far; a cube inside a control found is skipped. The controls tried
// are added to `tried`, and one already there is not tried again.
std::vector<control_alternative> compute_temporary_target_control(BDD region, BDD basin, BDD initial,
                                                                  std::vector<BDD>* v, std::vector<BDD>* pv,
                                                                  Cudd* manager, const transitions& moves,
                                                                  const node_set& free_input_nodes,
                                                                  const node_set& non_input_nodes,
                                                                  std::vector<BDD>* tried);

// The controls of `target`, printed under its header.
std::vector<control_alternative> temporary_target_control_onepair(BDD target, BDD initial,
                                                                  std::vector<BDD>* v, std::vector<BDD>* pv,
                                                                  std::vector<BDD>* protocols, Cudd* manager,
                                                                  const transitions& moves,
                                                                  const node_set& free_input_nodes,
                                                                  const node_set& non_input_nodes);

// The banner; with a single attractor "There is only one attractor. " and the end of the run
// with status 0; then the classification (classify_nodes), the target of "targetindex" or
// with "allpairs" every attractor in turn, and the total time. Needs the plain block tables
// and a network of one bit per node (else a message and status 1).
void temporary_target_control(BDD initial, attractor_list attractors, std::vector<BDD>* v,
                              std::vector<BDD>* pv, std::vector<BDD>* protocols, Cudd* manager,
                              const transitions& moves);
