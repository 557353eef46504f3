#pragma once
// What an attractor detection gives the analyses that follow it in the run.
#include <optional>

#include "utilities/detection/reduction/closure_reduction.h"
#include "utilities/encoding/dynamics.h"
#include "utilities/report/attractor_order.h"

struct detection_result {
  attractor_list attractors;  // in the order of the report, which numbers them
  // The network's dynamics as the later analyses take it: with option `selfloop` 1 the global
  // detection removes the self-loops of entry 1; otherwise the dynamics it was given.
  dynamics network;
  // The initial states' forward closure reduced to a trap set, when the detection made one.
  std::optional<reduced_closure> reduced;
};
