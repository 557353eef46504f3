// Run phase: attractor detection, basins, the control method and the end of the run.
#include "utilities/run/run_phases.h"

#include <algorithm>
#include <iostream>
#include <optional>
#include <string>

#include "control/one_step/instant_control.h"
#include "control/one_step/permanent_control.h"
#include "control/sequential/sequential_control.h"
#include "control/basins/attractor_basins.h"
#include "control/basins/attractor_reach.h"
#include "control/basins/control_scope.h"
#include "control/one_step/temporary_control.h"
#include "control/common/undesired_attractors.h"
#include "control/common/undesired_perturbations.h"
#include "utilities/common/bdd_parameters.h"
#include "utilities/detection/blocks/decomposition_attractor_detection.h"
#include "utilities/detection/detection_result.h"
#include "utilities/detection/reduction/initial_reach.h"
#include "utilities/detection/reduction/trap_space_reduction.h"
#include "utilities/detection/search/move_search.h"
#include "utilities/decomposition/decomposition.h"
#include "utilities/decomposition/decomposition_queries.h"
#include "utilities/decomposition/decomposition_setup.h"
#include "utilities/decomposition/decomposition_tables.h"
#include "utilities/detection/global/global_attractor_detection.h"
#include "utilities/detection/blocks/merged_block_attractor_detection.h"
#include "utilities/detection/bottom_components/search_options.h"
#include "utilities/model/globals.h"
#include "utilities/common/options.h"
#include "utilities/common/stop.h"
#include "utilities/run/analysis_mode.h"
#include "utilities/run/control_selection.h"
#include "utilities/detection/synchronous/synchronous_detection.h"
#include "utilities/encoding/dynamics.h"
#include "utilities/encoding/hold_variables.h"

namespace {

// The part of the states, at most, that the trap spaces must leave for the global search to go
// over them instead of the blocks.
constexpr double trap_space_share = 1.0 / (1 << 16);

// The states the network's trap spaces (trap_space_reduction.h) leave within `from`, when they
// are a tiny share of it; none otherwise.
std::optional<BDD> few_trap_space_states(const BDD& from, const dynamics& network) {
  trap_space_budget narrow_enough;
  narrow_enough.children_share = trap_space_share;
  const std::optional<BDD> kept = reduce_by_first_trap_spaces(from, network, narrow_enough);
  const int bits = static_cast<int>(network.state_vars().size());
  if (!kept || kept->CountMinterm(bits) > trap_space_share * from.CountMinterm(bits)) return std::nullopt;
  return kept;
}

// Detection by blocks. The blocks search every state of each block from `from`: when those are
// the initial states themselves and the trap spaces leave a tiny share of them, the global
// search goes over that share instead, however few of the blocks' states matter; on a network
// of one block, the global search goes over the initial states, since the block's search would
// go over the same states without the reduction and the trap spaces the global search narrows
// them by. Either is reported as the blocks report. Under the options that make the global
// detection read the relation (and print what the blocks do not), the blocks always search.
detection_result detect_by_blocks(const BDD& initial, dynamics network, const search_policy& policy) {
  end_iteration_limits(&network);
  const clock_reading start = read_clock();
  // The blocks are searched as for all states unless the initial states are a closed cube:
  // searching from the projections of other sets would cut each block's moves to them. The
  // attractors the initial states reach are kept at the end.
  const BDD from = block_search_states(network, initial);
  if (!global_detection_reads_relation()) {
    report_style as_blocks;
    as_blocks.time_suffix = " seconds";
    if (initial == from)
      if (const std::optional<BDD> few = few_trap_space_states(from, network))
        return detect_attractor_asy_within(*few, true, network, policy, as_blocks, start);
    if (network_blocks::scc_count() == 1)
      return detect_attractor_asy_within(initial, false, network, policy, as_blocks, start);
  }
  return detect_attractor_asy(initial, from, std::move(network), policy, start);
}

// The attractors of the mode's detector, with what it leaves to the later analyses.
detection_result detect(const analysis_mode& mode, dynamics network, bdd_parameters* params,
                        const BDD& initial) {
  // The searches' policy, from the options, for the asynchronous detectors.
  const search_policy policy = search_policy_from_options();
  // An asynchronous detector keeps the iteration limits at most for its own first search: they
  // are off for the rest of the run.
  if (mode.detection != detection_mode::synchronous) options["enableLimit"] = 0;
  switch (mode.detection) {
    case detection_mode::global:
      return detect_attractor_asy_global(initial, std::move(network), policy);
    case detection_mode::blocks:
      return detect_by_blocks(initial, std::move(network), policy);
    case detection_mode::merged_blocks:
      return detect_attractor_asy_merge(initial, std::move(network), policy);
    case detection_mode::synchronous:
      return synchronous_attractors(initial, std::move(network), *params->transition_parts,
                                    *params->protocols);
    case detection_mode::none:
      break;
  }
  refuse_undetected_mode();  // start-up refuses it already
}

// The decomposition tables brought in line with the blocks a detection searched: their relations
// narrowed and their order adopted as it searched them (network_blocks::as_searched), and the
// relation each SCC block was last searched under (`vRTsccs`, which no analysis reads back). The
// record keeps those blocks for the analyses that follow.
void adopt_searched_blocks(const detection_result& detected, bdd_parameters* params) {
  const std::shared_ptr<const network_blocks>& searched = detected.network.blocks;
  if (!searched || searched == params->blocks) return;
  if (searched->narrowed_to())
    project_in_st_2_scc(*searched->narrowed_to(), params->state_vars, params->manager);
  if (searched->reordered()) {
    delete top_order;
    top_order = newTopOrder;
    newTopOrder = nullptr;  // the decomposition tables own it now
  }
  if (!detected.realised_relations.empty()) *vRTsccs = detected.realised_relations;
  params->blocks = searched;
}

// The strong basin of every attractor detection found, printed; the basins are not used further.
// Only the global and the block-wise detection reach here: start-up refuses basins in any
// other mode.
void compute_basins(const analysis_mode& mode, attractor_reach& reach) {
  if (mode.detection == detection_mode::global)
    strong_basins_global(reach);
  else
    strong_basins_by_blocks(reach);
}

// The run of each control method: every family answers the same call.
struct method_run {
  control_method method;
  void (*run)(const control_request&, control_scope&);
};
const method_run method_runs[] = {
    {control_method::instant, instant_control},
    {control_method::temporary, temporary_control},
    {control_method::permanent, permanent_control},
    {control_method::sequential_instant, sequential_control},
    {control_method::sequential_temporary, sequential_control},
    {control_method::sequential_permanent, sequential_control},
};

// Runs the control the options select (asynchronous runs only), between the attractors of
// `reach`, which the controls read as they need, searched as the detection mode searches them.
void run_control(const analysis_mode& mode, attractor_reach& reach, bdd_parameters* p) {
  std::optional<control_request> request = selected_request(mode);
  if (!request) return;
  // The hold variables go by their bits before any family of controls is built over them: left
  // below every variable, a family's diagram grows with every bit between a node and its hold
  // variable, and without reordering (-dao 1) nothing moves them. They then lie inside the groups
  // of variables that reordering keeps together: what the control reads of the reach (the reach of
  // its targets and, for the temporary controls, their strong basins) is found before.
  if (control_holds_nodes(mode)) {
    request->started = read_clock();
    reach.find_planned();
    place_hold_variables(reach.network().manager(), reach.network().space->hold,
                         reach.network().state_vars());
  }
  control_scope scope{reach, mode.detection == detection_mode::blocks, p,
                      mode.detection == detection_mode::merged_blocks};
  for (const method_run& entry : method_runs)
    if (entry.method == request->method) return entry.run(*request, scope);
}

// Whether the run prints the strong basin of every attractor.
bool basins_asked() {
  return options["basin"] == 1 || options["control"] == ITC || options["control"] == IFC;
}

// What the run reads of the reach of its `count` attractors: with the basins, the reach and the
// strong basin of every attractor; for the control, the reach of its targets, their strong basins
// when it reads them ahead, and whether the order stays once these are found (a control that
// holds nodes).
reach_plan run_plan(const analysis_mode& mode, size_t count) {
  reach_plan plan;
  if (basins_asked()) {
    for (size_t k = 0; k < count; ++k) plan.targets.push_back(k);
    plan.basins = true;
  }
  const std::optional<control_request> request = planned_request(mode);
  if (!request) return plan;
  for (size_t k : request->targets(count))
    if (std::find(plan.targets.begin(), plan.targets.end(), k) == plan.targets.end())
      plan.targets.push_back(k);
  plan.basins = plan.basins || request->reads_strong_basins();
  plan.keep_order = control_holds_nodes(mode);
  return plan;
}

// Ends the run with a checker's message, when it found a problem.
void stop_on_problem(const std::string& problem) {
  if (!problem.empty()) stop_with_message(problem);
}

// The files of undesired attractors and perturbations, read before any analysis: a file that
// cannot be read or names what does not exist stops the run.
void check_exclusion_files() {
  if (options["undesiredAttractorID"] == 1)
    stop_on_problem(check_undesired_attractor_file(undesiredAttractorID_file, -1));
  if (options["undesiredPert"] == 1)
    stop_on_problem(check_undesired_perturbation_file(undesiredPerturbations_file));
}

// The undesired attractors, once the attractors are known, before any control output.
void check_attractor_numbers(const attractor_list& attractors) {
  if (options["undesiredAttractorID"] == 1)
    stop_on_problem(
        check_undesired_attractor_file(undesiredAttractorID_file, static_cast<int>(attractors.size())));
}

}  // namespace

int run_analyses(bdd_parameters* params, const analysis_mode& mode, BDD initial_states,
                 const clock_reading& run_start) {
  params->reachable_states = new BDD(initial_states);
  if (options["optimization"] == 1) {
    if (options["verbosity"] > 0) std::cout << "Forcing BDD reordering..." << std::endl;
    params->manager->ReduceHeap(REORDERING, 10);
  }
  check_exclusion_files();
  detection_result detected{{}, network_dynamics(*params), std::nullopt};
  if (options["control"] != GSI) {
    detected = detect(mode, std::move(detected.network), params, initial_states);
    adopt_searched_blocks(detected, params);
    check_attractor_numbers(detected.attractors);
  }
  // The reach of the attractors, which the basins and the controls read: each part of it is
  // searched when first asked for.
  attractor_reach reach(detected.network, initial_states, detected.attractors, detected.reduced,
                        run_plan(mode, detected.attractors.size()));
  if (basins_asked()) compute_basins(mode, reach);
  if (mode.asynchronous) run_control(mode, reach, params);
  clear_node_sccs();
  if (options["verbosity"] > 0)
    std::cout << "execution time = " << seconds_since(run_start)
              << "\nmemory in use: " << params->manager->ReadMemoryInUse() << std::endl;
  return 0;
}
