#pragma once
// The entry points of the one-step instantaneous control, over the vectors given one by one (the
// network agent's protocol entry 1 of `protocols`): each builds the network's dynamics, the scope
// and the request of the options for one pair or every pair, and runs the instantaneous control
// (instant_control.h).
#include <string>
#include <vector>

#include "dd/dd.h"
#include "utilities/encoding/dynamics.h"
#include "utilities/report/attractor_order.h"

struct bdd_parameters;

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

// The optimised control by blocks (optimised_instant_control.h), a library operation: for the pair
// of the options, and for every pair.
void instant_stc_opt_decomp(BDD initial_states, std::vector<BDD>* v, std::vector<BDD>* pv,
                            std::vector<BDD>* protocols, Cudd* manager, attractor_list attractors,
                            const transitions& moves);
void opt_STC_asy_decomp_repeat(BDD initial_states, std::vector<BDD>* v, std::vector<BDD>* pv,
                               std::vector<BDD>* protocols, Cudd* manager, attractor_list attractors,
                               const transitions& moves);

// The control over the merged blocks of a merge file (merged_instant_control.h), for every pair:
// plainly, and with each pair's basin seeded by the blocks on which the target agrees.
void instant_stc_decomp_merge(BDD initial_states, std::vector<BDD>* v, std::vector<BDD>* pv,
                              std::vector<BDD>* protocols, Cudd* manager, attractor_list attractors,
                              const transitions& moves, std::vector<std::vector<int>>* groups);
void optimal_source_target_control_merge(BDD initial_states, std::vector<BDD>* v, std::vector<BDD>* pv,
                                         std::vector<BDD>* protocols, Cudd* manager,
                                         attractor_list attractors, const transitions& moves,
                                         std::vector<std::vector<int>>* groups);
