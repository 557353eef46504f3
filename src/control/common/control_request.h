#pragma once
// What a control is asked, in independent parts: its method, the pairs of attractors it runs,
// the bound on the perturbations, the attractors and perturbations it leaves out, and how much
// it prints.
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "control/common/undesired_perturbations.h"
#include "utilities/common/clock.h"

// The control methods: perturbations switched once, held until the network settles, or held for
// ever; in one step, or as a sequence of steps through intermediate attractors.
enum class control_method {
  instant,
  temporary,
  permanent,
  sequential_instant,
  sequential_temporary,
  sequential_permanent,
};

// An ordered pair of positions in the attractor list, counted from 0.
struct attractor_pair {
  int source = 0;
  int target = 0;
};

// The pairs a control runs: one pair, or every ordered pair of distinct attractors; `pair` is the
// one pair, or within a run of every pair the pair at hand. A control without a source (the
// target controls) runs for the pair's target, or for every pair each attractor in turn, unless
// it is given its target positions.
struct attractor_pairs {
  bool every = false;
  attractor_pair pair;
  std::optional<std::vector<int>> targets;
};

struct control_request {
  control_method method = control_method::instant;
  attractor_pairs pairs;
  std::optional<int> bound;  // the most perturbations (-maxpert), when the control takes one
  // The positions of the undesired attractors (-rmID) and the lists of the undesired perturbations
  // (-rmPert), when the control honours them.
  std::optional<std::vector<int>> undesired_attractors;
  std::optional<perturbation_lists> undesired_perturbations;
  int trace = 0;  // how much the control prints beside its results (the verbosity)
  // When the control's time started, when the run began to work for it before calling it (finding
  // what it reads of the reach ahead): that work counts in the control's time lines.
  std::optional<clock_reading> started;

  bool all_pairs() const { return pairs.every; }
  const attractor_pair& pair() const { return pairs.pair; }
  // The same request at `pair`: the pair at hand of a run of every pair, or its one pair.
  control_request for_pair(attractor_pair pair) const;
  // Whether the control is a sequence of steps.
  bool sequential() const;
  // When the time of the control's time lines starts: `started`, else now.
  clock_reading start() const { return started ? *started : read_clock(); }
  // The attractors among `count` whose reach the control reads: every one for all pairs and the
  // sequential controls, else the pair's target when it is one of them.
  std::vector<std::size_t> targets(std::size_t count) const;
  // Whether the control reads the strong basins of those targets (the temporary controls).
  bool reads_strong_basins() const;
  // The targets of a control without a source (the target controls), in turn: the positions
  // given, else every attractor among `count` for every pair, else the pair's target (which the
  // control checks).
  std::vector<int> target_positions(std::size_t count) const;
};

// The request of the options "allpairs", "sourceindex", "targetindex", "maxpert" (given only to
// a `bounded` control) and "verbosity" for `method`, with the positions of `attractor_file` when
// option "undesiredAttractorID" is 1 and the lists of `perturbation_file` when "undesiredPert" is
// 1, each given only by the controls that read it (a bad file ends the run, as
// extract_undesired_attractor and read_perturbation_file say).
control_request request_from_options(control_method method, bool bounded,
                                     const std::optional<std::string>& perturbation_file,
                                     const std::optional<std::string>& attractor_file);
