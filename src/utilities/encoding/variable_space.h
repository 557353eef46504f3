#pragma once
// The variables of one run: the manager, each state bit with its next-state twin, the action
// bits and, for controls that hold nodes, each state bit's hold variable; made once, shared by
// every dynamics of the run and never changed.
#include <memory>
#include <vector>

#include "dd/dd.h"
#include "utilities/decomposition/block_variables.h"

struct bdd_parameters;

struct variable_space {
  Cudd* manager = nullptr;
  std::vector<BDD> state;       // current values, one per state bit, in bit order
  std::vector<BDD> next_state;  // their next-value twins, entry by entry
  std::vector<BDD> actions;     // parameters that moves read and never change
  // Whether each state bit is held, entry by entry (hold_variables.h): declared, before any
  // diagram, only by runs whose control holds nodes; empty otherwise.
  std::vector<BDD> hold;
  // Whether every variable the run's moves read is declared here: so for the run's space, made
  // from the record that encoded the moves; a space of its own over vectors given one by one
  // may leave the actions out.
  bool complete = false;

  // The frame of the bits of `nodes` (block_variables.h).
  state_space frame_of(const node_set& nodes) const { return space_of(nodes, state, next_state); }
};

// The variables of the run's record, once the run has made them all.
std::shared_ptr<const variable_space> variable_space_of(const bdd_parameters& record);

// A space of its own over the vectors given: for the entry points that take their variables
// one by one.
std::shared_ptr<const variable_space> variable_space_over(Cudd* manager, const std::vector<BDD>& state,
                                                          const std::vector<BDD>& next_state,
                                                          const std::vector<BDD>& actions,
                                                          const std::vector<BDD>& hold = {});
