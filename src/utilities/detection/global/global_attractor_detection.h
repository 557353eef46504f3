#pragma once
// Attractor detection over the whole asynchronous network: reduce the forward closure of the
// initial states to a trap set holding all its attractors (trap_set_reduction.h), then search
// from one state of the remaining set to its first attractor, remove everything that search
// settled together with its backward-reachable states, repeat until nothing remains; then
// order, print and return the attractors.
#include <vector>

#include "dd/dd.h"
#include "utilities/detection/bottom_components/bottom_component_search.h"
#include "utilities/detection/detection_result.h"
#include "utilities/detection/reduction/trap_space_reduction.h"
#include "utilities/encoding/dynamics.h"
#include "utilities/report/attractor_report.h"

// Writes neither the tables nor the options: with option `selfloop` 1 the returned network has
// entry 1 of the relation without its self-loops, with its lines, which the run hands to the
// later analyses; option `reduceRT` narrows only the detector's own copy of the relation. The
// returned network searches without the iteration limits (end_iteration_limits; the run turns
// option `enableLimit` off itself); while the network had them, the backward search of
// strategy 2 (option `tarjanchoice`) stops at them. When the
// network has functions (network_functions.h) every image, search and walk goes through them
// and the relation is not read; only for options under which the detection does not read the
// relation itself (see below).
// The searches run under `policy` (search_options.h). Through the functions, the covered set
// is narrowed by the network's trap spaces within the bounds of `trap_spaces`
// (trap_space_reduction.h).
detection_result detect_attractor_asy_global(const BDD& initial_states, dynamics network,
                                             const search_policy& policy,
                                             const trap_space_budget& trap_spaces = trap_space_budget());

// The same searches over the forward closure of `states`, or over `states` themselves when the
// caller knows them `closed` under the network's moves (one pass of every move over a set of
// thousands of bits costs the square of them), reported in `style`, its time counted from
// `start`.
detection_result detect_attractor_asy_within(const BDD& states, bool closed, dynamics network,
                                             const search_policy& policy, const report_style& style,
                                             const clock_reading& start);

// Whether the options make the global detection read or change the relation itself
// (-selfloop, -reduceRT, -reverseRT).
bool global_detection_reads_relation();

// Restricts entry 1 of the relation of `moves` (and its lines with it) to moves between states
// of `remaining`; with option
// `reduceRT` 2 it then drops, pass after pass, the moves out of states that have no
// predecessor. Returns the remaining set: unchanged in mode 1, in mode 2 without the states
// whose moves were dropped (the states that still have a predecessor, and those without any
// move).
BDD reduce_RT(BDD remaining, const std::vector<BDD>* state_vars, const std::vector<BDD>* next_state_vars,
              const std::vector<BDD>* action_vars, transitions* moves, Cudd* manager, bool reorder);
