// The entry points of the one-step instantaneous control.
#include "control/prescribed/instant_entries.h"

#include <optional>
#include <utility>

#include "control/one_step/instant_control.h"
#include "control/one_step/merged_instant_control.h"
#include "control/one_step/optimised_instant_control.h"
#include "control/prescribed/control_entry.h"

namespace {

using instant_run = void (*)(const control_request&, control_scope&);

// Runs `run`, an instantaneous control, over `network` for one pair or every pair, whatever the
// options say, with the record and the files given.
void run_instant(instant_run run, dynamics network, const BDD& initial, const attractor_list& attractors,
                 bool by_blocks, bool all_pairs, bdd_parameters* params = nullptr,
                 const std::optional<std::string>& perturbation_file = std::nullopt,
                 const std::optional<std::string>& attractor_file = std::nullopt) {
  // Instantaneous requests never carry a bound, whatever the bound option is set to.
  control_request request =
      request_from_options(control_method::instant, false, perturbation_file, attractor_file);
  // This overrides whatever the options chose for all pairs, so each entry point fixes one pair or
  // every pair itself.
  request.pairs.every = all_pairs;
  // The entry lives until `run` returns. The request and scope handed to `run` are its members, so
  // they stay valid throughout.
  control_entry entry(std::move(network), initial, attractors, by_blocks, params, std::move(request));
  run(entry.request, entry.scope);
}

// The network's dynamics of the vectors given, with the network agent's protocol (entry 1 of
// `protocols`).
dynamics protocol_dynamics(Cudd* manager, const std::vector<BDD>* v, const std::vector<BDD>* pv,
                           const transitions& moves, const std::vector<BDD>* protocols) {
  // This builds the same dynamics as entry_dynamics, but with the network agent's protocol added
  // to the moves.
  return entry_dynamics(manager, *v, *pv, with_network_protocol(moves, protocols));
}

}  // namespace

void instant_stc_global(BDD initial_states, std::vector<BDD>* v, std::vector<BDD>* pv, Cudd* manager,
                        attractor_list attractors, const transitions& moves) {
  // This is the global search for one pair. There is no protocol, and no record or files are
  // given, so `params` is null.
  run_instant(instant_control, entry_dynamics(manager, *v, *pv, moves), initial_states, attractors, false,
              false);
}

void instant_stc_decomp(BDD initial_states, std::vector<BDD>* v, std::vector<BDD>* pv,
                        std::vector<BDD>* protocols, Cudd* manager, attractor_list attractors,
                        const transitions& moves, bdd_parameters* params, std::string perturbation_file) {
  // By blocks with the protocol, for one pair. The record and the perturbation file are passed,
  // but no attractor file.
  run_instant(instant_control, protocol_dynamics(manager, v, pv, moves, protocols), initial_states,
              attractors, true, false, params, perturbation_file);
}

void instant_stc_global_allpairs(BDD initial_states, std::vector<BDD>* v, std::vector<BDD>* pv, Cudd* manager,
                                 attractor_list attractors, const transitions& moves) {
  // This is the global, all-pairs variant of instant_stc_global.
  run_instant(instant_control, entry_dynamics(manager, *v, *pv, moves), initial_states, attractors, false,
              true);
}

void instant_stc_decomp_allpairs(BDD initial_states, std::vector<BDD>* v, std::vector<BDD>* pv,
                                 std::vector<BDD>* protocols, Cudd* manager, attractor_list attractors,
                                 const transitions& moves, bdd_parameters* params,
                                 std::string perturbation_file, std::string attractor_file) {
  // This is the by-blocks, all-pairs variant, and the only instantaneous entry here that passes
  // both files.
  run_instant(instant_control, protocol_dynamics(manager, v, pv, moves, protocols), initial_states,
              attractors, true, true, params, perturbation_file, attractor_file);
}

void instant_stc_opt_decomp(BDD initial_states, std::vector<BDD>* v, std::vector<BDD>* pv,
                            std::vector<BDD>* protocols, Cudd* manager, attractor_list attractors,
                            const transitions& moves) {
  // The optimised search runs by blocks for one pair, with no record or files.
  run_instant(optimised_instant_control, protocol_dynamics(manager, v, pv, moves, protocols), initial_states,
              attractors, true, false);
}

void opt_STC_asy_decomp_repeat(BDD initial_states, std::vector<BDD>* v, std::vector<BDD>* pv,
                               std::vector<BDD>* protocols, Cudd* manager, attractor_list attractors,
                               const transitions& moves) {
  // The optimised search runs by blocks for every pair.
  run_instant(optimised_instant_control, protocol_dynamics(manager, v, pv, moves, protocols), initial_states,
              attractors, true, true);
}

void instant_stc_decomp_merge(BDD initial_states, std::vector<BDD>* v, std::vector<BDD>* pv,
                              std::vector<BDD>* protocols, Cudd* manager, attractor_list attractors,
                              const transitions& moves, std::vector<std::vector<int>>* groups) {
  // The merged variant bypasses run_instant. No request or control_entry is built, and the groups
  // go straight to the search.
  instant_control_merged(initial_states, protocol_dynamics(manager, v, pv, moves, protocols), attractors,
                         groups);
}

void optimal_source_target_control_merge(BDD initial_states, std::vector<BDD>* v, std::vector<BDD>* pv,
                                         std::vector<BDD>* protocols, Cudd* manager,
                                         attractor_list attractors, const transitions& moves,
                                         std::vector<std::vector<int>>* groups) {
  // Like instant_stc_decomp_merge, this bypasses run_instant and calls the seeded merged search
  // directly.
  seeded_instant_control_merged(initial_states, protocol_dynamics(manager, v, pv, moves, protocols),
                                attractors, groups);
}
