// One-step temporary source-target control.
#include "control/one_step/temporary_control.h"

#include "control/basins/attractor_reach.h"
#include "control/one_step/one_step_control.h"
#include "utilities/common/bdd_parameters.h"
#include "utilities/encoding/variable_space.h"
#include "utilities/model/globals.h"

namespace {

const char* const global_banner = "====== ONE-STEP TEMPORARY SOURCE-TARGET CONTROL (GLOBAL) ======";
const char* const decomp_banner = "====== ONE-STEP TEMPORARY SOURCE-TARGET CONTROL (DECOMP) ======";
const char* const bounded_banner =
    "====== ONE-STEP TEMPORARY SOURCE-TARGET CONTROL (DECOMP) WITH LIMIT ======";

// The temporary test towards attractor `target`, its strong basin read off the run's reach.
control_test_maker temporary_test_among(int target) {
  return [target](const control_scope& scope, const BDD&) {
    const BDD basin = attractor_strong_basin(scope.reach, target, scope.by_blocks);
    return temporary_test_in_basin(scope, basin);
  };
}

}  // namespace

control_test temporary_test_in_basin(const control_scope& scope, const BDD& basin) {
  return [scope, basin](const std::vector<control_alternative>& level) {
    std::vector<char> valid(level.size(), 0);
    std::vector<size_t> held;
    std::vector<BDD> controls;
    const dynamics& network = scope.network();
    for (size_t k = 0; k < level.size(); ++k) {
      const auto& [cube, drivers] = level[k];
      if (!(cube & basin).IsZero()) {
        valid[k] = 1;
        continue;
      }
      const BDD switched = driver_values(network.manager(), cube, drivers, &network.state_vars());
      if ((basin & switched).IsZero()) continue;
      held.push_back(k);
      controls.push_back(switched);
    }
    decide_by_held_basins(scope, level, held, controls, basin, true, &valid);
    return valid;
  };
}

std::vector<control_alternative> temporary_pair(const control_scope& scope, attractor_pair pair,
                                                const control_request& request, bdd_parameters* params) {
  if (scope.by_blocks)
    print_pair_header(request.all_pairs, false, pair);
  else
    print_pair_header(!request.all_pairs, true, pair);
  const control_request* constraints = scope.by_blocks ? &request : nullptr;
  return search_pair(scope, pair, temporary_test_among(pair.target), params, constraints, 0);
}

void temporary_control(const control_scope& scope, const control_request& request, bdd_parameters* params) {
  auto search = [&](attractor_pair pair) { return temporary_pair(scope, pair, request, params); };
  drive_one_step_control(
      {scope.by_blocks ? decomp_banner : global_banner, search, nullptr, true, &scope.network().state_vars()},
      scope.reach, request);
}

void temporary_bounded_control(const control_scope& scope, const control_request& request) {
  drive_bounded_control(bounded_banner, "execution time for control", scope, request,
                        temporary_test_among(request.pair.target));
}

std::vector<control_alternative> temp_stc_global_onepair(BDD initial, std::vector<BDD>* v,
                                                         std::vector<BDD>* pv, Cudd* manager,
                                                         attractor_list attractors,
                                                         const transitions& relation,
                                                         bdd_parameters* params) {
  attractor_reach reach(entry_dynamics(manager, *v, *pv, relation, {}, params->space->hold), initial,
                        attractors);
  const control_scope scope{reach, false};
  const control_request request =
      request_from_options(control_operation::temporary_global, std::nullopt, std::nullopt);
  return temporary_pair(scope, request.pair, request, params);
}

std::vector<control_alternative> temp_stc_decomp_onepair(BDD initial, std::vector<BDD>* v,
                                                         std::vector<BDD>* pv, Cudd* manager,
                                                         attractor_list attractors,
                                                         const transitions& relation, bdd_parameters* params,
                                                         std::string perturbation_file) {
  attractor_reach reach(entry_dynamics(manager, *v, *pv, relation, {}, params->space->hold), initial,
                        attractors);
  const control_scope scope{reach, true};
  const control_request request =
      request_from_options(control_operation::temporary_blocks, perturbation_file, std::nullopt);
  return temporary_pair(scope, request.pair, request, params);
}

void temporary_stc_global(BDD initial, std::vector<BDD>* v, std::vector<BDD>* pv, Cudd* manager,
                          attractor_list attractors, const transitions& relation, bdd_parameters* params,
                          std::string undesired_attractor_file) {
  attractor_reach reach(entry_dynamics(manager, *v, *pv, relation, {}, params->space->hold), initial,
                        attractors);
  const control_scope scope{reach, false};
  temporary_control(
      scope,
      request_from_options(control_operation::temporary_global, std::nullopt, undesired_attractor_file),
      params);
}

void temporary_stc_decomp(BDD initial, std::vector<BDD>* v, std::vector<BDD>* pv, Cudd* manager,
                          attractor_list attractors, const transitions& relation, bdd_parameters* params,
                          std::string perturbation_file, std::string undesired_attractor_file) {
  attractor_reach reach(entry_dynamics(manager, *v, *pv, relation, {}, params->space->hold), initial,
                        attractors);
  const control_scope scope{reach, true};
  temporary_control(
      scope,
      request_from_options(control_operation::temporary_blocks, perturbation_file, undesired_attractor_file),
      params);
}

void temp_stc_decomp_with_limit(BDD initial, std::vector<BDD>* v, std::vector<BDD>* pv, Cudd* manager,
                                attractor_list attractors, const transitions& relation) {
  attractor_reach reach(entry_dynamics(manager, *v, *pv, relation, {}, parameters->space->hold), initial,
                        attractors);
  const control_scope scope{reach, true};
  temporary_bounded_control(
      scope, request_from_options(control_operation::temporary_bounded, std::nullopt, std::nullopt));
}
