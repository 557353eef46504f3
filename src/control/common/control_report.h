#pragma once
// The reports of driver-node results: the paths of control alternatives, and the driver
// nodes of one source-target pair.
#include <string>
#include <vector>

#include "control/common/driver_nodes.h"
#include "dd/dd.h"

// "name=value", the value a driver is set to in the cube: a Boolean node's as 1 or 0, any
// other node's as the model writes it.
std::string setting_text(basictype* node, const BDD& cube, const std::vector<BDD>& v);

// For each alternative, counting from 1: an empty line, "PATH k - #perturbations: n", and a
// tab, "Control set: " and each driver's name, "=", its value in the cube (read with v) and
// a blank.
void print_control_result(std::vector<control_alternative> alternatives, const std::vector<BDD>* v);

// "source - S target - T" (attractor numbers: the 0-based positions plus one), an empty line,
// "All the driver nodes are - n", the drivers' names each followed by a blank, an empty line.
void print_control_result(int source, int target, node_set drivers);

// The sentence that says a pair has no control.
inline constexpr const char* no_control_sentence =
    "There does not exist any paths satisfying the constraints.";

// The report of a pair without control: an empty line, the sentence and an empty line.
void print_no_control();

// print_control_result (source, target, drivers) when `reached` (a state of the region was in
// reach); otherwise "source - S target - T" and print_no_control.
void print_pair_control(int source, int target, const node_set& drivers, bool reached);

// For each alternative, counting from 1: an empty line, "PATH k:", "control set:" and the
// drivers' names each followed by a blank.
void print_control_result(std::vector<control_alternative> alternatives);

// The source's and the target's cubes, the drivers' names and their number.
void print_control_result(BDD source, BDD target, node_set drivers);

// The source's and the target's cubes, the minimal distance, and each solution's state and
// driver names.
void print_control_result_all(BDD source, BDD target, int distance, std::vector<BDD>* states,
                              std::vector<node_set>* drivers);
