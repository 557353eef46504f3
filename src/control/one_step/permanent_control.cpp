// One-step permanent source-target control.
#include "control/one_step/permanent_control.h"

#include <climits>
#include <map>
#include <memory>

#include "control/one_step/one_step_control.h"
#include "utilities/encoding/hold_variables.h"
#include "utilities/model/domains.h"

namespace {

const char* const global_banner = "====== ONE-STEP PERMANENT SOURCE-TARGET CONTROL (GLOBAL) ======";
const char* const decomp_banner = "====== ONE-STEP PERMANENT SOURCE-TARGET CONTROL (DECOMP) ======";
const char* const bounded_banner =
    "====== ONE-STEP PERMANENT SOURCE-TARGET CONTROL (DECOMP) WITH UPPER BOUND ======";

// The permanent test with the candidates that rest on a held basin decided by `decide`.
control_test permanent_test_deciding(const control_scope& scope, const BDD& target,
                                     const held_decision& decide) {
  return [scope, target, decide](const std::vector<control_alternative>& level) {
    std::vector<char> valid(level.size(), 0);
    std::vector<size_t> held;
    std::vector<BDD> controls;
    const dynamics& network = scope.network();
    for (size_t k = 0; k < level.size(); ++k) {
      const auto& [cube, drivers] = level[k];
      const BDD kept = driver_values(network.manager(), target, drivers, &network.state_vars());
      if (kept != driver_values(network.manager(), cube, drivers, &network.state_vars())) continue;
      held.push_back(k);
      controls.push_back(kept);
    }
    decide(level, held, controls, &valid);
    return valid;
  };
}

// The family of every permanent control towards `target`: each held bit of a network node at
// the one value the target takes on it, as a set over the state and the hold variables. A valid
// control holds each driver at the value it takes in the target, so it lies in the family.
BDD permanent_family(const dynamics& network, const BDD& target) {
  Cudd* manager = network.manager();
  const std::vector<BDD>& v = network.state_vars();
  const std::vector<BDD>& held = network.hold_variables();
  std::vector<BDD> when_held(held.size(), manager->bddZero());
  for (basictype* node : network_nodes())
    for (int bit = node->get_index_begin(); bit <= node->get_index_end(); ++bit) {
      const BDD& var = v[static_cast<size_t>(bit)];
      if (target.Leq(var)) when_held[static_cast<size_t>(bit)] = var;
      if (target.Leq(~var)) when_held[static_cast<size_t>(bit)] = ~var;
    }
  BDD family = manager->bddOne();
  for (size_t bit = held.size(); bit-- > 0;) family &= ~held[bit] | when_held[bit];
  return family;
}

}  // namespace

control_test permanent_test(const control_scope& scope, const BDD& target) {
  return permanent_test_deciding(scope, target, decide_per_level(scope, target, false));
}

control_test permanent_family_test(const control_scope& scope, const BDD& target,
                                   const std::shared_ptr<family_policy>& policy) {
  // Made only when searched: a set over the hold variables left alive would weigh on reordering.
  const dynamics network = scope.network();
  auto family = [network, target] { return permanent_family(network, target); };
  return permanent_test_deciding(scope, target, decide_by_family(scope, target, family, false, policy));
}

int permanent_distance_bound(const BDD& source, const BDD& target, const std::vector<BDD>* v) {
  // Counted in bits (every state bit a one-bit network node) a level's distance is at most its
  // candidates' driver count; counted in variables no such bound is used.
  const node_set nodes = network_nodes();
  for (basictype* node : nodes)
    if (node->get_index_end() != node->get_index_begin()) return INT_MAX;
  if (nodes.size() != v->size()) return INT_MAX;
  return static_cast<int>(drivers_towards(source, target, *v, 0, nodes).size());
}

std::vector<control_alternative> permanent_pair(const control_scope& scope, const control_request& request) {
  return search_pair(scope, request, permanent_test, scope.by_blocks, permanent_distance_bound);
}

void permanent_control(const control_request& request, control_scope& scope) {
  if (request.bound) {
    drive_bounded_control(bounded_banner, "execution time for control ", scope, request, permanent_test,
                          permanent_distance_bound);
    return;
  }
  const attractor_list& attractors = scope.reach.attractors();
  // Each target's test serves every source of the run: its levels are decided per level, or
  // against the target's family held basin once the run's other sources make it pay.
  const int sources = request.all_pairs() ? static_cast<int>(attractors.size()) - 1 : 1;
  const auto policy = std::make_shared<family_policy>(sources, family_policy::prior);
  std::map<int, control_test> tests;
  auto search = [&](attractor_pair pair) {
    auto test_of = [&](const control_scope& pair_scope, const BDD& target) {
      auto found = tests.find(pair.target);
      if (found == tests.end())
        found = tests.emplace(pair.target, permanent_family_test(pair_scope, target, policy)).first;
      return found->second;
    };
    return search_pair(scope, request.for_pair(pair), test_of, scope.by_blocks, permanent_distance_bound);
  };
  auto header = [&scope, &request](attractor_pair pair) {
    if (scope.by_blocks)
      print_pair_header(request.all_pairs(), request.all_pairs(), pair);
    else
      print_pair_header(false, true, pair);
  };
  drive_one_step_control(
      {scope.by_blocks ? decomp_banner : global_banner, search, header, false, &scope.network().state_vars()},
      scope.reach, request);
}
