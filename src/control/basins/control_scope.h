#pragma once
// What a control searches: the reach of the run's attractors, whose network and restriction (the
// initial states) its searches take, and how it takes the strong basins: block by block over the
// plain blocks (strong_basin_by_blocks), over the merged blocks, or over the whole network.
#include "control/basins/attractor_reach.h"
#include "dd/dd.h"
#include "utilities/encoding/dynamics.h"

struct bdd_parameters;

struct control_scope {
  attractor_reach& reach;
  bool by_blocks = false;
  // The run's record, which the searches that read the variables one by one take (the "-rmPert"
  // constraint, the steps of a sequence).
  bdd_parameters* record = nullptr;
  bool merged_blocks = false;  // over the merged blocks (merge_groups), the instantaneous control only

  const dynamics& network() const { return reach.network(); }
  const BDD& restriction() const { return reach.restriction(); }
};
