#pragma once
// A library operation: no command line reaches it.
// Temporary target control by SCC classes: for a target attractor and no source, the node
// values that, set and held until the network has entered the part of the target's strong
// basin that carries them, leave it in the target. Candidates are the cubes of the states that
// can reach the target, the nodes of trivial SCCs left free: each cube's values on the
// self-regulating single nodes are always kept, and the fewest of its nodes in larger SCCs are
// sought.
#include <vector>

#include "control/basins/control_scope.h"
#include "control/common/control_request.h"
#include "control/common/driver_nodes.h"
#include "control/target/node_classes.h"
#include "dd/dd.h"

// The controls of `target`, printed under the header of the request's target (report_target)
// with the cube cover of the region that reaches it; their drivers leave out the fixed input
// nodes. A cube that fails as a whole ends the search.
std::vector<control_alternative> scc_class_target(const control_request& request, const control_scope& scope,
                                                  const BDD& target, const scc_classes& sccs,
                                                  const input_classes& inputs, const node_name_map& nodes);

// The banner, the classification (reported_classes), the request's targets in turn
// (target_positions) and the total time. Needs the plain block tables and a network of one bit
// per node (else a message and status 1).
void scc_class_target_control(const control_request& request, control_scope& scope);
