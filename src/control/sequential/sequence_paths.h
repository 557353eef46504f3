#pragma once
// Sequences of control steps through intermediate attractors: one step with its alternatives,
// one sequence of steps, the dictionary of sequences per starting attractor, and its reports.
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

#include "control/common/driver_nodes.h"
#include "dd/dd.h"

struct bdd_parameters;

// One control step from an attractor: its number of perturbed bits and its alternatives, each
// a step relation (states of the attractor left, over the current-state variables, AND the
// cube reached, over the next-state variables) with its driver nodes. No alternative: no
// control for the step.
struct step_controls {
  int perturbations = 0;
  std::vector<control_alternative> alternatives;
};

// One sequence from an attractor (the dictionary key) to the target: the sum of its steps'
// perturbations, the attractors visited after the first (0-based, the target last), and per
// step the alternatives that lead to the matching entry of `after`.
struct seq_path {
  int total = 0;
  std::vector<int> after;
  std::vector<std::vector<control_alternative>> steps;
};

// Per starting attractor, the sequences found so far to the target, in the order found.
using path_dict = std::map<int, std::vector<seq_path>>;

// Replaces the entry of `key` by the one-step sequence of `step` into `target`.
void Initialise_dict(path_dict* dict, const step_controls& step, int key, int target);

// The verbose dump of the seeded dictionary: every sequence with the from- and to-state sets
// and the driver nodes switched on and off of every alternative, then the intermediate
// attractors seeded (`first_level`).
void print_initial_results(const path_dict& dict, const std::vector<int>& first_level,
                           bdd_parameters* params);

// Every sequence from `source`, numbered from 1: its total, its attractors (counted from 1)
// and per step each alternative's drivers with their values in the reached cube.
void print_seq_paths(const std::vector<seq_path>& paths, bdd_parameters* params, int source);

// The alternatives of each step of a sequence, referred to rather than copied.
using step_refs = std::vector<const std::vector<control_alternative>*>;

// Prints sequences from `source` one at a time as print_seq_paths does, numbering them from 1.
// The lines of a step are rendered once per step object: the steps must outlive the printer.
class seq_path_printer {
 public:
  seq_path_printer(bdd_parameters* params, int source) : params_(params), source_(source) {}
  void print(int total, const std::vector<int>& after, const step_refs& steps);

 private:
  const std::string& step_lines(const std::vector<control_alternative>& alternatives);

  bdd_parameters* params_;
  int source_;
  int number_ = 0;
  std::unordered_map<const std::vector<control_alternative>*, std::string> lines_;
};

// The distinct totals of the sequences in the order of their first appearance.
std::vector<int> extract_num_drivers(const std::vector<seq_path>& paths);
// The same of a list of totals.
std::vector<int> distinct_totals(const std::vector<int>& totals);
