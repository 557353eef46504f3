#pragma once
// The reports of driver-node results: the paths of control alternatives, and the driver
// nodes of one source-target pair.
#include <vector>

#include "control/common/driver_nodes.h"
#include "dd/dd.h"

// For each alternative, counting from 1: an empty line, "PATH k - #perturbations: n", and a
// tab, "Control set: " and each driver's name, "=", its value in the cube (read with v) and
// a blank.
void print_control_result(std::vector<control_alternative> alternatives, std::vector<BDD>* v);

// "source - S target - T" (attractor numbers: the 0-based positions plus one), an empty line,
// "All the driver nodes are - n", the drivers' names each followed by a blank, an empty line.
void print_control_result(int source, int target, node_set drivers);

// For each alternative, counting from 1: an empty line, "PATH k:", "control set:" and the
// drivers' names each followed by a blank.
void print_control_result(std::vector<control_alternative> alternatives);

// The source's and the target's cubes, the drivers' names and their number.
void print_control_result(BDD source, BDD target, node_set drivers);

// The source's and the target's cubes, the minimal distance, and each solution's state and
// driver names.
void print_control_result_all(BDD source, BDD target, int distance, std::vector<BDD>* states,
                              std::vector<node_set>* drivers);
