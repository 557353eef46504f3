#pragma once
// What a control is asked: its operation, one pair of attractors or every pair, the bound on the
// perturbations, the attractors and perturbations it leaves out, and how much it prints.
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "control/common/undesired_perturbations.h"
#include "utilities/common/clock.h"

// The control operations of an asynchronous run, one per method and way of searching.
enum class control_operation {
  none,  // no control runs (no -control, or GSI, ITC, IFC, TTC, or a mode without one)
  instant_global,
  instant_global_all_pairs,
  instant_blocks,
  instant_blocks_all_pairs,
  instant_merged,
  temporary_global,
  temporary_blocks,
  temporary_bounded,
  permanent_global,
  permanent_blocks,
  permanent_bounded,
  sequential_instant,
  sequential_temporary,
  sequential_permanent,
  refused_instant,  // -control OI with options no variant takes: "ERROR."
  refused_by_mode,  // a method that needs the plain blocks, in a run without them
};

// An ordered pair of positions in the attractor list, counted from 0.
struct attractor_pair {
  int source = 0;
  int target = 0;
};

struct control_request {
  control_operation operation = control_operation::none;
  bool all_pairs = false;  // every ordered pair of distinct attractors, else `pair`
  attractor_pair pair;
  int bound = 0;  // the most perturbations (-maxpert); 0 when none is given
  // The file of undesired attractors (-rmID) and the lists of that of undesired perturbations
  // (-rmPert), when the control honours them.
  std::optional<std::string> undesired_attractors;
  std::optional<perturbation_lists> undesired_perturbations;
  int verbosity = 0;
  // When the control's time started, when the run began to work for it before calling it (finding
  // what it reads of the reach ahead): that work counts in the control's time lines.
  std::optional<clock_reading> started;

  // When the time of the control's time lines starts: `started`, else now.
  clock_reading start() const { return started ? *started : read_clock(); }
  // The attractors among `count` whose reach the control reads: every one for all pairs and the
  // sequential controls, else the pair's target when it is one of them.
  std::vector<std::size_t> targets(std::size_t count) const;
  // Whether the control reads the strong basins of those targets (the temporary controls).
  bool reads_strong_basins() const;
};

// The request of the options "allpairs", "sourceindex", "targetindex", "maxpert" and
// "verbosity" for `operation`, with `attractor_file` when option "undesiredAttractorID" is 1 and
// the lists of `perturbation_file` when "undesiredPert" is 1 (a bad file ends the run, as
// read_perturbation_file says), each given only by the controls that read it.
control_request request_from_options(control_operation operation,
                                     const std::optional<std::string>& perturbation_file,
                                     const std::optional<std::string>& attractor_file);
