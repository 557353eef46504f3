// The reports of driver-node results.
#include "control/common/control_report.h"

#include <iostream>
#include <string>

#include "utilities/model/domains.h"
#include "utilities/model/terms.h"
#include "utilities/report/set_cover.h"

namespace {

// The nodes' names, each followed by a blank, and a line end.
void print_names(const node_set& nodes) {
  for (basictype* node : nodes) std::cout << node->get_name() << " ";
  std::cout << std::endl;
}

// An empty line, the title and the set's cubes.
void print_cubes(const char* title, const BDD& set) {
  std::cout << std::endl << title << std::endl;
  print_cover(set);
}

void print_source_and_target(const BDD& source, const BDD& target) {
  print_cubes("The source is ", source);
  print_cubes("The target is ", target);
}

}  // namespace

std::string setting_text(basictype* node, const BDD& cube, const std::vector<BDD>& v) {
  // Only a Boolean node gets its name and "=" put in front here; for any other node, the whole
  // text comes from state_to_str.
  if (node->get_type() == DOMAIN_BOOL) return node->get_name() + "=" + node->state_to_number(cube, v);
  return node->state_to_str(cube, v);
}

void print_control_result(std::vector<control_alternative> alternatives, const std::vector<BDD>* v) {
  // The counter is raised before it is printed, so the first alternative shows as PATH 1.
  int path = 0;
  for (const control_alternative& alternative : alternatives) {
    std::cout << std::endl
              << "PATH " << ++path << " - #perturbations: " << alternative.second.size() << std::endl;
    std::cout << "\tControl set: ";
    // Each driver's value is read from the alternative's own cube through v, which is dereferenced
    // here and so must not be null.
    for (basictype* node : alternative.second) std::cout << setting_text(node, alternative.first, *v) << " ";
    std::cout << std::endl;
  }
}

void print_control_result(int source, int target, node_set drivers) {
  // Positions are counted from 0 but printed from 1: source 0 and target 2 print as "source - 1
  // target - 3".
  std::cout << "source - " << source + 1 << " target - " << target + 1 << std::endl;
  std::cout << std::endl << "All the driver nodes are - " << drivers.size() << std::endl;
  print_names(drivers);
  std::cout << std::endl;
}

void print_no_control() { std::cout << std::endl << no_control_sentence << std::endl << std::endl; }

void print_pair_control(int source, int target, const node_set& drivers, bool reached) {
  // A reached pair gets the full driver report; an unreached one gets the pair line and the
  // no-control sentence, with no driver list.
  if (reached) return print_control_result(source, target, drivers);
  std::cout << "source - " << source + 1 << " target - " << target + 1 << std::endl;
  print_no_control();
}

void print_control_result(std::vector<control_alternative> alternatives) {
  int path = 0;
  for (const control_alternative& alternative : alternatives) {
    // Unlike the overload that takes v, this one prints only the drivers' names, not the values
    // they are set to.
    std::cout << std::endl << "PATH " << ++path << ":" << std::endl << "control set:" << std::endl;
    print_names(alternative.second);
  }
}

void print_control_result(BDD source, BDD target, node_set drivers) {
  print_source_and_target(source, target);
  std::cout << std::endl << "All the driver nodes are: " << std::endl;
  print_names(drivers);
  std::cout << std::endl << "The number of driver nodes is: " << drivers.size() << std::endl;
}

void print_control_result_all(BDD source, BDD target, int distance, std::vector<BDD>* states,
                              std::vector<node_set>* drivers) {
  print_source_and_target(source, target);
  std::cout << std::endl << "The minimum Hamming distance is " << distance << std::endl;
  std::cout << std::endl << "There are " << states->size() << " solutions." << std::endl;
  // Both vectors are read at the same index, so drivers must hold at least as many entries as
  // states.
  for (size_t i = 0; i < states->size(); ++i) {
    std::cout << std::endl << "solution " << i + 1 << ":" << std::endl;
    print_cover((*states)[i]);
    std::cout << "The driver nodes are: " << std::endl;
    print_names((*drivers)[i]);
  }
}
