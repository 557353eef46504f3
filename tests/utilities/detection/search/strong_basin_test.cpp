#include "utilities/detection/search/strong_basin.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <random>

#include "support/explicit_graph.h"
#include "utilities/detection/search/move_search.h"
#include "utilities/encoding/variable_space.h"

using namespace test_graphs;

namespace {

bool holds(const state_list& set, uint32_t s) { return std::binary_search(set.begin(), set.end(), s); }

// The shrinking loop on the explicit graph: the target with the allowed states that reach it
// through allowed states; then, repeatedly, without the allowed candidates that have a move to an
// allowed state outside the candidates; then the target again.
state_list shrinking_loop(const successor_lists& graph, const state_list& target, const state_list& allowed) {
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

// The basin within the allowed states, with the moves that leave them seen: the shrinking loop
// within the states the allowed ones reach (a set no move leaves), narrowed to the allowed
// states, with the target.
state_list expected_basin(const successor_lists& graph, const state_list& target, const state_list& allowed) {
  state_list basin;
  for (uint32_t s : shrinking_loop(graph, target, forward_closure(graph, allowed)))
    if (holds(allowed, s) || holds(target, s)) basin.push_back(s);
  return basin;
}

}  // namespace

// Any target (attractor or not, inside the allowed states or not) and any allowed set: the
// strong basin is what the shrinking loop leaves within the states the allowed ones reach,
// narrowed to the allowed states; when no move leaves them, that is the loop within them.
TEST(StrongBasin, IsTheShrinkingLoopWithinTheReachedStatesForAnyTargetAndRestriction) {
  std::mt19937 rng(6101);
  bit_space space(6);
  int leaving = 0;
  for (int round = 0; round < 60; ++round) {
    const int bits = 2 + round % 5;
    space.use(bits);
    const successor_lists graph = random_graph(bits, 3, rng);
    const state_list target = random_states(bits, rng);
    const state_list allowed = round % 3 ? random_states(bits, rng) : forward_closure(graph, {0});
    leaving += forward_closure(graph, allowed) == allowed ? 0 : 1;
    std::vector<BDD> relation{space.relation(graph)};
    Cudd* m = space.manager;
    EXPECT_EQ(
        space.states_of(compute_asy_basin(space.set(target), m->bddZero(), &space.vars, &space.next_vars,
                                          transitions(relation), m, space.set(allowed))),
        expected_basin(graph, target, allowed))
        << "round " << round;
  }
  EXPECT_GT(leaving, 20);
}

// Moves that read a choice besides the states (an action bit, allowed in each state by a
// protocol part): a state moves as some allowed choice lets it, so the basin is the one of the
// union of the graphs of the allowed choices, a set of states.
TEST(StrongBasin, TheChoiceAtEachMoveIsPartOfTheMove) {
  std::mt19937 rng(6102);
  bit_space space(6);
  for (int round = 0; round < 40; ++round) {
    const int bits = 2 + round % 4;
    space.use(bits);
    Cudd* m = space.manager;
    const BDD choice = m->bddVar(2 * bits);  // a variable of no state bit of the graphs
    const BDD other_choice = !choice;
    const successor_lists on = random_graph(bits, 2, rng), off = random_graph(bits, 2, rng);
    const state_list allows_on = random_states(bits, rng), allows_off = random_states(bits, rng);
    successor_lists either(on.size());
    for (uint32_t s = 0; s < on.size(); ++s) {
      if (holds(allows_on, s)) either[s].insert(either[s].end(), on[s].begin(), on[s].end());
      if (holds(allows_off, s)) either[s].insert(either[s].end(), off[s].begin(), off[s].end());
      std::sort(either[s].begin(), either[s].end());
      either[s].erase(std::unique(either[s].begin(), either[s].end()), either[s].end());
    }
    std::vector<BDD> parts{(choice & space.set(allows_on)) | (other_choice & space.set(allows_off)),
                           (choice & space.relation(on)) | (other_choice & space.relation(off))};
    const state_list target = random_states(bits, rng);
    const state_list allowed = round % 2 ? random_states(bits, rng) : space.states_of(space.all_states());
    const BDD basin = compute_asy_basin(space.set(target), m->bddZero(), &space.vars, &space.next_vars,
                                        transitions(parts), m, space.set(allowed));
    EXPECT_EQ(basin, basin.ExistAbstract(choice)) << "round " << round;
    EXPECT_EQ(space.states_of(basin), expected_basin(either, target, allowed)) << "round " << round;
  }
}

// Moves that read a choice (an action bit) and the hold variables (the first bit frozen while
// its hold variable is true), in a space that declares both, as the run's does, and in a space
// of its own given the state bits and the hold variables only: either way the choice is part of
// each move and the hold variables are kept, so the basin is the family of the basins of the
// union of the choices' graphs, free and with the first bit frozen.
TEST(StrongBasin, ChoicesArePartOfTheMoveAndHoldVariablesKeptApart) {
  std::mt19937 rng(6103);
  bit_space space(6);
  int differ = 0;
  for (int round = 0; round < 40; ++round) {
    const int bits = 2 + round % 4;
    space.use(bits);
    Cudd* m = space.manager;
    const BDD choice = m->bddVar(2 * bits);
    std::vector<BDD> hold;
    for (int k = 0; k < bits; ++k) hold.push_back(m->bddVar(2 * bits + 1 + k));
    const successor_lists on = random_graph(bits, 2, rng), off = random_graph(bits, 2, rng);
    successor_lists either(on.size()), frozen(on.size());
    for (uint32_t s = 0; s < on.size(); ++s) {
      either[s] = on[s];
      either[s].insert(either[s].end(), off[s].begin(), off[s].end());
      std::sort(either[s].begin(), either[s].end());
      either[s].erase(std::unique(either[s].begin(), either[s].end()), either[s].end());
      for (uint32_t t : either[s])
        if (((s ^ t) & 1u) == 0) frozen[s].push_back(t);
    }
    const std::vector<BDD> parts{(choice & space.relation(on)) | (!choice & space.relation(off)),
                                 !hold[0] | !(space.vars[0] ^ space.next_vars[0])};
    const state_list target = random_states(bits, rng), all = space.states_of(space.all_states());
    const state_list free_basin = expected_basin(either, target, all);
    const state_list held_basin = expected_basin(frozen, target, all);
    differ += free_basin == held_basin ? 0 : 1;
    const std::shared_ptr<const variable_space> spaces[] = {
        std::make_shared<const variable_space>(
            variable_space{m, space.vars, space.next_vars, {choice}, hold, true}),
        shared_space({m, space.vars, space.next_vars, {}, hold})};
    for (const std::shared_ptr<const variable_space>& variables : spaces) {
      const BDD basin = strong_basin(dynamics{variables, nullptr, transitions(parts)}, space.set(target),
                                     space.all_states());
      EXPECT_EQ(basin, basin.ExistAbstract(choice)) << "round " << round;
      EXPECT_EQ(space.states_of((basin & !hold[0]).ExistAbstract(hold[0])), free_basin) << "round " << round;
      EXPECT_EQ(space.states_of((basin & hold[0]).ExistAbstract(hold[0])), held_basin) << "round " << round;
    }
  }
  EXPECT_GT(differ, 5);
}

// The moves as pairs of states are made once per moves and frame and kept with the moves: every
// strong basin through the same moves then finds the searches made for the ones before. Moves
// that read no choice are the moves themselves; another frame has its own.
TEST(StrongBasin, StateMovesMadeOncePerMovesAndFrame) {
  std::mt19937 rng(6104);
  bit_space space(3);
  space.use(3);
  Cudd* m = space.manager;
  const BDD choice = m->bddVar(6);
  const successor_lists on = random_graph(3, 2, rng), off = random_graph(3, 2, rng);
  const BDD relation = space.relation(on);
  const std::vector<BDD> parts{(choice & relation) | (!choice & space.relation(off))};
  const dynamics d{shared_space({m, space.vars, space.next_vars, {}, {}}), nullptr, transitions(parts)};
  const dynamics copy = d;
  const dynamics moves = with_state_moves(d);
  EXPECT_NE(moves.moves.identity(), d.moves.identity());
  EXPECT_EQ(with_state_moves(copy).moves.identity(), moves.moves.identity());
  EXPECT_EQ(&search_of(with_state_moves(d), direction::backward), &search_of(moves, direction::backward));
  const std::vector<BDD> v{space.vars[0], space.vars[1]}, pv{space.next_vars[0], space.next_vars[1]};
  const dynamics narrower{shared_space({m, v, pv, {}, {}}), nullptr, d.moves};
  EXPECT_NE(with_state_moves(narrower).moves.identity(), moves.moves.identity());
  const dynamics plain{shared_space({m, space.vars, space.next_vars, {}, {}}), nullptr,
                       transitions(std::vector<BDD>{relation})};
  EXPECT_EQ(with_state_moves(plain).moves.identity(), plain.moves.identity());
}
