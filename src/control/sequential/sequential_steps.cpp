// The three kinds of control step between attractors, and the check of permanent steps.
#include "control/sequential/sequential_steps.h"

#include <algorithm>
#include <iterator>

#include "control/common/candidate_search.h"
#include "control/common/driver_nodes.h"
#include "control/one_step/one_step_control.h"
#include "control/one_step/permanent_control.h"
#include "control/one_step/temporary_control.h"
#include "utilities/common/bdd_parameters.h"
#include "utilities/encoding/variable_space.h"
#include "utilities/model/globals.h"

namespace {

// The step relation of each alternative: the states left (the part of the source closest to
// the cube, or the whole source) AND the cube reached over the next-state variables.
step_controls as_step(const dynamics& network, const BDD& source, int distance,
                      const std::vector<control_alternative>& found, bool whole_source) {
  // Builds a step from the alternatives a search found. An empty `found` gives a step with no
  // alternatives and its default count, which callers read as no step.
  step_controls step;
  if (found.empty()) return step;
  // Every alternative of the step shares the distance the search reached. That distance is the
  // step's count of perturbations, which the sequence search adds up against its bound.
  step.perturbations = distance;
  for (const control_alternative& alternative : found) {
    // Permanent steps keep the whole source. The other kinds keep only the part of the source
    // closest to the alternative's cube, so the relation starts where that cube is nearest.
    const BDD from = whole_source ? source : closest_source_part(source, alternative, network.state_vars());
    // The cube is moved onto the next-state variables, so each alternative pairs a current state
    // left with a state reached.
    step.alternatives.emplace_back(
        from & alternative.first.SwapVariables(network.state_vars(), network.next_state_vars()),
        alternative.second);
  }
  return step;
}

// Whether the two sets give the nodes the same values.
bool agree(Cudd* manager, const BDD& a, const BDD& b, const node_set& nodes, const std::vector<BDD>* v) {
  // Two sets agree when the driver values read from each over the same nodes are equal. With an
  // empty node set, both sides read no nodes.
  return driver_values(manager, a, nodes, v) == driver_values(manager, b, nodes, v);
}

// The held sets left by `held` after each alternative of `step`, when every one of them
// agrees between `reached` and `next`.
bool narrow_held(const node_set& held, const std::vector<control_alternative>& step, const BDD& reached,
                 const BDD& next, const std::vector<BDD>* v, Cudd* manager, std::vector<node_set>* left) {
  // Each alternative frees the nodes it sets from `held`. The rest must keep one value between
  // `reached` and `next`. The sets left are appended in the order of the alternatives.
  for (const control_alternative& alternative : step) {
    node_set rest = without(held, alternative.second);
    // Stops at the first alternative whose remaining held nodes differ.
    if (!agree(manager, reached, next, rest, v)) return false;
    left->push_back(std::move(rest));
  }
  return true;
}

}  // namespace

step_controls held_step(const dynamics& network, const BDD& source, const BDD& region, bool whole_source,
                        const control_test& valid, int max_distance, BDD* left) {
  // `distance` starts at 0. The level search raises it to the level where it finds candidates,
  // looking no further than `max_distance`. It may write the unsearched states to *left.
  int distance = 0;
  const std::vector<control_alternative> found = search_control_levels(
      network.manager(), region, source, &network.state_vars(), 0, valid, &distance, max_distance, left);
  return as_step(network, source, distance, found, whole_source);
}

step_controls instant_step(const dynamics& network, const BDD& source, const BDD& region) {
  // The driver-node search sets `distance` itself, with no bound on it and nothing left for a
  // later search.
  int distance = 0;
  const std::vector<control_alternative> found =
      compute_driver_nodes_all(network.manager(), region, source, &network.state_vars(), &distance);
  return as_step(network, source, distance, found, false);
}

step_controls temporary_step(const control_scope& scope, const BDD& source, const BDD& region,
                             const BDD& basin, int max_distance, BDD* left) {
  return held_step(scope.network(), source, region, false, temporary_test_in_basin(scope, basin),
                   max_distance, left);
}

step_controls permanent_step(const control_scope& scope, const BDD& source, const BDD& aimed,
                             const BDD& region, int max_distance, BDD* left) {
  return held_step(scope.network(), source, region, true, permanent_test(scope, aimed), max_distance, left);
}

step_controls instant_path_s2t(Cudd* manager, BDD source, BDD region, BDD /*initial*/, std::vector<BDD>* v,
                               std::vector<BDD>* pv, const transitions& relation) {
  return instant_step(entry_dynamics(manager, *v, *pv, relation), source, region);
}

step_controls temp_path_s2t(Cudd* manager, BDD source, BDD region, BDD basin, BDD initial,
                            std::vector<BDD>* v, std::vector<BDD>* pv, const transitions& relation,
                            int max_distance) {
  // The reach is built from `initial`, with the hold of the global variable space.
  attractor_reach reach(entry_dynamics(manager, *v, *pv, relation, {}, parameters->space->hold), initial, {});
  return temporary_step({reach, true}, source, region, basin, max_distance);
}

step_controls perm_path_s2t(Cudd* manager, BDD source, BDD aimed, BDD region, BDD initial,
                            std::vector<BDD>* v, std::vector<BDD>* pv, const transitions& relation,
                            int max_distance) {
  attractor_reach reach(entry_dynamics(manager, *v, *pv, relation, {}, parameters->space->hold), initial, {});
  return permanent_step({reach, true}, source, aimed, region, max_distance);
}

step_controls valid_seq_perm_control(const step_controls& step, BDD reached, const std::vector<int>& after,
                                     const step_refs& steps, const attractor_list& attractors,
                                     const std::vector<BDD>* v, Cudd* manager) {
  step_controls kept;
  // An alternative is kept only if the nodes it holds stay consistent along every later step of
  // the stored sequence. Example: it holds {a, b} and the next step sets b, so a must have one
  // value in `reached` and in after[0].
  for (const control_alternative& alternative : step.alternatives) {
    std::vector<node_set> held_sets;
    // steps[0] is the step from `reached` into after[0], the first attractor of the sequence it is
    // put in front of.
    if (!narrow_held(alternative.second, *steps[0], reached, attractors[after[0]], v, manager, &held_sets))
      continue;
    if (steps.size() > 1 &&
        !permanent_control_validation_recursion(held_sets, reached, after, steps, 1, attractors, v, manager))
      continue;
    kept.alternatives.push_back(alternative);
  }
  // With nothing kept, the count stays at its default, and an empty list of alternatives marks the
  // rejection.
  if (!kept.alternatives.empty()) kept.perturbations = step.perturbations;
  return kept;
}

bool permanent_control_validation_recursion(const std::vector<node_set>& held_sets, BDD reached,
                                            const std::vector<int>& after, const step_refs& steps,
                                            size_t from, const attractor_list& attractors,
                                            const std::vector<BDD>* v, Cudd* manager) {
  // No held sets left means nothing remains to check.
  if (held_sets.empty()) return true;
  std::vector<node_set> left;
  // Only the first held set is checked against step `from`, and the sets it leaves carry on to the
  // next level.
  if (!narrow_held(held_sets.front(), *steps[from], reached, attractors[after[from]], v, manager, &left))
    return false;
  // The recursion ends after the last attractor in `after`.
  if (from + 1 < after.size())
    return permanent_control_validation_recursion(left, reached, after, steps, from + 1, attractors, v,
                                                  manager);
  return true;
}
