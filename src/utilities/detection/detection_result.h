#pragma once
// What an attractor detection gives the analyses that follow it in the run.
#include <optional>
#include <vector>

#include "utilities/detection/reduction/closure_reduction.h"
#include "utilities/encoding/dynamics.h"
#include "utilities/report/attractor_order.h"

struct detection_result {
  attractor_list attractors;  // in the order of the report, which numbers them
  // The network's dynamics as the later analyses take it: with option `selfloop` 1 the global
  // detection removes the self-loops of entry 1; a block-wise detection gives it the blocks as
  // it searched them (network_blocks::as_searched); otherwise the dynamics it was given.
  dynamics network;
  // The initial states' forward closure reduced to a trap set, when the detection made one.
  std::optional<reduced_closure> reduced = std::nullopt;
  // Block by block: the relation each SCC block was last searched under, which the run records
  // in the tables (`vRTsccs`); empty for the other detections.
  std::vector<BDD> realised_relations = {};
};
