#pragma once
// A library operation: no command line reaches it.
// The report on one control set of the full-control search: how often each of its nodes is
// used by the moves it allows, and how many driver nodes each source needs for each target.
#include <vector>

#include "control/one_step/full_control.h"
#include "dd/dd.h"
#include "utilities/model/node_set.h"

// Takes the working data of one search (full_control_data) and one control set under which
// every source reaches every target it lists. Prints, per source i, "i / <sources - 1>"; per
// node of the set "<name> (<first bit>), used <u>-<n> / <pairs>", u counting the listed pairs
// and sub-blocks in which a move that the set allows and that stays inside the reachable part
// changes the node, n those in which every such move changes it; then "Attractor distances
// with this C_A :" and per listed pair "i->j : " with the number of driver nodes of the
// closest reachable target state (-1 when the set reaches none), sources and targets counted
// from 0. The search for those distances prints its "Save node" lines at trace level `trace` 1
// and above.
void control_set_influence(node_set& control_set, std::vector<control_matrix*>& control_matrices,
                           std::vector<std::vector<int>>& target_lists, std::vector<BDD>& targets,
                           std::vector<BDD>& attractor_states, std::vector<BDD>* state_vars,
                           std::vector<std::vector<std::vector<BDD>>>& care_vars, node_set& all_nodes,
                           std::vector<node_set>& dont_care_nodes, Cudd* manager, int trace);
