// The entry points of the sequential control.
#include "control/prescribed/sequential_entries.h"

#include <optional>

#include "control/prescribed/control_entry.h"
#include "control/sequential/counter_sequences.h"
#include "utilities/common/bdd_parameters.h"
#include "utilities/common/options.h"

namespace {

// The entry of `method` over the record's network, by blocks, with the request of the options.
control_entry sequential_entry(control_method method, const attractor_list& attractors,
                               bdd_parameters* params, const std::string& perturbation_file,
                               const std::optional<std::string>& attractor_file) {
  // Unlike the one-step entries, the dynamics are built from the record and the initial states
  // come from params->initial_states. params and that pointer are therefore dereferenced and must
  // not be null. Both true arguments select the by-blocks mode.
  return control_entry(network_dynamics(*params), *params->initial_states, attractors, true, params,
                       request_from_options(method, true, perturbation_file, attractor_file));
}

void run_sequential(control_method method, const attractor_list& attractors, bdd_parameters* params,
                    const std::string& perturbation_file, const std::string& attractor_file) {
  control_entry entry = sequential_entry(method, attractors, params, perturbation_file, attractor_file);
  // sequential_control takes the request before the scope, and its result is not kept here.
  sequential_control(entry.request, entry.scope);
}

seq_pair_result run_sequential_pair(control_method method, const attractor_list& attractors,
                                    bdd_parameters* params, const std::string& perturbation_file,
                                    const std::vector<int>& allowed) {
  // The pair search passes std::nullopt for the attractor file. `allowed` goes straight to
  // sequential_pair, and the ascending order that the header asks for is not checked here.
  control_entry entry = sequential_entry(method, attractors, params, perturbation_file, std::nullopt);
  return sequential_pair(entry.request, entry.scope, allowed);
}

}  // namespace

// The three whole-run entries differ only in the control_method they pass. The undesired-attractor
// file arrives as a string and is forwarded as the optional attractor file of the request.
void sequential_instantaneous_control(attractor_list attractors, bdd_parameters* params,
                                      std::string perturbation_file, std::string undesired_attractor_file) {
  run_sequential(control_method::sequential_instant, attractors, params, perturbation_file,
                 undesired_attractor_file);
}

void sequential_temporary_control(attractor_list attractors, bdd_parameters* params,
                                  std::string perturbation_file, std::string undesired_attractor_file) {
  run_sequential(control_method::sequential_temporary, attractors, params, perturbation_file,
                 undesired_attractor_file);
}

void sequential_permanent_control(attractor_list attractors, bdd_parameters* params,
                                  std::string perturbation_file, std::string undesired_attractor_file) {
  run_sequential(control_method::sequential_permanent, attractors, params, perturbation_file,
                 undesired_attractor_file);
}

// The three pair entries also differ only in their method. Each one returns sequential_pair's
// seq_pair_result unchanged.
seq_pair_result sequential_instantaneous_control_onepair(attractor_list attractors, bdd_parameters* params,
                                                         std::string perturbation_file,
                                                         std::vector<int> allowed) {
  return run_sequential_pair(control_method::sequential_instant, attractors, params, perturbation_file,
                             allowed);
}

seq_pair_result sequential_temporary_control_onepair(attractor_list attractors, bdd_parameters* params,
                                                     std::string perturbation_file,
                                                     std::vector<int> allowed) {
  return run_sequential_pair(control_method::sequential_temporary, attractors, params, perturbation_file,
                             allowed);
}

seq_pair_result sequential_permanent_control_onepair(attractor_list attractors, bdd_parameters* params,
                                                     std::string perturbation_file,
                                                     std::vector<int> allowed) {
  return run_sequential_pair(control_method::sequential_permanent, attractors, params, perturbation_file,
                             allowed);
}

// Unlike the entries above, this one builds no control_entry, and v and pv are dropped unread.
// counter_sequences gets the source states, the relation parts and the record, and the options
// "pertCounter" and "path" are read at call time.
void seq_instant_general(BDD source, std::vector<BDD>*, std::vector<BDD>*, Cudd* manager,
                         const transitions& transition_parts, bdd_parameters* params) {
  counter_sequences(source, manager, transition_parts, params, options["pertCounter"], options["path"]);
}
