#pragma once
// One-step instantaneous control: the driver nodes whose values, set once, move the network
// from a source attractor into the strong basin of a target attractor, from where it can
// only end in the target; over the whole network or block by block, for one pair or for every
// ordered pair of attractors.
#include <string>
#include <vector>

#include "control/basins/attractor_reach.h"
#include "control/common/control_request.h"
#include "dd/dd.h"
#include "utilities/encoding/dynamics.h"
#include "utilities/common/bdd_parameters.h"
#include "utilities/report/attractor_order.h"

void print_instant_stc_global_banner();
void print_instant_stc_decomp_banner();

// The basin over the whole network; the drivers that move every state of the source.
void instant_control_global(attractor_reach& reach, attractor_pair pair);

// The basin block by block, narrowed by the request's "-rmPert" file when it has one; every
// alternative at the least distance from the source of the request's pair.
void instant_control_blocks(attractor_reach& reach, const control_request& request, bdd_parameters* params);

// Every ordered pair of distinct attractors, from one state of the source, then the tables of
// times and driver counts.
void instant_control_global_all_pairs(attractor_reach& reach);

// The same block by block, leaving out the attractors of the request's "-rmID" file and narrowing
// each basin by its "-rmPert" file, when it has them.
void instant_control_blocks_all_pairs(attractor_reach& reach, const control_request& request,
                                      bdd_parameters* params);

// The same four over the vectors given one by one (the network agent's protocol entry 1 of
// `protocols`).
void instant_stc_global(BDD initial_states, std::vector<BDD>* v, std::vector<BDD>* pv, Cudd* manager,
                        attractor_list attractors, const transitions& moves);
void instant_stc_decomp(BDD initial_states, std::vector<BDD>* v, std::vector<BDD>* pv,
                        std::vector<BDD>* protocols, Cudd* manager, attractor_list attractors,
                        const transitions& moves, bdd_parameters* params, std::string perturbation_file);
void instant_stc_global_allpairs(BDD initial_states, std::vector<BDD>* v, std::vector<BDD>* pv, Cudd* manager,
                                 attractor_list attractors, const transitions& moves);
void instant_stc_decomp_allpairs(BDD initial_states, std::vector<BDD>* v, std::vector<BDD>* pv,
                                 std::vector<BDD>* protocols, Cudd* manager, attractor_list attractors,
                                 const transitions& moves, bdd_parameters* params,
                                 std::string perturbation_file, std::string attractor_file);
