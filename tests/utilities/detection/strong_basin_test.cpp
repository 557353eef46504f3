#include "utilities/detection/strong_basin.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "support/explicit_graph.h"

using namespace test_graphs;

namespace {

bool holds(const state_list& set, uint32_t s) { return std::binary_search(set.begin(), set.end(), s); }

// The basin as the shrinking loop defines it, on the explicit graph: the target with the allowed
// states that reach it through allowed states; then, repeatedly, without the allowed candidates
// that have a move to an allowed state outside the candidates; then the target again.
state_list shrinking_basin(const successor_lists& graph, const state_list& target,
                           const state_list& allowed) {
  const uint32_t n = static_cast<uint32_t>(graph.size());
  std::vector<bool> in(n, false);
  for (uint32_t t : target) in[t] = true;
  for (bool grew = true; grew;) {
    grew = false;
    for (uint32_t s = 0; s < n; ++s)
      if (!in[s] && holds(allowed, s))
        for (uint32_t t : graph[s])
          if (in[t] && (holds(target, t) || holds(allowed, t))) {
            in[s] = grew = true;
            break;
          }
  }
  for (bool shrank = true; shrank;) {
    shrank = false;
    std::vector<bool> leaves(n, false);
    for (uint32_t s = 0; s < n; ++s)
      if (in[s] && holds(allowed, s))
        for (uint32_t t : graph[s])
          if (!in[t] && holds(allowed, t)) leaves[s] = shrank = true;
    for (uint32_t s = 0; s < n; ++s)
      if (leaves[s]) in[s] = false;
  }
  state_list basin;
  for (uint32_t s = 0; s < n; ++s)
    if (in[s] || holds(target, s)) basin.push_back(s);
  return basin;
}

}  // namespace

// Any target (attractor or not, inside the allowed states or not) and any allowed set: the
// strong basin is what the shrinking loop leaves.
TEST(StrongBasin, EqualsTheShrinkingLoopForAnyTargetAndRestriction) {
  std::mt19937 rng(6101);
  bit_space space(6);
  for (int round = 0; round < 60; ++round) {
    const int bits = 2 + round % 5;
    space.use(bits);
    const successor_lists graph = random_graph(bits, 3, rng);
    const state_list target = random_states(bits, rng);
    const state_list allowed = round % 3 ? random_states(bits, rng) : forward_closure(graph, {0});
    std::vector<BDD> relation{space.relation(graph)};
    Cudd* m = space.manager;
    EXPECT_EQ(space.states_of(compute_asy_basin(space.set(target), m->bddZero(), &space.vars,
                                                &space.next_vars, &relation, m, space.set(allowed))),
              shrinking_basin(graph, target, allowed))
        << "round " << round;
  }
}
