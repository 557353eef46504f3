#pragma once
// The variables of one run: the manager, each state bit with its next-state twin, the action
// bits and, for controls that hold nodes, each state bit's hold variable; made once, shared by
// every dynamics of the run and never changed.
#include <memory>
#include <vector>

#include "dd/dd.h"
#include "utilities/decomposition/block_variables.h"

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

// `space` as the one value every dynamics over these variables shares: the run's record makes its
// own once, with every variable its moves read (`complete`); an entry point that takes its
// variables one by one makes one over them.
std::shared_ptr<const variable_space> shared_space(variable_space space);
