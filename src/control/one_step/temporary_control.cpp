// One-step temporary source-target control.
#include "control/one_step/temporary_control.h"

#include "control/basins/held_basin.h"
#include "control/one_step/one_step_control.h"
#include "utilities/common/options.h"
#include "utilities/detection/strong_basin.h"

namespace {

const char* const global_banner = "====== ONE-STEP TEMPORARY SOURCE-TARGET CONTROL (GLOBAL) ======";
const char* const decomp_banner = "====== ONE-STEP TEMPORARY SOURCE-TARGET CONTROL (DECOMP) ======";
const char* const bounded_banner =
    "====== ONE-STEP TEMPORARY SOURCE-TARGET CONTROL (DECOMP) WITH LIMIT ======";

BDD target_basin(const one_step_setting& s, const BDD& target) {
  if (s.by_blocks) return compute_strong_basin_decomp(target, s.initial, s.v, s.pv, s.manager, s.relation);
  return strong_basin(dynamics{s.manager, s.v, s.pv, nullptr, s.relation}, target, s.initial);
}

}  // namespace

control_test temporary_test(const one_step_setting& setting, const BDD& target) {
  return temporary_test_in_basin(setting, target_basin(setting, target));
}

control_test temporary_test_in_basin(const one_step_setting& setting, const BDD& basin) {
  return [setting, basin](const control_alternative& candidate) {
    const BDD& cube = candidate.first;
    if (!(cube & basin).IsZero()) return true;
    const BDD switched = driver_values(setting.manager, cube, candidate.second, setting.v);
    const BDD landing = basin & switched;
    if (landing.IsZero()) return false;
    const BDD held = setting.held_basin()(landing, setting.initial, setting.v, setting.pv, setting.manager,
                                          setting.relation, switched);
    return !(cube & held).IsZero();
  };
}

std::vector<control_alternative> temp_stc_global_onepair(BDD initial, std::vector<BDD>* v,
                                                         std::vector<BDD>* pv, Cudd* manager,
                                                         attractor_list attractors,
                                                         const transitions& relation,
                                                         bdd_parameters* params) {
  print_pair_header(options["allpairs"] == 0, true);
  return search_pair({initial, v, pv, manager, relation, false}, attractors, temporary_test, params, nullptr,
                     0);
}

std::vector<control_alternative> temp_stc_decomp_onepair(BDD initial, std::vector<BDD>* v,
                                                         std::vector<BDD>* pv, Cudd* manager,
                                                         attractor_list attractors,
                                                         const transitions& relation, bdd_parameters* params,
                                                         std::string perturbation_file) {
  print_pair_header(options["allpairs"] == 1, false);
  return search_pair({initial, v, pv, manager, relation, true}, attractors, temporary_test, params,
                     &perturbation_file, 0);
}

void temporary_stc_global(BDD initial, std::vector<BDD>* v, std::vector<BDD>* pv, Cudd* manager,
                          attractor_list attractors, const transitions& relation, bdd_parameters* params,
                          std::string undesired_attractor_file) {
  auto search = [&] {
    return temp_stc_global_onepair(initial, v, pv, manager, attractors, relation, params);
  };
  drive_one_step_control({global_banner, search, nullptr, true, v}, attractors, undesired_attractor_file);
}

void temporary_stc_decomp(BDD initial, std::vector<BDD>* v, std::vector<BDD>* pv, Cudd* manager,
                          attractor_list attractors, const transitions& relation, bdd_parameters* params,
                          std::string perturbation_file, std::string undesired_attractor_file) {
  auto search = [&] {
    return temp_stc_decomp_onepair(initial, v, pv, manager, attractors, relation, params, perturbation_file);
  };
  drive_one_step_control({decomp_banner, search, nullptr, true, v}, attractors, undesired_attractor_file);
}

void temp_stc_decomp_with_limit(BDD initial, std::vector<BDD>* v, std::vector<BDD>* pv, Cudd* manager,
                                attractor_list attractors, const transitions& relation) {
  drive_bounded_control(bounded_banner, "execution time for control",
                        {initial, v, pv, manager, relation, true}, attractors, temporary_test);
}
