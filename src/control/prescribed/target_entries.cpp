// The entry points of the temporary target controls.
#include "control/prescribed/target_entries.h"

#include <optional>

#include "control/prescribed/control_entry.h"
#include "control/target/node_class_target_control.h"
#include "control/target/scc_class_target_control.h"
#include "utilities/common/options.h"

namespace {

// The request of the options for a target control: the target of "targetindex" with "allpairs"
// 0, every attractor in turn, each timed, with "allpairs" 1, none with any other value.
control_request target_request() {
  // The request is built for the temporary method with the second argument false and no
  // perturbation or attractor file. The pair choice is then overridden from "allpairs".
  control_request request =
      request_from_options(control_method::temporary, false, std::nullopt, std::nullopt);
  request.pairs.every = options["allpairs"] == 1;
  // Tracing "allpairs": with 0, `every` is false and the targets stay as request_from_options
  // built them. With 1, `every` is set. With any other value, such as 2, `every` stays false, and
  // when all_pairs() is then false an empty target set is emplaced.
  if (options["allpairs"] != 0 && !request.all_pairs()) request.pairs.targets.emplace();
  return request;
}

// The entry over the network of the relation and the protocols given, by blocks, with the request
// of the options.
control_entry target_entry(const BDD& initial, const attractor_list& attractors, std::vector<BDD>* v,
                           std::vector<BDD>* pv, std::vector<BDD>* protocols, Cudd* manager,
                           const transitions& moves) {
  // The protocols are folded into the relation by with_network_protocol before the dynamics are
  // built. The true selects the by-blocks scope, and no record is passed (nullptr).
  return control_entry(entry_dynamics(manager, *v, *pv, with_network_protocol(moves, protocols)), initial,
                       attractors, true, nullptr, target_request());
}

}  // namespace

void split_sccs_inputs(scc_classes* sccs, input_classes* inputs, node_name_map* nodes, BDD initial) {
  // The classes are computed once from `initial`, with the report level taken from "verbosity".
  const network_classes classes = reported_classes(initial, options["verbosity"]);
  // The SCC and input classes are appended after whatever the caller's vectors already hold, so a
  // second call on the same vectors adds the classes a second time.
  sccs->insert(sccs->end(), classes.sccs.begin(), classes.sccs.end());
  inputs->insert(inputs->end(), classes.inputs.begin(), classes.inputs.end());
  nodes->insert(classes.nodes.begin(), classes.nodes.end());
}

std::vector<control_alternative> temp_target_control_onepair(
    BDD target, BDD initial, std::vector<BDD>* v, std::vector<BDD>* pv, std::vector<BDD>* protocols,
    Cudd* manager, const transitions& moves, const scc_classes& sccs, const input_classes& inputs,
    const node_name_map& nodes) {
  // The single target is wrapped as a one-element attractor list. The classes from
  // split_sccs_inputs come in from the caller and go on to scc_class_target with it.
  control_entry entry = target_entry(initial, {target}, v, pv, protocols, manager, moves);
  return scc_class_target(entry.request, entry.scope, target, sccs, inputs, nodes);
}

void temp_target_control(BDD initial, attractor_list attractors, std::vector<BDD>* v, std::vector<BDD>* pv,
                         std::vector<BDD>* protocols, Cudd* manager, const transitions& moves) {
  control_entry entry = target_entry(initial, attractors, v, pv, protocols, manager, moves);
  // This run takes the whole attractor list and leaves the choice of targets to the request that
  // target_request built.
  scc_class_target_control(entry.request, entry.scope);
}

std::vector<control_alternative> compute_temporary_target_control(BDD region, BDD basin, BDD initial,
                                                                  std::vector<BDD>* v, std::vector<BDD>* pv,
                                                                  Cudd* manager, const transitions& moves,
                                                                  const node_set& free_input_nodes,
                                                                  const node_set& non_input_nodes,
                                                                  std::vector<BDD>* tried) {
  // No control_entry or request is built here. The dynamics come from the bare relation without
  // the protocol step, and `tried` is handed on as a pointer to node_class_controls.
  return node_class_controls(entry_dynamics(manager, *v, *pv, moves), region, basin, initial,
                             free_input_nodes, non_input_nodes, tried);
}

std::vector<control_alternative> temporary_target_control_onepair(BDD target, BDD initial,
                                                                  std::vector<BDD>* v, std::vector<BDD>* pv,
                                                                  std::vector<BDD>* protocols, Cudd* manager,
                                                                  const transitions& moves,
                                                                  const node_set& free_input_nodes,
                                                                  const node_set& non_input_nodes) {
  control_entry entry = target_entry(initial, {target}, v, pv, protocols, manager, moves);
  // The setup is the same as in temp_target_control_onepair, but it works by node classes: the
  // caller's free-input and non-input node sets take the place of the SCC classes.
  return node_class_target(entry.request, entry.scope, target, free_input_nodes, non_input_nodes);
}

void temporary_target_control(BDD initial, attractor_list attractors, std::vector<BDD>* v,
                              std::vector<BDD>* pv, std::vector<BDD>* protocols, Cudd* manager,
                              const transitions& moves) {
  control_entry entry = target_entry(initial, attractors, v, pv, protocols, manager, moves);
  // This is the node-class counterpart of temp_target_control, over every attractor that the
  // request selects.
  node_class_target_control(entry.request, entry.scope);
}
