// The dictionary of control sequences and its reports.
#include "control/sequential/sequence_paths.h"

#include <algorithm>
#include <iostream>
#include <string>

#include "control/common/control_report.h"
#include "utilities/common/bdd_parameters.h"
#include "utilities/common/bdd_utilities.h"
#include "utilities/model/domains.h"
#include "utilities/report/set_cover.h"

namespace {

// Builds and prints the dictionary of control sequences, keyed by starting attractor.
// Initialise_dict seeds a key with a one-step sequence, and print_initial_results dumps that
// dictionary with its full from- and to-state sets. print_seq_paths hands sequences to a
// seq_path_printer, which numbers paths across its calls and caches each step's rendered lines by
// the address of the step's vector, so a step shared by many paths is formatted once. Attractor
// indices are stored 0-based and printed from 1.
const std::string stars(34, '*');

// The states a step relation leaves.
BDD from_states(const BDD& relation, bdd_parameters* params) {
  // Quantifying out the next-state variables leaves the current-state side of the relation, which
  // is the set of states the move starts from.
  return Exists(params->manager, params->next_state_vars, relation);
}

// The states a step relation reaches, over the current-state variables.
BDD to_states(const BDD& relation, bdd_parameters* params) {
  // The reached cube lies over the next-state variables. The swap moves it onto the current-state
  // variables, which print_cover, state_to_number and setting_text read.
  return Exists(params->manager, params->state_vars, relation)
      .SwapVariables(*params->state_vars, *params->next_state_vars);
}

// For example, first 0 with after {2, 4} prints "1 -> 3 -> 5".
void print_attractor_sequence(int first, const std::vector<int>& after) {
  std::cout << "Sequence of the attractors: " << first + 1;
  for (int a : after) std::cout << " -> " << a + 1;
  std::cout << std::endl;
}

// "   nodes - <label>: " and every driver whose value in `reached` is (or is not) "1".
void print_switched(const char* label, const node_set& drivers, const BDD& reached, bdd_parameters* params,
                    bool on) {
  std::cout << "   nodes - " << label << ": ";
  for (basictype* node : drivers)
    if ((node->state_to_number(reached, *params->state_vars) == "1") == on)
      std::cout << node->get_name() << " ";
  std::cout << std::endl;
}

void print_step_in_full(const std::vector<control_alternative>& alternatives, bdd_parameters* params) {
  int m = 0;
  for (const control_alternative& alternative : alternatives) {
    const BDD reached = to_states(alternative.first, params);
    std::cout << "PATH " << ++m << ":" << std::endl << "From state:" << std::endl;
    print_cover(from_states(alternative.first, params));
    std::cout << "To state:" << std::endl;
    print_cover(reached);
    std::cout << "control set:" << std::endl;
    print_switched("ON", alternative.second, reached, params, true);
    print_switched("OFF", alternative.second, reached, params, false);
  }
}

}  // namespace

void Initialise_dict(path_dict* dict, const step_controls& step, int key, int target) {
  (*dict)[key] = {seq_path{step.perturbations, {target}, {step.alternatives}}};
}

void print_initial_results(const path_dict& dict, const std::vector<int>& first_level,
                           bdd_parameters* params) {
  std::cout << stars << std::endl << "print the dictionary dict after the initialisation" << std::endl;
  for (const auto& [key, paths] : dict)
    for (const seq_path& path : paths) {
      std::cout << std::endl;
      print_attractor_sequence(key, path.after);
      std::cout << "total number of perturbations: " << path.total << std::endl;
      for (size_t s = 0; s < path.steps.size(); ++s) {
        std::cout << "STEP " << s + 1 << std::endl;
        print_step_in_full(path.steps[s], params);
      }
    }
  std::cout << "possible intermediate attractors:" << std::endl;
  for (int a : first_level) std::cout << a + 1 << " ";
  std::cout << std::endl << stars << std::endl;
}

void print_seq_paths(const std::vector<seq_path>& paths, bdd_parameters* params, int source) {
  // A fresh printer per call restarts the numbering at 1. Its cache points into `paths`, which
  // outlives it here.
  seq_path_printer printer(params, source);
  for (const seq_path& path : paths) {
    step_refs steps;
    // These are pointers to the path's own step vectors, and the printer's cache is keyed by these
    // addresses.
    for (const std::vector<control_alternative>& step : path.steps) steps.push_back(&step);
    printer.print(path.total, path.after, steps);
  }
}

void seq_path_printer::print(int total, const std::vector<int>& after, const step_refs& steps) {
  // number_ grows with every print on this printer, so paths from several calls share one
  // numbering.
  std::string text = "\nPATH " + std::to_string(++number_) + " - #perturbations: " + std::to_string(total) +
                     "\nSequence of the attractors: " + std::to_string(source_ + 1);
  for (int a : after) text += " -> " + std::to_string(a + 1);
  text += "\n";
  for (size_t s = 0; s < steps.size(); ++s)
    text += "\tSTEP " + std::to_string(s + 1) + "\n" + step_lines(*steps[s]);
  std::cout << text;
}

// "\t\tControl set m: " and every driver with its value in the reached cube, per alternative.
const std::string& seq_path_printer::step_lines(const std::vector<control_alternative>& alternatives) {
  // try_emplace inserts an empty string only for a new address. A step seen before returns its
  // cached text without being rebuilt.
  auto [found, added] = lines_.try_emplace(&alternatives);
  if (!added) return found->second;
  std::string& text = found->second;
  int m = 0;
  for (const control_alternative& alternative : alternatives) {
    const BDD reached = to_states(alternative.first, params_);
    text += "\t\tControl set " + std::to_string(++m) + ": ";
    for (basictype* node : alternative.second)
      text += setting_text(node, reached, *params_->state_vars) + " ";
    text += "\n";
  }
  return text;
}

std::vector<int> extract_num_drivers(const std::vector<seq_path>& paths) {
  std::vector<int> totals;
  for (const seq_path& path : paths) totals.push_back(path.total);
  // For example, totals {3, 2, 3} give {3, 2}.
  return distinct_totals(totals);
}

std::vector<int> distinct_totals(const std::vector<int>& totals) {
  std::vector<int> distinct;
  for (int total : totals)
    if (std::find(distinct.begin(), distinct.end(), total) == distinct.end()) distinct.push_back(total);
  return distinct;
}
