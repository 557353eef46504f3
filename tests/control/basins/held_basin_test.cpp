// Strong basins by blocks, free and with nodes held, against an exhaustive search of the
// state graph of random networks (held nodes frozen).
#include "control/basins/held_basin.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <random>

#include "control/prescribed/basin_entries.h"
#include "support/decomposition_fixture.h"
#include "support/held_search.h"
#include "support/modular_network.h"
#include "support/network_relation.h"
#include "support/private_dynamics.h"
#include "utilities/common/options.h"
#include "utilities/detection/search/move_search.h"
#include "utilities/detection/search/strong_basin.h"
#include "utilities/encoding/hold_variables.h"
#include "utilities/encoding/network_functions.h"

using test_networks::boolean_network;
using test_networks::held_nodes;
using test_networks::state_set;

namespace {

constexpr int max_nodes = 10;

// The cube of the held values over the held nodes.
BDD held_cube(Cudd* manager, const std::vector<BDD>& v, const held_nodes& held) {
  BDD cube = manager->bddOne();
  for (size_t k = 0; k < v.size(); ++k)
    if (held.mask >> k & 1u) cube &= (held.values >> k & 1u) ? v[k] : !v[k];
  return cube;
}

// The chain na -> nb: na keeps its value, nb takes the negation of na.
boolean_network chain_a_to_b() {
  boolean_network chain;
  chain.names = {"a", "b"};
  chain.regulators = {{0}, {0}};
  chain.tables = {{false, true}, {true, false}};
  return chain;
}

// The same dynamics with the network's moves as its functions, made from the relation's lines.
dynamics function_form(Cudd* manager, const dynamics& relation_form) {
  return relation_form.with(transitions(std::make_shared<const network_functions>(
      functions_of_form(manager, *relation_form.moves.lines(), manager->bddOne(), relation_form.state_vars(),
                        relation_form.next_state_vars()))));
}

// The nodes that keep one value throughout `states`, with that value.
held_nodes constant_nodes(const state_set& states, int nodes) {
  held_nodes constant{(1u << nodes) - 1, states.front()};
  for (uint32_t s : states) constant.mask &= ~(s ^ states.front());
  return constant;
}

}  // namespace

class HeldBasin : public decomposition_fixture {};

// For every attractor T: with nothing held both operations give the strong basin of T; held
// at some of the values T keeps, the held basin is the strong basin of T in the network whose
// held nodes keep their values; and held at arbitrary values, the held basin of the part of
// T's basin showing those values (the temporary control's question) is that part's strong
// basin in the held network.
TEST_F(HeldBasin, MatchesExhaustiveSearchWithAndWithoutHeldNodes) {
  std::mt19937 rng(11);
  for (int round = 0; round < 40; ++round) {
    const boolean_network net = test_networks::mixed_network(round, max_nodes, rng);
    load_network(net, control_by_blocks);
    const int n = net.size();
    const BDD all = initial;
    for (const BDD& attractor : detect()) {
      const state_set target = decode(attractor);
      const state_set basin = test_networks::exhaustive_strong_basin(net, target);
      ASSERT_EQ(
          decode(compute_strong_basin_decomp(attractor, all, &v, &pv, &manager(), transitions(relation))),
          basin)
          << to_bnet(net);
      ASSERT_EQ(decode(compute_strong_basin_control(attractor, all, &v, &pv, &manager(),
                                                    transitions(relation), manager().bddOne())),
                basin);

      held_nodes kept = constant_nodes(target, n);
      kept.mask &= static_cast<uint32_t>(rng());
      ASSERT_EQ(decode(compute_strong_basin_control(attractor, all, &v, &pv, &manager(),
                                                    transitions(relation), held_cube(&manager(), v, kept))),
                test_networks::exhaustive_strong_basin(net, target, kept))
          << to_bnet(net) << "held " << kept.mask << " at " << kept.values;

      const held_nodes switched{static_cast<uint32_t>(rng()) & ((1u << n) - 1), static_cast<uint32_t>(rng())};
      state_set part;
      for (uint32_t s : basin)
        if (switched.admits(s)) part.push_back(s);
      ASSERT_EQ(
          decode(compute_strong_basin_control(encode(part), all, &v, &pv, &manager(), transitions(relation),
                                              held_cube(&manager(), v, switched))),
          test_networks::exhaustive_strong_basin(net, part, switched))
          << to_bnet(net) << "held " << switched.mask << " at " << switched.values;
    }
  }
}

// The chain na -> nb: at verbosity 2 the free basin traces every block by its index, with the
// nodes of the block and its ancestors around the search's own line; the held basin prints
// only the search lines.
TEST_F(HeldBasin, OnlyTheFreeBasinTracesItsBlocks) {
  load_network(chain_a_to_b(), control_by_blocks);
  options["verbosity"] = 2;
  const BDD target = encode({0b10});
  testing::internal::CaptureStdout();
  compute_strong_basin_decomp(target, initial, &v, &pv, &manager(), transitions(relation));
  const std::string search = "    New computing predecessors ............ \n";
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "++++++++++++++++++ Start to process block 1: na  ++++++++++++++++++\n" + search +
                "++++++++++++++++++ End of processing block 1 ++++++++++++++++++\n"
                "++++++++++++++++++ Start to process block 0: na  nb  ++++++++++++++++++\n" +
                search + "++++++++++++++++++ End of processing block 0 ++++++++++++++++++\n");
  testing::internal::CaptureStdout();
  compute_strong_basin_control(target, initial, &v, &pv, &manager(), transitions(relation), v[0]);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), search + search);
}

// The held basins of a family of controls, found together over the hold variables, against
// the exhaustive held basin of each: every control is held at random values, some controls
// hold the same bits at other values, and each one's target is the part of the attractor's
// basin that shows its values, as the temporary control asks it. Every state that shows a
// control's values is asked as a cube of its own, and with the state that differs in one free
// bit as a cube of two, which meets the basin when one of them lies in it. Within a random
// restriction the basin keeps the target and, of the rest, the restriction's states.
TEST_F(HeldBasin, FamilyOfControlsAsTheExhaustiveBasinsOfEach) {
  std::mt19937 rng(13);
  for (int round = 0; round < 30; ++round) {
    const boolean_network net = test_networks::mixed_network(round, max_nodes, rng);
    load_network(net, control_by_blocks);
    const uint32_t nodes = (1u << net.size()) - 1;
    // Through the functions the searches widen through the controls' held trap spaces.
    const dynamics forms[] = {network(), function_form(&manager(), network())};
    const dynamics& moves = forms[round % 2];
    const std::vector<BDD>& held = moves.hold_variables();
    state_set restricted;
    for (uint32_t s = 0; s <= nodes; ++s)
      if (rng() % 4 != 0) restricted.push_back(s);
    for (const BDD& attractor : detect()) {
      const state_set basin = test_networks::exhaustive_strong_basin(net, decode(attractor));
      std::vector<held_nodes> controls;
      for (int k = 0; k < 6; ++k) {
        const uint32_t mask = k % 2 == 1 ? controls.back().mask : static_cast<uint32_t>(rng()) & nodes;
        controls.push_back({mask, static_cast<uint32_t>(rng())});
      }
      for (const bool whole : {true, false}) {
        std::vector<BDD> family, cubes;
        std::vector<char> expected;
        for (const held_nodes& control : controls) {
          state_set part;
          for (uint32_t s : basin)
            if (control.admits(s)) part.push_back(s);
          const state_set answer = test_networks::exhaustive_strong_basin(net, part, control);
          auto among = [](const state_set& set, uint32_t s) {
            return std::find(set.begin(), set.end(), s) != set.end();
          };
          auto in_basin = [&](uint32_t s) {
            return among(part, s) || (among(answer, s) && (whole || among(restricted, s)));
          };
          const BDD values = held_cube(&manager(), v, control);
          const BDD member = hold_point(&manager(), held, values, v) & values;
          const uint32_t free = ~control.mask & nodes;
          const uint32_t free_bit = free & (0u - free);
          for (uint32_t s = 0; s <= nodes; ++s) {
            if (!control.admits(s)) continue;
            family.push_back(member);
            cubes.push_back(encode({s}) & member);
            expected.push_back(in_basin(s) ? 1 : 0);
            if (free_bit == 0) continue;
            family.push_back(member);
            cubes.push_back(encode({s, s ^ free_bit}) & member);
            expected.push_back(in_basin(s) || in_basin(s ^ free_bit) ? 1 : 0);
          }
        }
        const BDD restriction = whole ? initial : encode(restricted);
        for (const bool basin_target : {true, false})
          ASSERT_EQ(held_basins_meet(moves, encode(basin), restriction, family, cubes, basin_target),
                    expected)
              << to_bnet(net) << (whole ? "" : "restricted");
      }
    }
  }
}

// The held basin over the whole network, through a relation kept as the union of its lines:
// held at values the target keeps, and held at arbitrary values with the part of the target's
// basin that shows them as the target.
TEST(HeldBasinGlobal, MatchesExhaustiveSearch) {
  std::mt19937 rng(12);
  for (int round = 0; round < 40; ++round) {
    const boolean_network net = test_networks::mixed_network(round, max_nodes, rng);
    test_networks::encoded_network enc(net);
    const uint32_t nodes = (1u << net.size()) - 1;
    for (const state_set& target : test_networks::exhaustive_attractors(net)) {
      held_nodes kept = constant_nodes(target, net.size());
      kept.mask &= static_cast<uint32_t>(rng());
      const held_nodes switched{static_cast<uint32_t>(rng()) & nodes, static_cast<uint32_t>(rng())};
      state_set part;
      for (uint32_t s : test_networks::exhaustive_strong_basin(net, target))
        if (switched.admits(s)) part.push_back(s);
      for (const auto& [goal, held] : {std::make_pair(target, kept), std::make_pair(part, switched)}) {
        const dynamics network = private_dynamics(&enc.manager, enc.v, enc.pv, enc.moves(), enc.a);
        const BDD found = held_strong_basin_global(network, enc.states(goal), enc.all_states(),
                                                   held_cube(&enc.manager, enc.v, held));
        ASSERT_EQ(enc.decode(found), test_networks::exhaustive_strong_basin(net, goal, held))
            << to_bnet(net) << "held " << held.mask << " at " << held.values;
      }
    }
  }
}

// The moves with nodes held, through the relation and through the network's functions, against
// the held state graph: from every state, under every set of hold variables set (`holding`) and
// under the cube of every held set at the state's values (`within`), the states one move leads
// to besides the state itself are the exhaustive ones, with the same hold variables.
TEST_F(HeldBasin, HeldMovesOfBothFormsMatchTheHeldStateGraph) {
  std::mt19937 rng(17);
  for (int round = 0; round < 12; ++round) {
    const boolean_network net = test_networks::random_network(2 + round % 4, 3, rng);
    load_network(net, {"-control", "OT"});
    const dynamics relation_form = network();
    const uint32_t nodes = (1u << net.size()) - 1;
    const BDD all = manager().bddOne();
    for (const dynamics& moves : {relation_form, function_form(&manager(), relation_form)}) {
      const dynamics holding = moves.holding();
      const char* form = moves.moves.functions() != nullptr ? "functions" : "relation";
      for (uint32_t s = 0; s <= nodes; ++s)
        for (uint32_t mask = 0; mask <= nodes; ++mask) {
          const held_nodes held{mask, s};
          state_set expected;
          for (uint32_t t : test_networks::held_successors(net, s, held))
            if (t != s) expected.push_back(t);
          std::sort(expected.begin(), expected.end());
          const BDD cube = held_cube(&manager(), v, held);
          const BDD point = hold_point(&manager(), hold, cube, v);
          const BDD start = encode({s}) & point;
          EXPECT_EQ(post(holding, start, all) & !start, encode(expected) & point)
              << to_bnet(net) << form << " holding " << mask << " from " << s;
          const BDD within = post(moves.within(cube), encode({s}), all) & !encode({s});
          EXPECT_EQ(decode(within), expected) << to_bnet(net) << form << " within " << mask << " from " << s;
        }
    }
  }
}

// Whether a family of controls is closed under the held moves, tested move by move, against the
// image of the whole family and against the held state graph: families of random controls
// (every part closed), each part cut to random states (mostly not closed), and plain sets under
// the free moves, through the relation's lines and through the functions.
TEST_F(HeldBasin, ClosureMoveByMoveIsTheImageTest) {
  std::mt19937 rng(19);
  for (int round = 0; round < 30; ++round) {
    const boolean_network net = test_networks::mixed_network(round, 6, rng);
    load_network(net, control_by_blocks);
    const uint32_t nodes = (1u << net.size()) - 1;
    const BDD all = manager().bddOne();
    const dynamics relation_form = network();
    for (const dynamics& free : {relation_form, function_form(&manager(), relation_form)}) {
      const dynamics holding = free.holding();
      for (int trial = 0; trial < 8; ++trial) {
        BDD family = manager().bddZero(), cut = manager().bddZero();
        std::vector<std::pair<uint32_t, BDD>> points;  // each control's held bits and hold point
        for (int k = 0; k < 3; ++k) {
          const held_nodes control{static_cast<uint32_t>(rng()) & nodes, static_cast<uint32_t>(rng())};
          const BDD values = held_cube(&manager(), v, control);
          const BDD point = hold_point(&manager(), hold, values, v);
          family |= point & values;
          state_set kept;
          for (uint32_t s = 0; s <= nodes; ++s)
            if (control.admits(s) && rng() % 3 != 0) kept.push_back(s);
          cut |= point & encode(kept);
          points.emplace_back(control.mask, point);
        }
        // Controls may share a hold point: closure is a property of each point's whole part.
        bool cut_closed = true;
        for (const auto& [mask, point] : points) {
          const state_set part = decode((cut & point).ExistAbstractVars(hold));
          for (uint32_t s : part)
            for (uint32_t t : test_networks::held_successors(net, s, {mask, s}))
              cut_closed = cut_closed && std::binary_search(part.begin(), part.end(), t);
        }
        const state_set plain = decode(cut.ExistAbstractVars(hold));
        bool plain_closed = true;
        for (uint32_t s : plain)
          for (uint32_t t : test_networks::async_successors(net, s))
            plain_closed = plain_closed && std::binary_search(plain.begin(), plain.end(), t);
        const std::pair<const dynamics*, BDD> cases[] = {
            {&holding, family}, {&holding, cut}, {&free, encode(plain)}};
        const bool expected[] = {true, cut_closed, plain_closed};
        for (size_t c = 0; c < 3; ++c) {
          const auto& [moves, set] = cases[c];
          EXPECT_EQ(closed_under(*moves, set), (post(*moves, set, all) & !set).IsZero())
              << to_bnet(net) << "case " << c;
          EXPECT_EQ(closed_under(*moves, set), expected[c]) << to_bnet(net) << "case " << c;
        }
      }
    }
  }
}
