#pragma once
// One-step temporary source-target control: the smallest sets of driver nodes that, switched
// from the source attractor and held until the network is sure to settle, then released,
// leave it in the strong basin of the target attractor. Over the whole network, by blocks,
// and by blocks with a bound on the number of perturbations; one pair or all pairs.
#include <string>
#include <vector>

#include "control/basins/attractor_reach.h"
#include "control/common/candidate_search.h"
#include "control/common/control_request.h"
#include "dd/dd.h"
#include "utilities/encoding/dynamics.h"
#include "utilities/report/attractor_order.h"

struct bdd_parameters;
struct control_scope;

// The temporary validity test towards a target of strong basin B: a candidate is valid when its
// cube meets B, or when holding its drivers at their switched values W brings the cube into the
// held strong basin of B AND W.
control_test temporary_test_in_basin(const control_scope& scope, const BDD& basin);

// The search for `pair`, printing its pair header; by blocks it also honours the request's
// "-rmPert" file and reports when nothing is found.
std::vector<control_alternative> temporary_pair(const control_scope& scope, attractor_pair pair,
                                                const control_request& request, bdd_parameters* params);
// "-control OT" between the attractors of `reach`, whose regions and basins it reads: the
// request's pair, or every pair when it asks for all (leaving out the "-rmID" attractors).
void temporary_control(const control_scope& scope, const control_request& request, bdd_parameters* params);
// With "-maxpert": every valid control below the request's bound, then those of the first level at
// or above it that has one; one pair only.
void temporary_bounded_control(const control_scope& scope, const control_request& request);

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
