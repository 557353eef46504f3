// The search through the moves of a dynamics: through the network's functions the same sets as
// through the relation, searches stepped in turn as the reductions step them, and one search per
// moves, frame and direction.
#include "utilities/detection/search/move_search.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "support/network_relation.h"
#include "support/private_dynamics.h"
#include "support/run_options.h"
#include "utilities/encoding/network_functions.h"

using namespace test_networks;

namespace {

std::shared_ptr<const network_functions> functions_of(encoded_network& enc) {
  return std::make_shared<const network_functions>(
      functions_of_form(&enc.manager, *enc.lines, enc.manager.bddOne(), enc.v, enc.pv));
}

BDD random_states(encoded_network& enc, std::mt19937& rng, unsigned one_in) {
  state_set states;
  for (uint32_t s = 0; s < (1u << enc.n); ++s)
    if (rng() % one_in == 0) states.push_back(s);
  return enc.states(states);
}

// Through the network's functions, saturated searches give the sets the relation gives, also
// when inputs that never change (`x, x`) are fixed by the start set and the search runs in
// their subspace, and within any set or a forward-closed one; in each way of saturating (going
// back to the lowest move, rounds of every move, both raced).
TEST(ReachabilityThroughFunctions, SameSetsAsThroughTheRelation) {
  test_options::use();
  std::mt19937 rng(17);
  for (int trial = 0; trial < 8; ++trial) {
    boolean_network net = random_network(6 + trial % 4, 3, rng);
    for (int input = 0; input < 2; ++input) {
      net.regulators[input] = {input};
      net.tables[input] = {false, true};
    }
    encoded_network enc(net);
    const auto functions = functions_of(enc);
    ASSERT_EQ(functions->fixed[0], 1);
    for (int round = 0; round < 6; ++round) {
      state_set start, allowed;
      for (uint32_t s = 0; s < (1u << enc.n); ++s) {
        if (rng() % 9 == 0) start.push_back(s);
        if (rng() % 5 != 0) allowed.push_back(s);
      }
      // Half of the start sets fix both inputs.
      if (round % 2 == 0)
        start.erase(std::remove_if(start.begin(), start.end(), [](uint32_t s) { return (s & 3) != 1; }),
                    start.end());
      if (start.empty()) continue;
      const BDD from = enc.states(start);
      const dynamics by_relation = private_dynamics(&enc.manager, enc.v, enc.pv, enc.moves(), enc.a);
      // Within a forward-closed set (what a random set reaches), the searches wake only the
      // moves that depend on the one that added states.
      const BDD seed = enc.states({static_cast<uint32_t>(rng() % (1u << enc.n))});
      const BDD closed = seed | reached_from(by_relation, seed);
      const move_search backward(private_dynamics(&enc.manager, enc.v, enc.pv, transitions(functions)),
                                 direction::backward, false);
      ASSERT_TRUE(backward.closed_search(from, closed));
      for (const BDD& within : {enc.states(allowed), closed}) {
        for (int style = 0; style < 3; ++style) {
          dynamics by_functions =
              private_dynamics(&enc.manager, enc.v, enc.pv, transitions(functions), enc.a);
          by_functions.settings.saturation.chained = style == 1;
          by_functions.settings.saturation.raced_after = style == 2 ? 0 : -1;
          EXPECT_EQ(reaching(by_functions, from, within), reaching(by_relation, from, within))
              << "trial " << trial << " round " << round << " style " << style;
          EXPECT_EQ(successors(by_functions, from, within), successors(by_relation, from, within))
              << "trial " << trial << " round " << round << " style " << style;
          EXPECT_EQ(reached_from(by_functions, from), reached_from(by_relation, from))
              << "trial " << trial << " round " << round << " style " << style;
        }
      }
    }
  }
}

// Searches stepped in turn, as the reductions step them: a forward and a backward search and one
// within a bound, through guards restricted to a forward-closed set that shrinks after a few
// steps, each narrowed with it. Woken move by move or, over those forward-closed restrictions,
// only where a move depends on the one that added states, they add the same states at every
// step; left unnarrowed, they end where the saturated searches end.
TEST(ResumableSearch, SteppedInTurnAddWhatSaturationAdds) {
  test_options::use();
  std::mt19937 rng(23);
  for (int trial = 0; trial < 12; ++trial) {
    encoded_network enc(random_network(6 + trial % 3, 3, rng));
    const dynamics d = private_dynamics(&enc.manager, enc.v, enc.pv, transitions(functions_of(enc)));
    const move_search& forward = search_of(d, direction::forward);
    const move_search& backward = search_of(d, direction::backward);
    const BDD seed = random_states(enc, rng, 7);
    const BDD outer = seed | reached_from(d, seed);
    const BDD inner_seed = (outer & random_states(enc, rng, 3)).PickOneMinterm(enc.v);
    const BDD inner = inner_seed | reached_from(d, inner_seed);
    const BDD start = outer & random_states(enc, rng, 4), bound = successors(d, start, outer) | start;
    for (bool narrowed : {false, true}) {
      BDD universe = outer;
      std::vector<BDD> guards;
      for (size_t m = 0; m < forward.move_count(); ++m) guards.push_back(forward.move_relation(m) & universe);
      auto guard = [&](size_t m) -> const BDD& { return guards[m]; };
      std::vector<size_t> moves(forward.move_count());
      for (size_t m = 0; m < moves.size(); ++m) moves[m] = m;
      const move_search::move_order order = forward.tried_bottom_up(moves);
      const BDD part = start & random_states(enc, rng, 2);
      std::vector<std::vector<resumable_search>> runs(2);
      for (bool dependents_only : {false, true}) {
        std::vector<resumable_search>& run = runs[dependents_only];
        run.emplace_back(forward, start, BDD(), dependents_only);
        run.emplace_back(backward, start, BDD(), dependents_only);
        run.emplace_back(backward, part, bound, dependents_only);
      }
      for (int round = 0, grew = 1; grew > 0; ++round) {
        if (narrowed && round == 3) {
          universe = inner;
          for (BDD& g : guards) g &= universe;
          for (std::vector<resumable_search>& run : runs)
            for (resumable_search& search : run) search.narrow(universe);
        }
        grew = 0;
        for (size_t k = 0; k < runs[0].size(); ++k) {
          const bool woken_all = runs[0][k].step(order, guard),
                     woken_dependents = runs[1][k].step(order, guard);
          EXPECT_EQ(woken_all, woken_dependents) << "trial " << trial << " search " << k;
          ASSERT_EQ(runs[0][k].found(), runs[1][k].found()) << "trial " << trial << " search " << k;
          grew += woken_all;
        }
      }
      if (narrowed) continue;
      EXPECT_EQ(runs[1][0].found(), successors(d, start, outer) | start) << "trial " << trial;
      EXPECT_EQ(runs[1][1].found(), reaching(d, start, outer) | start) << "trial " << trial;
    }
  }
}

// A cube of `state`'s literals over `vars`, each left out in one case of `free_one_in`, and the
// literal of bit `flipped` (when one) negated.
BDD cube_around(Cudd* manager, const std::vector<BDD>& vars, const std::vector<bool>& state, int free_one_in,
                int flipped, std::mt19937& rng) {
  BDD cube = manager->bddOne();
  for (size_t bit = 0; bit < vars.size(); ++bit)
    if (rng() % static_cast<unsigned>(free_one_in) != 0)
      cube &= state[bit] != (static_cast<int>(bit) == flipped) ? vars[bit] : !vars[bit];
  return cube;
}

// One-step images move by move on a network of more moves than `many_moves`, of sets and within
// care sets that are cubes (single states, subspaces, one bit apart or not, every state), where
// most moves join no state of the one to a state of the other: the union of every move's image,
// each taken alone.
TEST(ImagesByMoves, OfCubesAreTheUnionOfEveryMovesImage) {
  test_options::use();
  std::mt19937 rng(23);
  const int n = static_cast<int>(move_search::many_moves) + 40;
  const boolean_network net = random_network(n, 3, rng);
  Cudd owner(static_cast<unsigned>(2 * n));
  Cudd* manager = &owner;
  std::vector<BDD> v, pv;
  for (int k = 0; k < n; ++k) {
    v.push_back(manager->bddVar(2 * k));
    pv.push_back(manager->bddVar(2 * k + 1));
  }
  union_form_builder lines(manager, v, pv);
  for (int i = 0; i < n; ++i) {
    BDD function = manager->bddZero();
    const std::vector<int>& regs = net.regulators[static_cast<size_t>(i)];
    for (size_t row = 0; row < net.tables[static_cast<size_t>(i)].size(); ++row) {
      if (!net.tables[static_cast<size_t>(i)][row]) continue;
      BDD term = manager->bddOne();
      for (size_t j = 0; j < regs.size(); ++j)
        term &= (row >> j & 1u) ? v[static_cast<size_t>(regs[j])] : !v[static_cast<size_t>(regs[j])];
      function |= term;
    }
    lines.add_line(!(pv[static_cast<size_t>(i)] ^ function), {static_cast<size_t>(i)});
  }
  const auto functions_held = std::make_shared<const network_functions>(
      functions_of_form(manager, lines.take(), manager->bddOne(), v, pv));
  const network_functions& functions = *functions_held;
  const dynamics d = private_dynamics(manager, v, pv, transitions(functions_held));
  for (int round = 0; round < 8; ++round) {
    std::vector<bool> state(functions.state_vars.size());
    for (size_t bit = 0; bit < state.size(); ++bit) state[bit] = rng() % 2 == 1;
    const int flipped = round % 4 == 0 ? -1 : static_cast<int>(rng() % state.size());
    const BDD set = cube_around(manager, functions.state_vars, state, round % 2 == 0 ? 1000 : 6, -1, rng);
    const BDD care = round % 5 == 4 ? manager->bddOne()
                                    : cube_around(manager, functions.state_vars, state, 6, flipped, rng);
    BDD before = manager->bddZero(), after = manager->bddZero();
    for (const network_move& move : functions.moves) {
      const unsigned index = functions.state_vars[move.bits.front()].NodeReadIndex();
      before |= set.Flip(index) & move.flip & care;
      after |= (set & move.flip).Flip(index) & care;
    }
    EXPECT_EQ(pre(d, set, care), before) << "round " << round;
    EXPECT_EQ(post(d, set, care), after) << "round " << round;
  }
}

// One search per moves, frame and direction: found again through every copy of the moves, and
// never taken for the search of other moves, another direction or the same moves over another
// frame. Quantifying the action bits makes another search only where there are action bits.
TEST(SearchOf, OnePerMovesFrameAndDirection) {
  test_options::use();
  std::mt19937 rng(4);
  encoded_network enc(random_network(5, 2, rng));
  const BDD action = enc.manager.bddVar(enc.manager.ReadSize());
  const dynamics d = private_dynamics(&enc.manager, enc.v, enc.pv, enc.moves(), {action});
  const dynamics copy = d;
  const move_search& backward = search_of(d, direction::backward);
  EXPECT_EQ(&search_of(copy, direction::backward), &backward);
  EXPECT_NE(&search_of(d, direction::forward), &backward);
  EXPECT_NE(&search_of(d, direction::backward, true), &backward);
  const dynamics no_actions = private_dynamics(&enc.manager, enc.v, enc.pv, d.moves);
  EXPECT_EQ(&search_of(no_actions, direction::forward, true), &search_of(no_actions, direction::forward));
  const dynamics other = d.within(random_states(enc, rng, 2));
  EXPECT_NE(&search_of(other, direction::backward), &backward);
  const std::vector<BDD> v{enc.v[0], enc.v[1]}, pv{enc.pv[0], enc.pv[1]};
  const dynamics narrower = private_dynamics(&enc.manager, v, pv, d.moves);
  EXPECT_NE(&search_of(narrower, direction::backward), &backward);
}

}  // namespace
