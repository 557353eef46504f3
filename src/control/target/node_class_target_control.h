#pragma once
// A library operation: no command line reaches it.
// Temporary target control by node classes: for one target attractor, or every attractor in
// turn, the node values such that every initial state carrying them is driven into the target,
// at once or while they are held. Controls are cut out of the cubes of the region that reaches
// the target: each fixes the cube's values on the input nodes the initial states leave free
// and on the fewest of its non-input nodes.
#include <vector>

#include "control/basins/control_scope.h"
#include "control/common/control_request.h"
#include "control/common/driver_nodes.h"
#include "dd/dd.h"
#include "utilities/encoding/dynamics.h"
#include "utilities/model/node_set.h"

// The controls of `region` (the states that reach the target) towards `basin` (the target's
// strong basin) under `network`, all valid ones of the smallest size per cube, never more drivers
// than the smallest control found so far; a cube inside a control found is skipped. The controls
// tried are added to `tried`, and one already there is not tried again.
std::vector<control_alternative> node_class_controls(const dynamics& network, const BDD& region,
                                                     const BDD& basin, const BDD& initial,
                                                     const node_set& free_input_nodes,
                                                     const node_set& non_input_nodes,
                                                     std::vector<BDD>* tried);

// The controls of `target`, printed under the header of the request's target (report_target).
std::vector<control_alternative> node_class_target(const control_request& request, const control_scope& scope,
                                                   const BDD& target, const node_set& free_input_nodes,
                                                   const node_set& non_input_nodes);

// The banner; with a single attractor "There is only one attractor. " and the end of the run
// with status 0; then the classification (classify_nodes), the request's targets in turn
// (target_positions), and the total time. Needs the plain block tables and a network of one bit
// per node (else a message and status 1).
void node_class_target_control(const control_request& request, control_scope& scope);
