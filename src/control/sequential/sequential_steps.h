#pragma once
// One step of a control sequence from an attractor, instantaneous, temporary or permanent,
// and the check that a permanent step's held values survive the steps after it.
#include <climits>
#include <vector>

#include "control/common/candidate_search.h"
#include "control/one_step/one_step_control.h"
#include "control/sequential/sequence_paths.h"
#include "dd/dd.h"
#include "utilities/encoding/dynamics.h"
#include "utilities/report/attractor_order.h"

// An instantaneous step from `source` into `region` (a strong basin): every cube of the region
// at the minimal Hamming distance, each from the closest cube of the source.
step_controls instant_step(const dynamics& network, const BDD& source, const BDD& region);

// A step from `source` into `region` under the validity test `valid`: the candidates of the first
// distance with a valid one, at most `max_distance`, each from the whole source
// (`whole_source`) or from the closest cube of it; the region's states at no distance searched go
// to *left. The temporary and permanent steps below are this step under their tests.
step_controls held_step(const dynamics& network, const BDD& source, const BDD& region, bool whole_source,
                        const control_test& valid, int max_distance, BDD* left);

// A temporary step from `source` towards the attractor whose strong basin is `basin`: the
// cubes of `region` at the smallest distance with a valid temporary control (the cube meets
// the basin, or does so with its drivers held until the network settles, searched in `scope`),
// each from the closest cube of the source. (0, no alternatives) when there is none
// at a distance of at most `max_distance`; the states of the region at no distance searched then
// go to *left, from which a later call with a larger `max_distance` goes on.
step_controls temporary_step(const control_scope& scope, const BDD& source, const BDD& region,
                             const BDD& basin, int max_distance = INT_MAX, BDD* left = nullptr);

// A permanent step from `source` to the attractor `aimed`: the cubes of `region` at the
// smallest distance whose drivers show in `aimed` exactly their switched values and that
// meet the strong basin of `aimed` with the drivers held for ever (searched in `scope`), each from
// the whole source;
// (0, no alternatives) when there is none at a distance of at most `max_distance`, the region
// left going to *left as for the temporary step.
step_controls permanent_step(const control_scope& scope, const BDD& source, const BDD& aimed,
                             const BDD& region, int max_distance = INT_MAX, BDD* left = nullptr);

// The same with the variables, the relation and the manager given one by one: each builds the
// dynamics, with the hold variables the run declared (its record's) for the temporary and
// permanent steps, and calls the above. The instantaneous step needs neither the initial states
// nor the relation.
step_controls instant_path_s2t(Cudd* manager, BDD source, BDD region, BDD initial, std::vector<BDD>* v,
                               std::vector<BDD>* pv, const transitions& relation);

step_controls temp_path_s2t(Cudd* manager, BDD source, BDD region, BDD basin, BDD initial,
                            std::vector<BDD>* v, std::vector<BDD>* pv, const transitions& relation,
                            int max_distance = INT_MAX);

step_controls perm_path_s2t(Cudd* manager, BDD source, BDD aimed, BDD region, BDD initial,
                            std::vector<BDD>* v, std::vector<BDD>* pv, const transitions& relation,
                            int max_distance = INT_MAX);

// The alternatives of a permanent `step` into attractor `reached` whose held drivers, where
// the following steps (`steps`, into the attractors `after`) do not switch them again, keep
// their values in the later attractors; (0, no alternatives) when none does.
step_controls valid_seq_perm_control(const step_controls& step, BDD reached, const std::vector<int>& after,
                                     const step_refs& steps, const attractor_list& attractors,
                                     const std::vector<BDD>* v, Cudd* manager);

// Whether the first of the held node sets, narrowed by each alternative of the next step,
// agrees between `reached` and the next attractor ahead, and so on along the sequence. The
// attractors and steps ahead start at position `from` of `after` and `steps`.
bool permanent_control_validation_recursion(const std::vector<node_set>& held_sets, BDD reached,
                                            const std::vector<int>& after, const step_refs& steps,
                                            size_t from, const attractor_list& attractors,
                                            const std::vector<BDD>* v, Cudd* manager);
