#pragma once
// The entry points of the full control (full_control.h), with the sub-block size of the option
// "maxsize" and the trace level of "verbosity".
#include <vector>

#include "control/one_step/full_control.h"
#include "dd/dd.h"
#include "utilities/model/node_set.h"
#include "utilities/report/attractor_order.h"

// Runs the search once per attractor taken as the target (target_full_control).
void instant_target_control(std::vector<BDD>* state_vars, Cudd* manager, attractor_list attractors,
                            std::vector<BDD> targets);

// The search for every smallest control set that moves each source state into every target its
// list holds (full_control).
void instant_full_control(std::vector<BDD>* state_vars, Cudd* manager, std::vector<BDD>& attractor_states,
                          std::vector<BDD>& targets, std::vector<std::vector<int>>& target_lists);

// The report on one control set of the search (control_set_influence).
void display_cn_influence(node_set& control_set, std::vector<control_matrix*>& control_matrices,
                          std::vector<std::vector<int>>& target_lists, std::vector<BDD>& targets,
                          std::vector<BDD>& attractor_states, std::vector<BDD>* state_vars,
                          std::vector<std::vector<std::vector<BDD>>>& care_vars, node_set& all_nodes,
                          std::vector<node_set>& dont_care_nodes, Cudd* manager);
