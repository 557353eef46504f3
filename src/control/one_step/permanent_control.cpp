// One-step permanent source-target control.
#include "control/one_step/permanent_control.h"

#include "control/one_step/one_step_control.h"
#include "utilities/common/options.h"

namespace {

const char* const global_banner = "====== ONE-STEP PERMANENT SOURCE-TARGET CONTROL (GLOBAL) ======";
const char* const decomp_banner = "====== ONE-STEP PERMANENT SOURCE-TARGET CONTROL (DECOMP) ======";
const char* const bounded_banner =
    "====== ONE-STEP PERMANENT SOURCE-TARGET CONTROL (DECOMP) WITH UPPER BOUND ======";

}  // namespace

control_test permanent_test(const one_step_setting& setting, const BDD& target) {
  return [setting, target](const control_alternative& candidate) {
    const BDD& cube = candidate.first;
    const BDD kept = driver_values(setting.manager, target, candidate.second, setting.v);
    if (kept != driver_values(setting.manager, cube, candidate.second, setting.v)) return false;
    const BDD held = setting.held_basin()(target, setting.initial, setting.v, setting.pv, setting.manager,
                                          setting.relation, kept);
    return !(cube & held).IsZero();
  };
}

std::vector<control_alternative> permanent_stc_global_onepair(
    BDD initial, std::vector<BDD>* v, std::vector<BDD>* pv, Cudd* manager, attractor_list attractors,
    const transitions& relation, bdd_parameters* params, std::string /*perturbation_file*/) {
  return search_pair({initial, v, pv, manager, relation, false}, attractors, permanent_test, params, nullptr,
                     0);
}

std::vector<control_alternative> permanent_stc_decomp_onepair(
    BDD initial, std::vector<BDD>* v, std::vector<BDD>* pv, Cudd* manager, attractor_list attractors,
    const transitions& relation, bdd_parameters* params, std::string perturbation_file) {
  return search_pair({initial, v, pv, manager, relation, true}, attractors, permanent_test, params,
                     &perturbation_file, 0);
}

void permanent_stc_global(BDD initial, std::vector<BDD>* v, std::vector<BDD>* pv, Cudd* manager,
                          attractor_list attractors, const transitions& relation, bdd_parameters* params,
                          std::string perturbation_file, std::string undesired_attractor_file) {
  auto search = [&] {
    return permanent_stc_global_onepair(initial, v, pv, manager, attractors, relation, params,
                                        perturbation_file);
  };
  auto header = [] { print_pair_header(false, true); };
  drive_one_step_control({global_banner, search, header, false, v}, attractors, undesired_attractor_file);
}

void permanent_stc_decomp(BDD initial, std::vector<BDD>* v, std::vector<BDD>* pv, Cudd* manager,
                          attractor_list attractors, const transitions& relation, bdd_parameters* params,
                          std::string perturbation_file, std::string undesired_attractor_file) {
  auto search = [&] {
    return permanent_stc_decomp_onepair(initial, v, pv, manager, attractors, relation, params,
                                        perturbation_file);
  };
  auto header = [] {
    const bool all_pairs = options["allpairs"] != 0;
    print_pair_header(all_pairs, all_pairs);
  };
  drive_one_step_control({decomp_banner, search, header, false, v}, attractors, undesired_attractor_file);
}

void perm_stc_decomp_with_limit(BDD initial, std::vector<BDD>* v, std::vector<BDD>* pv, Cudd* manager,
                                attractor_list attractors, const transitions& relation) {
  drive_bounded_control(bounded_banner, "execution time for control ",
                        {initial, v, pv, manager, relation, true}, attractors, permanent_test);
}
