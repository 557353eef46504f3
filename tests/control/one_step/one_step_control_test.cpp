// The temporary and permanent one-step controls, over the whole network and by blocks, with
// and without a bound, against an exhaustive search of the state graph of random networks in
// which the driver nodes are frozen at their switched values.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <numeric>
#include <random>
#include <sstream>
#include <set>
#include <tuple>

#include "control/basins/held_basin.h"
#include "control/one_step/one_step_control.h"
#include "control/one_step/permanent_control.h"
#include "control/one_step/temporary_control.h"
#include "control/prescribed/permanent_entries.h"
#include "control/prescribed/temporary_entries.h"
#include "support/decomposition_fixture.h"
#include "support/exhaustive_control.h"
#include "support/held_search.h"
#include "support/modular_network.h"
#include "support/bnet_reader.h"
#include "support/scratch_dir.h"
#include "support/talven_run.h"
#include "utilities/common/options.h"
#include "utilities/detection/search/strong_basin.h"
#include "utilities/model/domains.h"

using test_networks::boolean_network;
using test_networks::exhaustive_pair;
using test_networks::hamming;
using test_networks::held_nodes;
using test_networks::state_set;

namespace {

constexpr int max_nodes = 10;
constexpr auto temporary_kind = test_networks::switch_kind::temporary;
constexpr auto permanent_kind = test_networks::switch_kind::permanent;

// Two distinct attractor positions out of `count` (at least 2), set as the options' pair.
std::pair<int, int> random_pair(int count, std::mt19937& rng) {
  const int i = static_cast<int>(rng() % count);
  const int j = (i + 1 + static_cast<int>(rng() % (count - 1))) % count;
  options["sourceindex"] = i;
  options["targetindex"] = j;
  return {i, j};
}

// The temporary test towards `target`, its strong basin searched afresh over the scope.
control_test temporary_test(const control_scope& scope, const BDD& target) {
  const BDD basin = scope.by_blocks ? strong_basin_by_blocks(scope.network(), target, scope.restriction())
                                    : strong_basin(scope.network(), target, scope.restriction());
  return temporary_test_in_basin(scope, basin);
}

uint32_t driver_mask(const node_set& drivers) {
  uint32_t mask = 0;
  for (basictype* node : drivers) mask |= 1u << node->get_index_begin();
  return mask;
}

}  // namespace

class OneStepControl : public decomposition_fixture {
 protected:
  // The controls one variant reports for the pair of the options, its report swallowed.
  std::vector<control_alternative> controls(const std::vector<BDD>& attractors, bool temporary,
                                            bool by_blocks) {
    testing::internal::CaptureStdout();
    std::vector<control_alternative> found;
    if (temporary && by_blocks)
      found = temp_stc_decomp_onepair(initial, &v, &pv, &manager(), attractors, transitions(relation),
                                      &record, "");
    else if (temporary)
      found =
          temp_stc_global_onepair(initial, &v, &pv, &manager(), attractors, transitions(relation), &record);
    else if (by_blocks)
      found = permanent_stc_decomp_onepair(initial, &v, &pv, &manager(), attractors, transitions(relation),
                                           &record, "");
    else
      found = permanent_stc_global_onepair(initial, &v, &pv, &manager(), attractors, transitions(relation),
                                           &record, "");
    testing::internal::GetCapturedStdout();
    return found;
  }
};

// For pairs of attractors of random networks, every variant reports controls of one distance,
// each of them valid in the explicit state graph with its drivers frozen (for the permanent
// control, the target shows the drivers at exactly the switched values), and no valid control
// lies at a smaller distance; an empty report means that no valid control exists at all.
TEST_F(OneStepControl, ReportedControlsAreValidAndNoCloserOneIsMissed) {
  std::mt19937 rng(3);
  int checked = 0;
  for (int round = 0; round < 48; ++round) {
    const boolean_network net = test_networks::mixed_network(round, max_nodes, rng);
    load_network(net, control_by_blocks);
    const std::vector<BDD> attractors = detect();
    const int count = static_cast<int>(attractors.size());
    for (int pair = 0; pair < 4 && count > 1; ++pair) {
      const auto [i, j] = random_pair(count, rng);
      const state_set source = decode(attractors[i]);
      exhaustive_pair truth(net, source, decode(attractors[j]));
      for (const bool temporary : {true, false})
        for (const bool by_blocks : {false, true}) {
          SCOPED_TRACE(to_bnet(net) + "pair " + std::to_string(i + 1) + " -> " + std::to_string(j + 1) +
                       (temporary ? " temporary" : " permanent") + (by_blocks ? " by blocks" : " global"));
          const std::vector<control_alternative> found = controls(attractors, temporary, by_blocks);
          int distance = static_cast<int>(v.size()) + 1;
          for (const control_alternative& control : found) {
            const uint32_t mask = driver_mask(control.second);
            const state_set cube = decode(control.first);
            const int e = hamming(cube.front(), source);
            if (distance <= static_cast<int>(v.size())) {
              EXPECT_EQ(e, distance);
            }
            distance = e;
            EXPECT_EQ(__builtin_popcount(mask), e);
            EXPECT_TRUE(std::any_of(cube.begin(), cube.end(),
                                    [&](uint32_t x) { return truth.valid(x, mask, temporary); }));
          }
          for (int e = 0; e < std::min(distance, static_cast<int>(v.size()) + 1); ++e)
            EXPECT_FALSE(truth.valid_at(e, temporary)) << "missed at distance " << e;
          ++checked;
        }
    }
  }
  EXPECT_GT(checked, 300);
}

// The bounded search by blocks, for bounds 1 to 3: every valid control of every distance below
// the bound is reported once, and so is every valid control of the first distance at or above
// the bound that has one; nothing else.
TEST_F(OneStepControl, BoundedSearchKeepsEveryLevelBelowTheBound) {
  std::mt19937 rng(8);
  int checked = 0;
  for (int round = 0; round < 60; ++round) {
    const boolean_network net = test_networks::mixed_network(round, max_nodes, rng);
    load_network(net, control_by_blocks);
    const std::vector<BDD> attractors = detect();
    const int count = static_cast<int>(attractors.size());
    if (count < 2) continue;
    const auto [i, j] = random_pair(count, rng);
    const state_set source = decode(attractors[i]);
    exhaustive_pair truth(net, source, decode(attractors[j]));
    const int n = static_cast<int>(v.size());
    for (const bool temporary : {true, false})
      for (int bound = 1; bound <= 3; ++bound) {
        SCOPED_TRACE(to_bnet(net) + "pair " + std::to_string(i + 1) + " -> " + std::to_string(j + 1) +
                     (temporary ? " temporary" : " permanent") + " bound " + std::to_string(bound));
        attractor_reach reach(network(), initial, attractors);
        control_request request;
        request.pairs.pair = {i, j};
        request.bound = bound;
        const std::vector<control_alternative> found =
            search_pair({reach, true, &record}, request, temporary ? temporary_test : permanent_test, false);
        std::set<std::tuple<int, uint32_t, uint32_t>> reported, expected;  // distance, drivers, values
        for (const control_alternative& control : found) {
          const uint32_t mask = driver_mask(control.second);
          const state_set cube = decode(control.first);
          EXPECT_TRUE(reported.insert({hamming(cube.front(), source), mask, cube.front() & mask}).second)
              << "a control twice";
        }
        for (int e = 0; e <= n; ++e) {
          const auto controls = truth.valid_controls_at(e, temporary ? temporary_kind : permanent_kind);
          for (const auto& [mask, values] : controls) expected.insert({e, mask, values});
          if (e >= bound && !controls.empty()) break;
        }
        EXPECT_EQ(reported, expected);
        ++checked;
      }
  }
  EXPECT_GT(checked, 60);
}

namespace {

// Networks whose cyclic sources reach equally close states from several source states through
// other nodes, where the source state paired with a closest state once followed the variable
// order. Nodes are listed by name, the order of the program's state bits.
struct bounded_case {
  const char* what;
  const char* bnet;
  int bound;
};
const bounded_case bounded_cases[] = {
    {"fourteen nodes",
     "targets, factors\n"
     "va1, !vg0\nva3, vp5\nvb11, ((vp5) & va1) | !vd13\nvb7, (va1) | vs4\nvd13, (vm8) | vr12\n"
     "vd9, (!vp5 & vm8) | !vs4\nvg0, !va1 | vg0\nvg10, (!vg10) | vd13 | vr12\n"
     "vg2, (vp5 | va3) | !vs4\nvg6, vb7\nvm8, vm8 & !vb7\nvp5, (!va3) & vp5\n"
     "vr12, !vd13 & !vg10 | vb11\nvs4, (vp5 | va1) & vg2\n",
     3},
    {"four nodes", "targets, factors\nva10, va10\nvg2, vr1\nvr1, vs0\nvs0, !vr1 & !vg2\n", 2},
};

// The controls of a report, as "<count>: <name>=<value> ..." in the order printed.
std::vector<std::string> reported_controls(const std::string& out) {
  std::vector<std::string> controls;
  std::istringstream in(out);
  std::string count;
  for (std::string line; std::getline(in, line);) {
    const std::string path = " - #perturbations: ", set = "\tControl set: ";
    if (line.rfind("PATH ", 0) == 0) count = line.substr(line.find(path) + path.size());
    if (line.rfind(set, 0) == 0) controls.push_back(count + ": " + line.substr(set.size()));
  }
  return controls;
}

// A control's text as the report prints it, the nodes in bit order.
std::string control_text(const boolean_network& net, uint32_t mask, uint32_t values) {
  std::string text = std::to_string(__builtin_popcount(mask)) + ": ";
  for (int k = 0; k < net.size(); ++k)
    if (mask >> k & 1u) text += net.names[k] + "=" + std::to_string(values >> k & 1u) + " ";
  return text;
}

}  // namespace

// The bounded temporary and permanent controls by blocks, run for every pair of attractors of
// both networks under every variable layout, print every valid control of each level the
// exhaustive search finds (every level below the bound, then the first at or above it with a
// valid control), each once, and the same report under every layout.
TEST(BoundedControlUnderEveryOrder, EveryValidControlOfEachLevel) {
  scratch_dir folder;
  for (const bounded_case& c : bounded_cases) {
    const std::string model = folder.write("net.bnet", c.bnet);
    const boolean_network net = test_networks::read_bnet(model);
    ASSERT_TRUE(std::is_sorted(net.names.begin(), net.names.end())) << c.what;
    const size_t count = test_networks::exhaustive_attractors(net).size();
    for (const char* method : {"OT", "OP"})
      for (size_t i = 0; i < count; ++i)
        for (size_t j = 0; j < count; ++j) {
          if (i == j) continue;
          std::string first_report;
          std::vector<std::string> expected;
          for (const char* order : {"2", "1", "3", "4"}) {
            const std::string context = std::string(c.what) + " " + method + " " + std::to_string(i + 1) +
                                        " -> " + std::to_string(j + 1) + " -o " + order;
            const auto run = test_runs::run_talven(
                {"-q", "-o", order, "-compositional", "2", "-control", method, "-sin", std::to_string(i + 1),
                 "-tin", std::to_string(j + 1), "-maxpert", std::to_string(c.bound), model});
            ASSERT_EQ(run.status, 0) << context << run.out;
            const std::vector<state_set> attractors =
                test_runs::printed_attractors(run.out, net.size(), order[0] == '2' ? 2 : 1);
            ASSERT_EQ(attractors.size(), count) << context;
            if (expected.empty()) {
              exhaustive_pair truth(net, attractors[i], attractors[j]);
              const auto kind = method[1] == 'T' ? temporary_kind : permanent_kind;
              for (int e = 0; e <= net.size(); ++e) {
                const auto controls = truth.valid_controls_at(e, kind);
                for (const auto& [mask, values] : controls)
                  expected.push_back(control_text(net, mask, values));
                if (e >= c.bound && !controls.empty()) break;
              }
              ASSERT_FALSE(expected.empty()) << context;
            }
            std::vector<std::string> reported = reported_controls(run.out);
            const std::string report = std::accumulate(reported.begin(), reported.end(), std::string());
            if (first_report.empty()) first_report = report;
            EXPECT_EQ(report, first_report) << context;
            std::sort(reported.begin(), reported.end());
            std::sort(expected.begin(), expected.end());
            EXPECT_EQ(reported, expected) << context;
          }
        }
  }
}

// Every candidate of every level, decided one at a time as the held basins define validity: a
// temporary control meets the target's basin B, or its cube meets the held basin of B AND its
// switched values W, the drivers held at W; a permanent control has the target's values on its
// drivers equal to W and its cube meets the held basin of the target.
std::vector<char> decided_one_by_one(const control_scope& setting, const BDD& target, bool temporary,
                                     const std::vector<control_alternative>& level) {
  const dynamics& network = setting.network();
  auto held_basin = setting.by_blocks ? held_strong_basin_by_blocks : held_strong_basin_global;
  const BDD basin = setting.by_blocks ? strong_basin_by_blocks(network, target, setting.restriction())
                                      : strong_basin(network, target, setting.restriction());
  std::vector<char> valid;
  for (const auto& [cube, drivers] : level) {
    const BDD switched = driver_values(network.manager(), cube, drivers, &network.state_vars());
    if (temporary) {
      const BDD landing = basin & switched;
      valid.push_back(!(cube & basin).IsZero() ||
                      (!landing.IsZero() &&
                       !(cube & held_basin(network, landing, setting.restriction(), switched)).IsZero()));
    } else {
      const BDD kept = driver_values(network.manager(), target, drivers, &network.state_vars());
      valid.push_back(kept == switched &&
                      !(cube & held_basin(network, target, setting.restriction(), kept)).IsZero());
    }
  }
  return valid;
}

// On random networks, every level of candidates of a pair, decided at once through the hold
// variables, gets the decisions of the candidates taken one at a time, in both modes, for the
// temporary and the permanent control, the permanent one also against one held basin over the
// family of every permanent control towards the target (one test kept across the levels);
// cyclic sources give levels whose candidates hold the same drivers at other values. No level
// beyond permanent_distance_bound has a valid permanent control.
TEST_F(OneStepControl, LevelDecidedAtOnceAsCandidatesOneByOne) {
  std::mt19937 rng(21);
  int levels = 0;
  for (int round = 0; round < 40; ++round) {
    const boolean_network net = test_networks::mixed_network(round, max_nodes, rng);
    load_network(net, control_by_blocks);
    const std::vector<BDD> attractors = detect();
    const int count = static_cast<int>(attractors.size());
    for (int pair = 0; pair < 3 && count > 1; ++pair) {
      const auto [i, j] = random_pair(count, rng);
      for (const bool by_blocks : {false, true}) {
        attractor_reach reach(network(), initial, attractors);
        const control_scope setting{reach, by_blocks};
        BDD region = control_region(setting.network(), attractors[j], initial);
        const control_test permanent_family = permanent_family_test(setting, attractors[j]);
        // Decided per level by a policy for which the family never pays.
        const control_test permanent_per_level =
            permanent_family_test(setting, attractors[j], std::make_shared<family_policy>(0, 0.5));
        for (int distance = 0; !region.IsZero();) {
          const std::vector<control_alternative> level =
              compute_driver_nodes_all(&manager(), region, attractors[i], &v, &distance);
          if (level.empty()) break;
          for (const bool temporary : {true, false}) {
            SCOPED_TRACE(to_bnet(net) + "pair " + std::to_string(i + 1) + " -> " + std::to_string(j + 1) +
                         (temporary ? " temporary" : " permanent") + (by_blocks ? " by blocks" : " global") +
                         " distance " + std::to_string(distance));
            const control_test decide =
                temporary ? temporary_test(setting, attractors[j]) : permanent_test(setting, attractors[j]);
            const std::vector<char> one_by_one = decided_one_by_one(setting, attractors[j], temporary, level);
            ASSERT_EQ(decide(level), one_by_one);
            if (!temporary) ASSERT_EQ(permanent_family(level), one_by_one) << "family";
            if (!temporary) ASSERT_EQ(permanent_per_level(level), one_by_one) << "per level by the policy";
            // Beyond the permanent reach no level holds a valid permanent control.
            if (!temporary && distance > permanent_distance_bound(attractors[i], attractors[j], &v))
              ASSERT_EQ(std::count(one_by_one.begin(), one_by_one.end(), 1), 0);
            ++levels;
          }
          for (const control_alternative& candidate : level) region &= !candidate.first;
        }
      }
    }
  }
  EXPECT_GT(levels, 300);
}

// A level search stopped at each distance in turn and taken up again from the region it left
// finds what one search finds: the same distance and the same valid candidates, in order.
// The family pays for an aim when the levels expected for it reach the ratio of the costs: the
// prior until a family is measured against the levels searched before it, then the measured one.
TEST(FamilyPolicy, FamilyPaysOnceTheExpectedLevelsReachTheRatio) {
  struct step {
    const char* what;
    int expected;
    double prior;
    std::vector<double> levels;  // seconds of the levels searched before a family
    double family;               // seconds of that family, 0: none measured
    bool pays;
  };
  const std::vector<step> cases = {
      {"a pair of its own", 1, 8, {}, 0, false},
      {"all pairs of many attractors", 26, 8, {}, 0, true},
      {"all pairs of few attractors", 3, 8, {}, 0, false},
      {"as many sources as the prior", 8, 8, {}, 0, true},
      {"a family measured cheap", 3, 8, {1, 1}, 2, true},
      {"a family measured dear", 26, 8, {0.3}, 87, false},
      {"a family without levels keeps the prior", 26, 8, {}, 87, true},
  };
  for (const step& c : cases) {
    family_policy policy(c.expected, c.prior);
    for (double seconds : c.levels) policy.level_took(seconds);
    if (c.family > 0) policy.family_took(c.family);
    EXPECT_EQ(policy.family_pays(), c.pays) << c.what;
  }
}

TEST_F(OneStepControl, SearchTakenUpWhereItStoppedAsInOneGo) {
  std::mt19937 rng(23);
  int resumed = 0;
  for (int round = 0; round < 50; ++round) {
    const boolean_network net = test_networks::mixed_network(round, max_nodes, rng);
    load_network(net, control_by_blocks);
    const std::vector<BDD> attractors = detect();
    const int count = static_cast<int>(attractors.size());
    for (int pair = 0; pair < 3 && count > 1; ++pair) {
      const auto [i, j] = random_pair(count, rng);
      attractor_reach reach(network(), initial, attractors);
      const control_scope setting{reach, true};
      const BDD region = control_region(setting.network(), attractors[j], initial);
      for (const bool temporary : {true, false}) {
        SCOPED_TRACE(to_bnet(net) + "pair " + std::to_string(i + 1) + " -> " + std::to_string(j + 1) +
                     (temporary ? " temporary" : " permanent"));
        const control_test valid =
            temporary ? temporary_test(setting, attractors[j]) : permanent_test(setting, attractors[j]);
        int whole_distance = 0;
        const std::vector<control_alternative> whole =
            search_control_levels(&manager(), region, attractors[i], &v, 0, valid, &whole_distance);
        BDD left = region;
        std::vector<control_alternative> found;
        int distance = 0;
        for (int most = 0; found.empty() && !left.IsZero() && most <= max_nodes; ++most, ++resumed)
          found =
              search_control_levels(&manager(), left, attractors[i], &v, 0, valid, &distance, most, &left);
        ASSERT_EQ(found.size(), whole.size());
        if (found.empty()) continue;
        ASSERT_EQ(distance, whole_distance);
        for (size_t k = 0; k < found.size(); ++k) {
          ASSERT_EQ(found[k].first, whole[k].first);
          ASSERT_EQ(found[k].second, whole[k].second);
        }
      }
    }
  }
  EXPECT_GT(resumed, 150);
}

// The all-pairs drivers run every pair without writing it into the options, which keep the pair
// given; the attractors of the "-rmID" file take part in no pair.
TEST_F(OneStepControl, AllPairsLeaveTheOptionsAsGiven) {
  boolean_network three;  // a = a, b = b & !a: the fixed points 00, 01 (b) and 10 (a)
  three.names = {"a", "b"};
  three.regulators = {{0}, {1, 0}};
  three.tables = {{false, true}, {false, true, false, false}};
  load_network(three, control_by_blocks);
  const std::vector<BDD> attractors = detect();
  ASSERT_EQ(attractors.size(), 3u);
  const std::string ids = folder.write("ids.txt", "3\n");
  using entry = void (*)(BDD, std::vector<BDD>*, std::vector<BDD>*, Cudd*, attractor_list, const transitions&,
                         bdd_parameters*, std::string, std::string);
  const entry entries[] = {
      [](BDD i, std::vector<BDD>* v, std::vector<BDD>* pv, Cudd* m, attractor_list a, const transitions& r,
         bdd_parameters* p, std::string, std::string id) { temporary_stc_global(i, v, pv, m, a, r, p, id); },
      temporary_stc_decomp, permanent_stc_global, permanent_stc_decomp};
  for (const entry run : entries)
    for (const bool left_out : {false, true}) {
      options["allpairs"] = 1;
      options["undesiredAttractorID"] = left_out ? 1 : 0;
      options["sourceindex"] = 7;
      options["targetindex"] = 9;
      testing::internal::CaptureStdout();
      run(initial, &v, &pv, &manager(), attractors, transitions(relation), &record, "", ids);
      const std::string report = testing::internal::GetCapturedStdout();
      EXPECT_EQ(options["sourceindex"], 7) << report;
      EXPECT_EQ(options["targetindex"], 9) << report;
      EXPECT_EQ(report.find("source - 3") == std::string::npos, left_out) << report;
      EXPECT_NE(report.find("source - 2 target - 1"), std::string::npos) << report;
    }
}
