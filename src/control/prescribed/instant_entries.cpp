// The entry points of the one-step instantaneous control.
#include "control/prescribed/instant_entries.h"

#include <optional>
#include <utility>

#include "control/one_step/instant_control.h"
#include "control/prescribed/control_entry.h"

namespace {

// Runs the instantaneous control over `network` for one pair or every pair, whatever the options
// say, with the files given.
void run_instant(dynamics network, const BDD& initial, const attractor_list& attractors, bool by_blocks,
                 bdd_parameters* params, bool all_pairs, const std::optional<std::string>& perturbation_file,
                 const std::optional<std::string>& attractor_file) {
  control_request request =
      request_from_options(control_method::instant, false, perturbation_file, attractor_file);
  request.pairs.every = all_pairs;
  control_entry entry(std::move(network), initial, attractors, by_blocks, params, std::move(request));
  instant_control(entry.request, entry.scope);
}

}  // namespace

void instant_stc_global(BDD initial_states, std::vector<BDD>* v, std::vector<BDD>* pv, Cudd* manager,
                        attractor_list attractors, const transitions& moves) {
  run_instant(entry_dynamics(manager, *v, *pv, moves), initial_states, attractors, false, nullptr, false,
              std::nullopt, std::nullopt);
}

void instant_stc_decomp(BDD initial_states, std::vector<BDD>* v, std::vector<BDD>* pv,
                        std::vector<BDD>* protocols, Cudd* manager, attractor_list attractors,
                        const transitions& moves, bdd_parameters* params, std::string perturbation_file) {
  run_instant(entry_dynamics(manager, *v, *pv, with_network_protocol(moves, protocols)), initial_states,
              attractors, true, params, false, perturbation_file, std::nullopt);
}

void instant_stc_global_allpairs(BDD initial_states, std::vector<BDD>* v, std::vector<BDD>* pv, Cudd* manager,
                                 attractor_list attractors, const transitions& moves) {
  run_instant(entry_dynamics(manager, *v, *pv, moves), initial_states, attractors, false, nullptr, true,
              std::nullopt, std::nullopt);
}

void instant_stc_decomp_allpairs(BDD initial_states, std::vector<BDD>* v, std::vector<BDD>* pv,
                                 std::vector<BDD>* protocols, Cudd* manager, attractor_list attractors,
                                 const transitions& moves, bdd_parameters* params,
                                 std::string perturbation_file, std::string attractor_file) {
  run_instant(entry_dynamics(manager, *v, *pv, with_network_protocol(moves, protocols)), initial_states,
              attractors, true, params, true, perturbation_file, attractor_file);
}
