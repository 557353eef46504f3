// One-step temporary source-target control.
#include "control/one_step/temporary_control.h"

#include "control/basins/attractor_reach.h"
#include "control/basins/held_basin.h"
#include "control/one_step/one_step_control.h"
#include "utilities/common/bdd_parameters.h"
#include "utilities/encoding/variable_space.h"
#include "utilities/detection/search/strong_basin.h"
#include "utilities/model/globals.h"

namespace {

const char* const global_banner = "====== ONE-STEP TEMPORARY SOURCE-TARGET CONTROL (GLOBAL) ======";
const char* const decomp_banner = "====== ONE-STEP TEMPORARY SOURCE-TARGET CONTROL (DECOMP) ======";
const char* const bounded_banner =
    "====== ONE-STEP TEMPORARY SOURCE-TARGET CONTROL (DECOMP) WITH LIMIT ======";

BDD target_basin(const one_step_setting& s, const BDD& target) {
  if (s.by_blocks) return strong_basin_by_blocks(s.network, target, s.initial);
  return strong_basin(s.network, target, s.initial);
}

// The temporary test towards attractor `target`, its strong basin read off the run's reach.
control_test_maker temporary_test_among(attractor_reach& reach, int target) {
  return [&reach, target](const one_step_setting& setting, const BDD&) {
    const BDD basin = attractor_strong_basin(reach, target, setting.by_blocks);
    return temporary_test_in_basin(setting, basin);
  };
}

}  // namespace

control_test temporary_test(const one_step_setting& setting, const BDD& target) {
  return temporary_test_in_basin(setting, target_basin(setting, target));
}

control_test temporary_test_in_basin(const one_step_setting& setting, const BDD& basin) {
  return [setting, basin](const std::vector<control_alternative>& level) {
    std::vector<char> valid(level.size(), 0);
    std::vector<size_t> held;
    std::vector<BDD> controls;
    const dynamics& network = setting.network;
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
    decide_by_held_basins(setting, level, held, controls, basin, true, &valid);
    return valid;
  };
}

std::vector<control_alternative> temporary_pair(const one_step_setting& setting, attractor_reach& reach,
                                                attractor_pair pair, const control_request& request,
                                                bdd_parameters* params) {
  if (setting.by_blocks)
    print_pair_header(request.all_pairs, false, pair);
  else
    print_pair_header(!request.all_pairs, true, pair);
  const std::optional<std::string>* perturbation_file =
      setting.by_blocks ? &request.undesired_perturbations : nullptr;
  return search_pair(setting, reach, pair, temporary_test_among(reach, pair.target), params,
                     perturbation_file, 0);
}

void temporary_control(const one_step_setting& setting, attractor_reach& reach,
                       const control_request& request, bdd_parameters* params) {
  auto search = [&](attractor_pair pair) { return temporary_pair(setting, reach, pair, request, params); };
  drive_one_step_control({setting.by_blocks ? decomp_banner : global_banner, search, nullptr, true,
                          &setting.network.state_vars()},
                         reach, request);
}

void temporary_bounded_control(const one_step_setting& setting, attractor_reach& reach,
                               const control_request& request) {
  drive_bounded_control(bounded_banner, "execution time for control", setting, reach, request,
                        temporary_test_among(reach, request.pair.target));
}

std::vector<control_alternative> temp_stc_global_onepair(BDD initial, std::vector<BDD>* v,
                                                         std::vector<BDD>* pv, Cudd* manager,
                                                         attractor_list attractors,
                                                         const transitions& relation,
                                                         bdd_parameters* params) {
  const one_step_setting setting{initial, entry_dynamics(manager, *v, *pv, relation, {}, params->space->hold),
                                 false};
  attractor_reach reach(setting.network, initial, attractors);
  const control_request request =
      request_from_options(control_operation::temporary_global, std::nullopt, std::nullopt);
  return temporary_pair(setting, reach, request.pair, request, params);
}

std::vector<control_alternative> temp_stc_decomp_onepair(BDD initial, std::vector<BDD>* v,
                                                         std::vector<BDD>* pv, Cudd* manager,
                                                         attractor_list attractors,
                                                         const transitions& relation, bdd_parameters* params,
                                                         std::string perturbation_file) {
  const one_step_setting setting{initial, entry_dynamics(manager, *v, *pv, relation, {}, params->space->hold),
                                 true};
  attractor_reach reach(setting.network, initial, attractors);
  const control_request request =
      request_from_options(control_operation::temporary_blocks, perturbation_file, std::nullopt);
  return temporary_pair(setting, reach, request.pair, request, params);
}

void temporary_stc_global(BDD initial, std::vector<BDD>* v, std::vector<BDD>* pv, Cudd* manager,
                          attractor_list attractors, const transitions& relation, bdd_parameters* params,
                          std::string undesired_attractor_file) {
  const one_step_setting setting{initial, entry_dynamics(manager, *v, *pv, relation, {}, params->space->hold),
                                 false};
  attractor_reach reach(setting.network, initial, attractors);
  temporary_control(
      setting, reach,
      request_from_options(control_operation::temporary_global, std::nullopt, undesired_attractor_file),
      params);
}

void temporary_stc_decomp(BDD initial, std::vector<BDD>* v, std::vector<BDD>* pv, Cudd* manager,
                          attractor_list attractors, const transitions& relation, bdd_parameters* params,
                          std::string perturbation_file, std::string undesired_attractor_file) {
  const one_step_setting setting{initial, entry_dynamics(manager, *v, *pv, relation, {}, params->space->hold),
                                 true};
  attractor_reach reach(setting.network, initial, attractors);
  temporary_control(
      setting, reach,
      request_from_options(control_operation::temporary_blocks, perturbation_file, undesired_attractor_file),
      params);
}

void temp_stc_decomp_with_limit(BDD initial, std::vector<BDD>* v, std::vector<BDD>* pv, Cudd* manager,
                                attractor_list attractors, const transitions& relation) {
  const one_step_setting setting{
      initial, entry_dynamics(manager, *v, *pv, relation, {}, parameters->space->hold), true};
  attractor_reach reach(setting.network, initial, attractors);
  temporary_bounded_control(
      setting, reach, request_from_options(control_operation::temporary_bounded, std::nullopt, std::nullopt));
}
