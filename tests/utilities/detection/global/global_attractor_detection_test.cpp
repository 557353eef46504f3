// The global detector against the exhaustive search of the state graph, under every way of
// running it.
#include <gtest/gtest.h>

#include <random>
#include <regex>

#include "support/network_relation.h"
#include "support/run_options.h"
#include "support/trap_space_networks.h"
#include "support/private_dynamics.h"
#include "utilities/detection/global/global_attractor_detection.h"
#include "utilities/common/options.h"
#include "utilities/encoding/network_functions.h"
#include "utilities/detection/bottom_components/search_options.h"

using namespace test_networks;

namespace {

struct run_result {
  std::vector<state_set> attractors;
  std::string output;
  transitions moves_after;  // the network's moves as the detection leaves them to later analyses
};

run_result detect(encoded_network& enc, const BDD& initial,
                  std::shared_ptr<const network_functions> functions = nullptr,
                  const trap_space_budget& trap_spaces = trap_space_budget()) {
  testing::internal::CaptureStdout();
  dynamics network = private_dynamics(&enc.manager, enc.v, enc.pv, enc.moves(), enc.a);
  if (functions != nullptr) network.moves = transitions(functions);
  const detection_result found =
      detect_attractor_asy_global(initial, network, search_policy_from_options(), trap_spaces);
  return {decode_all(enc, found.attractors), testing::internal::GetCapturedStdout(), found.network.moves};
}

// The network's functions, as the encoder records them.
std::shared_ptr<const network_functions> functions_of(encoded_network& enc) {
  return std::make_shared<const network_functions>(
      functions_of_form(&enc.manager, *enc.lines, enc.manager.bddOne(), enc.v, enc.pv));
}

// The report with every time taken out.
std::string untimed(const std::string& output) {
  static const std::regex seconds("[0-9.e-]+ seconds|time for attractor detection=.*");
  return std::regex_replace(output, seconds, "T");
}

std::vector<std::vector<std::string>> option_sets() {
  std::vector<std::vector<std::string>> sets = {
      {},
      {"-selfloop"},
      {"-tarjanchoice", "1", "-maxdepth", "5"},
      {"-reduceRT", "1"},
      {"-reduceRT", "2"},
      {"-selfloop", "-reduceRT", "2", "-tarjanchoice", "1", "-maxdepth", "3"},
      {"-selfloop", "-reduceRT", "2", "-tarjanchoice", "0", "-maxdepth", "2"},
      {"-reverseRT", "-tarjanchoice", "1", "-maxdepth", "2"},
      {"-tarjanchoice", "0", "-maxdepth", "4"},
  };
  // Every restart strategy under limits too small to finish most attractors (some strategies'
  // restarts run dry), alone and under both reductions of the relation: the reduction must
  // keep the moves of every state a later search still visits.
  for (const char* reduce : {"0", "1", "2"})
    for (const char* choice : {"0", "1", "2", "3", "5"})
      for (const char* depth : {"1", "2", "3"}) {
        std::vector<std::string> words{"-tarjanchoice", choice, "-maxdepth", depth};
        if (std::string(reduce) != "0") words.insert(words.end(), {"-reduceRT", reduce});
        sets.push_back(words);
      }
  return sets;
}

TEST(GlobalAttractorDetection, AgreesWithExhaustiveSearch) {
  for (unsigned seed = 1; seed <= 12; ++seed) {
    std::mt19937 rng(seed);
    boolean_network net = random_network(4 + static_cast<int>(seed % 9), 3, rng);
    std::vector<state_set> expected = exhaustive_attractors(net);
    encoded_network enc(net);
    const std::vector<BDD> relation = enc.relation;
    for (const std::vector<std::string>& words : option_sets()) {
      ASSERT_TRUE(test_options::use(words));
      enc.relation = relation;
      run_result run = detect(enc, enc.all_states());
      std::string shown;
      for (const std::string& w : words) shown += w + " ";
      EXPECT_EQ(run.attractors, expected) << "seed " << seed << " options " << shown;
      EXPECT_NE(run.output.find("number of attractors = " + std::to_string(expected.size()) + "\n"),
                std::string::npos);
      // Through the functions, wherever the options leave the relation unread: the same
      // report, byte for byte.
      if (global_detection_reads_relation()) continue;
      const auto functions = functions_of(enc);
      EXPECT_EQ(untimed(detect(enc, enc.all_states(), functions).output), untimed(run.output))
          << "seed " << seed << " options " << shown;
    }
  }
}

TEST(GlobalAttractorDetection, TrapSpacesKeepTheReport) {
  // The trap spaces searched at every size, on random networks and on networks whose minimal
  // trap spaces hold several attractors or miss one: the report stays that of the search
  // through the relation, byte for byte.
  trap_space_budget every_space;
  every_space.states = 0;
  every_space.probe_first = false;
  std::vector<boolean_network> nets{attractor_outside_minimal_trap_spaces(),
                                    attractors_sharing_a_minimal_trap_space()};
  std::mt19937 rng(60);
  for (int round = 0; round < 16; ++round) nets.push_back(random_network(4 + round % 6, 3, rng));
  test_options::use();
  for (const boolean_network& net : nets) {
    encoded_network enc(net);
    const run_result by_relation = detect(enc, enc.all_states());
    const run_result by_trap_spaces = detect(enc, enc.all_states(), functions_of(enc), every_space);
    EXPECT_EQ(by_trap_spaces.attractors, exhaustive_attractors(net)) << to_bnet(net);
    EXPECT_EQ(untimed(by_trap_spaces.output), untimed(by_relation.output)) << to_bnet(net);
  }
}

TEST(GlobalAttractorDetection, DeferredStatesKeepTheirMoves) {
  // a = a & c & !b, b = !a & !b, c = c & !b: attractors {000, 010} and {101} (bits a, b, c).
  // Searches limited to one state defer most states; they are searched after the relation
  // has been narrowed, and must still have their moves then.
  boolean_network net{{"a", "b", "c"},
                      {{0, 2, 1}, {0, 1}, {2, 1}},
                      {{false, false, false, true, false, false, false, false},
                       {true, false, false, false},
                       {false, true, false, false}}};
  const std::vector<state_set> expected{{0, 2}, {5}};
  ASSERT_EQ(exhaustive_attractors(net), expected);
  for (const char* reduce : {"1", "2"}) {
    test_options::use({"-reduceRT", reduce, "-tarjanchoice", "0", "-maxdepth", "1"});
    encoded_network enc(net);
    EXPECT_EQ(detect(enc, enc.all_states()).attractors, expected) << "-reduceRT " << reduce;
  }
}

TEST(GlobalAttractorDetection, ReportsOnlyAttractorsReachableFromTheInitialStates) {
  test_options::use();
  // a = b, b = a: fixed points 00 and 11, and from 01 or 10 both are reachable.
  boolean_network net{{"a", "b"}, {{1}, {0}}, {{false, true}, {false, true}}};
  encoded_network enc(net);
  EXPECT_EQ(detect(enc, enc.state(3)).attractors, (std::vector<state_set>{{3}}));
  run_result none = detect(enc, enc.manager.bddZero());
  EXPECT_TRUE(none.attractors.empty());
  EXPECT_EQ(none.output.substr(0, none.output.find("time")), "number of attractors = 0\n");
}

TEST(GlobalAttractorDetection, ReductionNarrowsOnlyItsOwnCopy) {
  test_options::use({"-reduceRT", "2"});
  std::mt19937 rng(7);
  encoded_network enc(random_network(8, 3, rng));
  const std::vector<BDD> before = enc.relation;
  EXPECT_EQ(detect(enc, enc.all_states()).moves_after.relation(), before);
  test_options::use({"-selfloop"});
  const std::vector<BDD> after = detect(enc, enc.all_states()).moves_after.relation();
  EXPECT_EQ(after[1], before[1] & !enc.manager.Xeqy(enc.v, enc.pv));
  EXPECT_EQ(enc.relation, before);
  EXPECT_EQ(options["enableLimit"], 0);
}

TEST(GlobalAttractorDetection, TrimmingKeepsStatesWithoutMoves) {
  test_options::use({"-reduceRT", "2"});
  boolean_network net{{"x", "y"}, {{0}, {1}}, {{false, true}, {false, true}}};
  encoded_network enc(net);
  auto move = [&](uint32_t from, uint32_t to) {
    return enc.state(from) & enc.state(to).SwapVariables(enc.v, enc.pv);
  };
  // 00 has no move, 01 and 10 move to 11 and nothing moves to them, 11 loops: the trimming
  // drops the moves of 01 and 10, and only they leave the set.
  BDD network = move(1, 3) | move(2, 3) | move(3, 3);
  struct trimming_case {
    BDD other_part;  // the relation's part before the network's
    state_set kept;
  };
  const trimming_case cases[] = {
      {enc.manager.bddOne(), {0, 3}},
      // A part that forbids every move out of 10 leaves it without moves: it stays.
      {!enc.state(2), {0, 2, 3}},
  };
  for (const trimming_case& c : cases) {
    transitions moves(std::vector<BDD>{c.other_part, network});
    testing::internal::CaptureStdout();
    BDD kept = reduce_RT(enc.all_states(), &enc.v, &enc.pv, &enc.a, &moves, &enc.manager, false);
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(enc.decode(kept), c.kept);
    EXPECT_EQ(moves.part(1), move(3, 3));
  }
}

TEST(GlobalAttractorDetection, ReportLines) {
  test_options::use({"-selfloop"});
  // a = !b, b = a: no fixed point, one cycle through all four states.
  boolean_network net{{"a", "b"}, {{1}, {0}}, {{true, false}, {false, true}}};
  encoded_network enc(net);
  run_result run = detect(enc, enc.all_states());
  EXPECT_EQ(run.attractors, (std::vector<state_set>{{0, 1, 2, 3}}));
  const std::string out = run.output;
  EXPECT_EQ(out.rfind("======================== find 0 attractor (selfloops) "
                      "========================\n",
                      0),
            0u)
      << out;
  EXPECT_NE(out.find("======================== find attractor #1 : 4 states "
                     "========================\n"),
            std::string::npos)
      << out;
}

}  // namespace
