// One fixed perturbation encoded and checked as an instantaneous or temporary control.
#include "control/one_step/perturbation_verification.h"

#include <algorithm>
#include <iostream>

#include "control/basins/attractor_reach.h"
#include "control/common/attractor_indices.h"
#include "utilities/common/bdd_parameters.h"
#include "utilities/detection/search/strong_basin.h"
#include "utilities/model/basic_agent.h"
#include "utilities/model/conditions.h"
#include "utilities/model/globals.h"
#include "utilities/model/terms.h"
#include "utilities/report/set_cover.h"

namespace {

const std::string stars(42, '*');

// Prints the label and then each name followed by two spaces, all on one line.
void print_list(const std::string& label, const std::vector<std::string>& names) {
  std::cout << label;
  for (const std::string& name : names) std::cout << name << "  ";
  std::cout << std::endl;
}

// Linear search. A name listed twice matches just as once, so duplicates in a list change nothing.
bool holds(const std::vector<std::string>& names, const std::string& name) {
  return std::find(names.begin(), names.end(), name) != names.end();
}

// The states in which the node has the value, through the condition encoder.
BDD node_value(basic_agent* agent, basictype* node, bool value, bdd_parameters* params) {
  // Builds the expression "node == value" for the node as seen from the agent. It is encoded
  // against the full set (bddOne), so the result puts no constraint on any other variable.
  std::string agent_name = agent->get_name(), node_name = node->get_name();
  variable term(&agent_name, &node_name, node);
  logic_expression equal(CMP_EQ, &term, new bool_value(value));
  return equal.encode_bdd(params, params->manager->bddOne());
}

// At `verbosity` above 1, the label and the set.
void trace_set(int verbosity, const char* label, const BDD& set) {
  // Verbosity 0 and 1 print nothing here. These per-node traces appear only from verbosity 2.
  if (verbosity <= 1) return;
  std::cout << label << std::endl;
  print_cover(set);
}

// At `verbosity` above 0, the label, the number of states when asked, and the set.
void show_set(int verbosity, const std::string& label, const BDD& set, bool counted) {
  if (verbosity <= 0) return;
  std::cout << label;
  // The count is taken over `states_count` variables, so it counts states, not BDD paths.
  if (counted) std::cout << set.CountMinterm(states_count);
  std::cout << std::endl;
  print_cover(set);
}

}  // namespace

BDD perturbed_states(const std::vector<std::string>& on_nodes, const std::vector<std::string>& off_nodes,
                     Cudd* manager, bdd_parameters* params, int verbosity) {
  // The lists and the resulting set print at verbosity 0 as well. Only a negative verbosity
  // silences them.
  const bool shown = verbosity >= 0;
  if (shown) {
    std::cout << std::endl << stars << std::endl;
    print_list("Nodes pertured from zero to one: ", on_nodes);
    print_list("Nodes pertured from one to zero: ", off_nodes);
  }
  // Both sides start as the full set, so an empty list leaves its side unconstrained. For example,
  // with no off nodes, `off` stays bddOne and the result equals `on`.
  BDD on = manager->bddOne(), off = manager->bddOne();
  // The network is agent entry 1. With fewer than two agents or no variables, no name matches, and
  // the result stays the whole space.
  basic_agent* network = agents->size() > 1 ? (*agents)[1] : nullptr;
  if (network && network->get_vars())
    for (const auto& [name, node] : *network->get_vars()) {
      // A name in both lists ends up with node=1 in `on` and node=0 in `off`, so their conjunction
      // below is empty.
      if (holds(on_nodes, name)) {
        on &= node_value(network, node, true, params);
        trace_set(verbosity, "oneState", on);
      }
      if (holds(off_nodes, name)) {
        off &= node_value(network, node, false, params);
        trace_set(verbosity, "zeroState", off);
      }
    }
  const BDD perturbed = on & off;
  if (shown) {
    std::cout << "States after perturbations" << std::endl;
    print_cover(perturbed);
  }
  return perturbed;
}

void verify_fixed_perturbation(const control_request& request, control_scope& scope) {
  // Per the header, reject_attractor_indices ends the run when the target is not a position of the
  // reach's list.
  const int t = request.pair().target;
  if (t < 0 || t >= static_cast<int>(scope.reach.attractors().size())) reject_attractor_indices();
  const dynamics& network = scope.network();
  const BDD& restriction = scope.restriction();
  const int verbosity = request.trace;
  // The perturbation is fixed here: three nodes on and one node off. Names the network lacks are
  // silently dropped.
  const BDD perturbed =
      perturbed_states({"PU1", "Gfi1", "CEBPA"}, {"GATA2"}, network.manager(), scope.record, verbosity);
  const BDD basin = scope.reach.strong_basin(static_cast<size_t>(t));
  show_set(verbosity, "the strong basin of the target is:", basin, false);
  show_set(verbosity, "pertBDD - strong basin", perturbed & !basin, false);
  // Instantaneous means the perturbed set is non-empty and lies wholly inside the basin. An empty
  // perturbed set is never valid.
  bool valid = !perturbed.IsZero() && (perturbed & !basin).IsZero();
  if (valid) {
    std::cout << "The control is an instantaneous control." << std::endl;
  } else {
    // This is the part of the perturbed set already in the basin. If it is empty, validity stays
    // false and the verdict prints false.
    const BDD remaining = basin & perturbed;
    show_set(verbosity, "strong basin remain ", remaining, true);
    if (!remaining.IsZero()) {
      // The strong basin of `remaining` is computed under the dynamics confined to the perturbed
      // states (the perturbation held), within the scope's restriction.
      const BDD held_basin = strong_basin(network.within(perturbed), remaining, restriction);
      show_set(verbosity, "new basin ", held_basin, true);
      show_set(verbosity, "pertBDD - new strong basin", perturbed & !held_basin, false);
      // The check is the same as the instantaneous one, but against the held basin instead of the
      // target's basin.
      valid = !perturbed.IsZero() && (perturbed & !held_basin).IsZero();
    }
  }
  // This prints in both outcomes. After an instantaneous verdict `valid` is true, so the temporary
  // verdict is true as well.
  std::cout << std::endl
            << stars << std::endl
            << "The control is a temporary control: " << (valid ? "true" : "false") << std::endl
            << std::endl;
}
