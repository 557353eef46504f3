#pragma once
// One-step temporary source-target control: the smallest sets of driver nodes that, switched
// from the source attractor and held until the network is sure to settle, then released,
// leave it in the strong basin of the target attractor. Over the whole network, by blocks,
// and by blocks with a bound on the number of perturbations; one pair or all pairs.
#include <string>
#include <vector>

#include "control/basins/attractor_reach.h"
#include "control/common/candidate_search.h"
#include "dd/dd.h"
#include "utilities/encoding/dynamics.h"
#include "utilities/report/attractor_order.h"

struct bdd_parameters;
struct one_step_setting;

// The temporary validity test for `target`: a candidate is valid when its cube meets the
// target's strong basin B, or when holding its drivers at their switched values W brings the
// cube into the held strong basin of B AND W. Computes B once.
control_test temporary_test(const one_step_setting& setting, const BDD& target);
// The same test with the target's strong basin B given.
control_test temporary_test_in_basin(const one_step_setting& setting, const BDD& basin);

// The search for the pair of the options "sourceindex" and "targetindex", printing its pair
// header; given a `perturbation_file` (by blocks) it also honours "-rmPert" and reports when
// nothing is found.
std::vector<control_alternative> temporary_pair(const one_step_setting& setting, attractor_reach& reach,
                                                bdd_parameters* params, const std::string* perturbation_file);
// "-control OT" between the attractors of `reach`, whose regions and basins it reads: one pair,
// or every pair with "-allpairs" (leaving out the "-rmID" attractors).
void temporary_control(const one_step_setting& setting, attractor_reach& reach, bdd_parameters* params,
                       const std::string* perturbation_file, const std::string& undesired_attractor_file);
// With "-maxpert": every valid control below the bound, then those of the first level at or
// above it that has one; one pair only.
void temporary_bounded_control(const one_step_setting& setting, attractor_reach& reach);

// The same with the variables, the relation and the manager given one by one: each builds the
// network's dynamics, with the hold variables of the record given (of the run's record,
// `parameters`, for the bounded search), and calls the above.
std::vector<control_alternative> temp_stc_global_onepair(BDD initial, std::vector<BDD>* v,
                                                         std::vector<BDD>* pv, Cudd* manager,
                                                         attractor_list attractors,
                                                         const transitions& relation, bdd_parameters* params);
std::vector<control_alternative> temp_stc_decomp_onepair(BDD initial, std::vector<BDD>* v,
                                                         std::vector<BDD>* pv, Cudd* manager,
                                                         attractor_list attractors,
                                                         const transitions& relation, bdd_parameters* params,
                                                         std::string perturbation_file);

void temporary_stc_global(BDD initial, std::vector<BDD>* v, std::vector<BDD>* pv, Cudd* manager,
                          attractor_list attractors, const transitions& relation, bdd_parameters* params,
                          std::string undesired_attractor_file);
void temporary_stc_decomp(BDD initial, std::vector<BDD>* v, std::vector<BDD>* pv, Cudd* manager,
                          attractor_list attractors, const transitions& relation, bdd_parameters* params,
                          std::string perturbation_file, std::string undesired_attractor_file);
void temp_stc_decomp_with_limit(BDD initial, std::vector<BDD>* v, std::vector<BDD>* pv, Cudd* manager,
                                attractor_list attractors, const transitions& relation);
