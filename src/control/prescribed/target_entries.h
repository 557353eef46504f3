#pragma once
// The entry points of the temporary target controls, by SCC classes and by node classes, with the
// variables, the relation and the manager given one by one: each builds the network's dynamics
// (with the network agent's protocol entry 1 of `protocols`), the scope by blocks and the request
// of the options (the target of "targetindex", or with "allpairs" every attractor in turn), and
// runs its control (scc_class_target_control.h, node_class_target_control.h).
#include <vector>

#include "control/common/driver_nodes.h"
#include "control/target/node_classes.h"
#include "dd/dd.h"
#include "utilities/encoding/dynamics.h"
#include "utilities/model/node_set.h"
#include "utilities/report/attractor_order.h"

// Appends the three SCC classes and the two input classes and fills `nodes`. Prints the graph
// at verbosity 2 and above, and the classification report at verbosity 1 and above or under
// the debug switch.
void split_sccs_inputs(scc_classes* sccs, input_classes* inputs, node_name_map* nodes, BDD initial);

// The controls of `target` by SCC classes, printed under its header with the cube cover of the
// region that reaches it; their drivers leave out the fixed input nodes.
std::vector<control_alternative> temp_target_control_onepair(
    BDD target, BDD initial, std::vector<BDD>* v, std::vector<BDD>* pv, std::vector<BDD>* protocols,
    Cudd* manager, const transitions& moves, const scc_classes& sccs, const input_classes& inputs,
    const node_name_map& nodes);
void temp_target_control(BDD initial, attractor_list attractors, std::vector<BDD>* v, std::vector<BDD>* pv,
                         std::vector<BDD>* protocols, Cudd* manager, const transitions& moves);

// The controls of `region` towards `basin` under the relation given (node_class_controls).
std::vector<control_alternative> compute_temporary_target_control(BDD region, BDD basin, BDD initial,
                                                                  std::vector<BDD>* v, std::vector<BDD>* pv,
                                                                  Cudd* manager, const transitions& moves,
                                                                  const node_set& free_input_nodes,
                                                                  const node_set& non_input_nodes,
                                                                  std::vector<BDD>* tried);
// The controls of `target` by node classes, printed under its header.
std::vector<control_alternative> temporary_target_control_onepair(BDD target, BDD initial,
                                                                  std::vector<BDD>* v, std::vector<BDD>* pv,
                                                                  std::vector<BDD>* protocols, Cudd* manager,
                                                                  const transitions& moves,
                                                                  const node_set& free_input_nodes,
                                                                  const node_set& non_input_nodes);
void temporary_target_control(BDD initial, attractor_list attractors, std::vector<BDD>* v,
                              std::vector<BDD>* pv, std::vector<BDD>* protocols, Cudd* manager,
                              const transitions& moves);
