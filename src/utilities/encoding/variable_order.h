#pragma once
// Which decision-diagram variable stands for each state bit's current value, its next value
// and each action bit (option `ordering`), an imposed order (-manualorder, refused unless it is a
// permutation of every variable, or one computed from the evolution lines with option
// `totalorder`), the structural order the searches start from under the interleaved layout, and
// the variable groups that reordering keeps together (option `bddgroup`).
#include <string>
#include <vector>

#include "dd/dd.h"

// What makes an order (the variable index of each level) other than a permutation of the
// count variables 0..count-1, or an empty text.
std::string check_variable_order(const std::vector<int>& order, int count);

// Fills the five empty vectors (the ADD ones when given) for the agents' bit layout.
void allocate_bdd_variables(std::vector<BDD>* state_vars, std::vector<ADD>* state_add_vars,
                            std::vector<BDD>* next_state_vars, std::vector<ADD>* next_state_add_vars,
                            std::vector<BDD>* action_vars, Cudd* manager);

// Takes the manager's current order as the order its variables were declared in, the one
// printed sets follow. `allocate_bdd_variables` records the order it declares: the order of
// the indices under the per-agent layouts, wherever the manager made them.
void record_declared_order(Cudd* manager);

// The order to make the variables in, before any exists (entry l: the variable index at level
// l; empty: in the order of their indices), once the options an order given with -manualorder
// implies are set. With `structural` under the default interleaved layout (option `ordering`
// 2), each agent's variables come in the order the searches work best with: inputs and
// constants first, then the strongly connected components of the regulatory graph,
// regulators first. Making them so costs nothing, where moving them once made costs passes
// over every pair of variables for every diagram.
std::vector<int> creation_order(bool structural);

// Makes `counts[a]` new variables for each anchor a (a list of variable indices, such as the bits of
// one state variable) and places them, in the order made, just below the deepest variable of
// their anchor, or below the deepest variable of a group that holds one of it, so that no
// group is split; both in the current order and in the declared order kept for reports. Returns
// the new indices anchor by anchor.
std::vector<std::vector<int>> new_variables_below(Cudd* manager, const std::vector<std::vector<int>>& anchors,
                                                  const std::vector<int>& counts);

// Moves the variables of `placed[a]`, in that order, just below the deepest variable of
// `anchors[a]` in the current order, or below the deepest variable of a group that holds one of
// it, so that no group is split (the variables of no list keep their relative order); does
// nothing when they are there already.
void place_variables_below(Cudd* manager, const std::vector<std::vector<int>>& anchors,
                           const std::vector<std::vector<int>>& placed);

// The order `allocate_bdd_variables` declared (entry l: the variable at level l) when the
// live manager's variables have moved from it since (reordering, an imposed order), with that
// manager; an empty order and no manager when they have not moved or no order was declared.
struct moved_order {
  Cudd* manager = nullptr;
  std::vector<int> declared;
};
moved_order declared_order_if_moved();
