#pragma once
// How the searches over a dynamics treat what they are given and what they print: read from the
// options once, when the run builds the network's dynamics, and carried by every dynamics.

// The order in which a saturated search applies the moves. By default it goes back to the
// lowest move after each one that adds states.
struct saturation_order {
  // Apply every move in turn, round after round, instead: the same fixpoint, reached in fewer
  // steps when the sets are families over parameters (hold_variables.h) whose members progress
  // at different moves.
  bool chained = false;
  // When not negative, run both ways side by side once the restarting way has done this much
  // work alone (nodes made and node tuples tested), each way given its turn while it has done
  // less work than the other, and the first to end gives the fixpoint. Which way is fast
  // depends on the sets: from one state, going back to the lowest move keeps the sets small;
  // from a large set over a wide space, rounds of every move may reach the fixpoint in a few
  // steps where the other way builds sets of tens of thousands of nodes. Searches that end
  // within the head start pay nothing for the race. Overrides `chained`.
  long raced_after = -1;
};

struct search_settings {
  // Option `split` 1: an excluded set given to an image or a search leaves its first image.
  bool split = false;
  // Option `verbosity`: the lines the searches print as they run (search_trace.h).
  int verbosity = 0;
  // Option `parallel` at least 1: the lines of the forward closure name their thread.
  bool threaded = false;
  // Option `quiet` 0: the forward closure prints the seconds it took.
  bool timed = true;
  // Option `newpred` other than 1: the detectors' backward searches take the older loop, which
  // quantifies each pre-image before restricting it.
  bool older_loop = false;
  // Option `experiment`: the loop of the layered forward closure (reachable_states.h).
  int closure_loop = 2;
  // Option `enableLimit` 1: the iteration limits (-iterlimit, -timelimit) stop the searches that
  // follow them; every asynchronous detection turns them off for the rest of the run.
  bool limits = false;
  // Options -iterlimit and -timelimit: the iterations after the first layer a limited search
  // runs (0: no bound), and the seconds one iteration may take before the search stops (0: no
  // bound), which are also those after which a search splits its frontier when it can.
  int iteration_count = 0;
  int iteration_seconds = 5;
  // How its saturated searches order the moves: set by the analyses that know their sets.
  saturation_order saturation;
};

// The settings the options give now.
search_settings search_settings_from_options();
