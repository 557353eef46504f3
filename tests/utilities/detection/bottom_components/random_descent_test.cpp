// Walks down random graphs: every move follows an edge inside the allowed set, and a walk
// stops only where no such edge leaves the state or its moves are used up.
#include "utilities/detection/bottom_components/random_descent.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "support/explicit_graph.h"
#include "support/network_relation.h"
#include "support/private_dynamics.h"
#include "utilities/encoding/network_functions.h"

using namespace test_graphs;

TEST(RandomDescent, EndsWhereTheAllowedMovesEndOrTheWalkIsLong) {
  bit_space space(6);
  std::mt19937 rng(11), walks(1);
  std::vector<BDD> no_actions;
  for (int trial = 0; trial < 40; ++trial) {
    space.use(4 + trial % 3);
    successor_lists successors = random_graph(space.bits(), 2, rng);
    std::vector<BDD> relation{space.manager->bddOne(), space.relation(successors)};
    state_list allowed = random_states(space.bits(), rng);
    if (allowed.empty()) continue;
    uint32_t start = allowed[rng() % allowed.size()];
    const int moves = trial % 4 == 0 ? 0 : 1 + trial % 5;
    const dynamics d =
        private_dynamics(space.manager, space.vars, space.next_vars, transitions(relation), no_actions);
    BDD end = random_descent(d, space.state(start), space.set(allowed), moves, walks);
    state_list ends = space.states_of(end);
    ASSERT_EQ(ends.size(), 1u);
    // The end lies within `moves` allowed moves of the start, and the walk went as far as
    // it could.
    std::vector<state_list> layers{{start}};
    for (int m = 0; m < moves; ++m) {
      state_list next;
      for (uint32_t s : layers.back())
        for (uint32_t t : successors[s])
          if (t != s && std::binary_search(allowed.begin(), allowed.end(), t)) next.push_back(t);
      std::sort(next.begin(), next.end());
      next.erase(std::unique(next.begin(), next.end()), next.end());
      layers.push_back(next);
    }
    bool reached = false;
    for (const state_list& layer : layers)
      reached = reached || std::binary_search(layer.begin(), layer.end(), ends[0]);
    EXPECT_TRUE(reached) << "trial " << trial;
    if (moves == 0) {
      EXPECT_EQ(ends[0], start);
    }
    bool can_move = std::any_of(successors[ends[0]].begin(), successors[ends[0]].end(), [&](uint32_t t) {
      return t != ends[0] && std::binary_search(allowed.begin(), allowed.end(), t);
    });
    if (can_move && std::find(layers.back().begin(), layers.back().end(), ends[0]) == layers.back().end()) {
      // A walk that stopped early must have been stuck: only the last layer may move on.
      ADD_FAILURE() << "trial " << trial << ": the walk stopped while it could move";
    }
  }
}

// Through the network's functions the walk evaluates each move on the state instead of taking
// images: the same walks, draw for draw.
TEST(RandomDescent, ByEvaluationWalksAsThroughTheRelation) {
  std::mt19937 rng(5);
  for (int trial = 0; trial < 6; ++trial) {
    test_networks::encoded_network enc(test_networks::random_network(6 + trial, 3, rng));
    const auto functions = std::make_shared<const network_functions>(
        functions_of_form(&enc.manager, *enc.lines, enc.manager.bddOne(), enc.v, enc.pv));
    test_networks::state_set allowed;
    for (uint32_t s = 0; s < (1u << enc.n); ++s)
      if (rng() % 4 != 0) allowed.push_back(s);
    const BDD within = enc.states(allowed);
    for (int walk = 0; walk < 10; ++walk) {
      const BDD start = enc.state(allowed[rng() % allowed.size()]);
      const int moves = 1 + walk * 3;
      std::mt19937 by_relation(walk), by_functions(walk);
      BDD expected = random_descent(private_dynamics(&enc.manager, enc.v, enc.pv, enc.moves(), enc.a), start,
                                    within, moves, by_relation);
      EXPECT_EQ(random_descent(private_dynamics(&enc.manager, enc.v, enc.pv, transitions(functions), enc.a),
                               start, within, moves, by_functions),
                expected)
          << "trial " << trial << " walk " << walk;
      EXPECT_EQ(by_relation(), by_functions());
    }
  }
}
