#pragma once
// A library operation: no command line reaches it.
// Temporary target control by SCC classes: for a target attractor and no source, the node
// values that, set and held until the network has entered the part of the target's strong
// basin that carries them, leave it in the target. Candidates are the cubes of the states that
// can reach the target, the nodes of trivial SCCs left free: each cube's values on the
// self-regulating single nodes are always kept, and the fewest of its nodes in larger SCCs are
// sought.
#include <vector>

#include "control/common/driver_nodes.h"
#include "control/target/node_classes.h"
#include "dd/dd.h"
#include "utilities/encoding/dynamics.h"
#include "utilities/report/attractor_order.h"

// The controls of `target`, printed under its header with the cube cover of the region that
// reaches it; their drivers leave out the fixed input nodes. A cube that fails as a whole ends
// the search.
std::vector<control_alternative> temp_target_control_onepair(
    BDD target, BDD initial, std::vector<BDD>* v, std::vector<BDD>* pv, std::vector<BDD>* protocols,
    Cudd* manager, const transitions& moves, const scc_classes& sccs, const input_classes& inputs,
    const node_name_map& nodes);

// The banner, the classification (split_sccs_inputs), the target of "targetindex" or with
// "allpairs" every attractor in turn, and the total time. Needs the plain block tables and a
// network of one bit per node (else a message and status 1).
void temp_target_control(BDD initial, attractor_list attractors, std::vector<BDD>* v, std::vector<BDD>* pv,
                         std::vector<BDD>* protocols, Cudd* manager, const transitions& moves);
