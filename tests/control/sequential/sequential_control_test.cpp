// Sequential control through intermediate attractors, checked against an exhaustive search of
// the state graphs of random networks: every step of every sequence is a valid step of its
// kind at the smallest distance, the totals keep within the bound, and the sequences found
// are the simple attractor paths within the bound (for permanent steps, a part of them whose
// held values survive the later steps).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <map>
#include <random>
#include <set>
#include <sstream>

#include "control/sequential/sequence_paths.h"
#include "control/prescribed/sequential_entries.h"
#include "control/sequential/sequential_control.h"
#include "support/decomposition_fixture.h"
#include "support/exhaustive_control.h"
#include "support/modular_network.h"
#include "utilities/common/bdd_utilities.h"
#include "utilities/common/options.h"
#include "utilities/model/domains.h"

using test_networks::boolean_network;
using test_networks::exhaustive_pair;
using test_networks::hamming;
using test_networks::state_set;
using test_networks::switch_kind;

namespace {

constexpr int max_nodes = 10;

uint32_t driver_mask(const node_set& drivers) {
  uint32_t mask = 0;
  for (basictype* node : drivers) mask |= 1u << node->get_index_begin();
  return mask;
}

bool includes(const state_set& big, const state_set& small) {
  return std::includes(big.begin(), big.end(), small.begin(), small.end());
}

// The values of the states of a set on the masked bits.
std::set<uint32_t> on_bits(const state_set& set, uint32_t mask) {
  std::set<uint32_t> values;
  for (uint32_t s : set) values.insert(s & mask);
  return values;
}

// Every simple path of attractors from `from` to `to` whose step distances (-1: no step) add up
// to at most `bound`, each as the attractors after `from`.
std::set<std::vector<int>> simple_paths(const std::vector<std::vector<int>>& distance, int from, int to,
                                        int bound) {
  std::set<std::vector<int>> paths;
  std::vector<int> path;
  std::vector<bool> on_path(distance.size(), false);
  std::function<void(int, int)> walk = [&](int at, int total) {
    on_path[at] = true;
    for (int next = 0; next < static_cast<int>(distance.size()); ++next) {
      const int d = distance[at][next];
      if (on_path[next] || d < 0 || total + d > bound) continue;
      path.push_back(next);
      if (next == to)
        paths.insert(path);
      else
        walk(next, total + d);
      path.pop_back();
    }
    on_path[at] = false;
  };
  walk(from, 0);
  return paths;
}

// The sequences from s, in the order found, of the search for one pair done plainly over the
// step distances (-1: no step): every pass goes through every stored sequence of each
// attractor of the frontier again and a set of the sequences formed keeps out repeats.
std::vector<std::vector<int>> sequences_in_pass_order(const std::vector<std::vector<int>>& distance, int s,
                                                      int t, int maxpert) {
  struct stored {
    int total;
    std::vector<int> after;
  };
  const int n = static_cast<int>(distance.size());
  std::map<int, std::vector<stored>> dict;
  const int direct = distance[s][t];
  const int bound = maxpert == 0 ? std::max(direct, 0) : maxpert;
  if (direct >= 0 && direct <= bound) dict[s] = {{direct, {t}}};
  if (bound == 0) return {};
  std::vector<int> frontier;
  for (int w = 0; w < n; ++w) {
    if (w == s || w == t || distance[w][t] < 0 || distance[w][t] > bound - 1) continue;
    dict[w] = {{distance[w][t], {t}}};
    frontier.push_back(w);
  }
  std::set<std::vector<int>> formed;
  while (!frontier.empty()) {
    std::vector<int> next;
    for (int x : frontier)
      for (int y = 0; y < n; ++y) {
        if (y == x || y == t || distance[y][x] < 0) continue;
        for (size_t k = 0; k < dict[x].size(); ++k) {
          const stored p = dict[x][k];
          const int total = p.total + distance[y][x];
          if (std::count(p.after.begin(), p.after.end(), y) || total > (y == s ? bound : bound - 1)) continue;
          std::vector<int> after{x};
          after.insert(after.end(), p.after.begin(), p.after.end());
          std::vector<int> sequence{y};
          sequence.insert(sequence.end(), after.begin(), after.end());
          if (!formed.insert(sequence).second) continue;
          dict[y].push_back({total, after});
          if (y != s && std::find(next.begin(), next.end(), y) == next.end()) next.push_back(y);
        }
      }
    frontier = next;
  }
  std::vector<std::vector<int>> order;
  for (const stored& p : dict[s]) order.push_back(p.after);
  return order;
}

// The report of each pair in a run's output: the lines from "source - S target - T" up to the
// time line, by pair.
std::map<std::pair<int, int>, std::string> reports_by_pair(const std::string& output) {
  std::map<std::pair<int, int>, std::string> reports;
  std::istringstream lines(output);
  std::string line, *report = nullptr;
  while (std::getline(lines, line)) {
    int source = 0, target = 0;
    if (std::sscanf(line.c_str(), "source - %d target - %d", &source, &target) == 2)
      report = &reports[{source, target}];
    else if (line.rfind("execution time of control=", 0) == 0)
      report = nullptr;
    if (report) *report += line + "\n";
  }
  return reports;
}

// The lines of a pair's report that state its result: the messages, and the list of sequences
// from its first "PATH" line on, without the trace lines of a verbose run.
std::string result_lines(const std::string& report) {
  std::istringstream lines(report);
  std::string line, kept;
  bool listing = false;
  while (std::getline(lines, line)) {
    listing = listing || line.find(" - #perturbations: ") != std::string::npos;
    if (listing || line.rfind("There does not", 0) == 0 || line.rfind("The threshold", 0) == 0)
      kept += line + "\n";
  }
  return kept;
}

const char* name_of(switch_kind kind) {
  return kind == switch_kind::instantaneous ? "instantaneous"
         : kind == switch_kind::temporary   ? "temporary"
                                            : "permanent";
}

control_method method_of(switch_kind kind) {
  return kind == switch_kind::instantaneous ? control_method::sequential_instant
         : kind == switch_kind::temporary   ? control_method::sequential_temporary
                                            : control_method::sequential_permanent;
}

}  // namespace

class SequentialControl : public decomposition_fixture {
 protected:
  // Loads the network for a control run by blocks and fills the record as the run driver does.
  attractor_list load_for_control(const boolean_network& net) {
    load_network(net, control_by_blocks);
    record.transition_parts = &relation;
    record.protocols = &protocols;
    record.initial_states = &initial;
    return detect();
  }

  // The sequences of the kind for the pair (s, t) with the bound option; the report, which
  // must end with the list of those sequences, is swallowed.
  std::vector<seq_path> sequences(switch_kind kind, const attractor_list& attractors, int s, int t,
                                  int maxpert) {
    control_request request;
    request.method = method_of(kind);
    request.pairs.pair = {s, t};
    request.bound = maxpert;
    std::vector<int> all(attractors.size());
    for (size_t i = 0; i < all.size(); ++i) all[i] = static_cast<int>(i);
    attractor_reach reach(network_dynamics(record), initial, attractors);
    control_scope scope{reach, true, &record};
    testing::internal::CaptureStdout();
    std::vector<seq_path> found = search_control_sequences(request, scope, all);
    const std::string report = testing::internal::GetCapturedStdout();
    testing::internal::CaptureStdout();
    print_seq_paths(found, &record, s);
    const std::string listed = testing::internal::GetCapturedStdout();
    EXPECT_TRUE(report.size() >= listed.size() &&
                report.compare(report.size() - listed.size(), listed.size(), listed) == 0)
        << report << "\ndoes not end with\n"
        << listed;
    return found;
  }

  // Checks every step of the sequence from s against the exhaustive answers; returns its total.
  int check_steps(const seq_path& path, int s, switch_kind kind, const std::vector<state_set>& sets,
                  std::vector<std::vector<std::unique_ptr<exhaustive_pair>>>& truth,
                  const std::vector<std::vector<int>>& distance) {
    int total = 0, from = s;
    for (size_t k = 0; k < path.after.size(); ++k) {
      const int to = path.after[k];
      EXPECT_GE(distance[from][to], 0);
      total += distance[from][to];
      for (const control_alternative& alternative : path.steps[k]) {
        const uint32_t mask = driver_mask(alternative.second);
        const state_set left = decode(Exists(&manager(), &pv, alternative.first));
        const state_set cube = decode(Exists(&manager(), &v, alternative.first).SwapVariables(v, pv));
        EXPECT_TRUE(kind == switch_kind::permanent ? left == sets[from] : includes(sets[from], left));
        EXPECT_EQ(__builtin_popcount(mask), distance[from][to]);
        EXPECT_EQ(hamming(cube.front(), sets[from]), distance[from][to]);
        EXPECT_TRUE(std::any_of(cube.begin(), cube.end(),
                                [&](uint32_t x) { return truth[from][to]->valid(x, mask, kind); }))
            << "step " << from + 1 << " -> " << to + 1;
        if (kind != switch_kind::permanent || k + 1 == path.after.size()) continue;
        // Held drivers that the next step does not switch keep their values in the next attractor.
        for (const control_alternative& next : path.steps[k + 1]) {
          const uint32_t kept = mask & ~driver_mask(next.second);
          EXPECT_EQ(on_bits(sets[to], kept), on_bits(sets[path.after[k + 1]], kept));
        }
      }
      from = to;
    }
    return total;
  }
};

// Random networks of up to 10 nodes with three to six attractors, one random pair each, every
// kind of step, without a bound option and with bounds below and above the direct step's count;
// the sequences come in the order of the passes of the search.
TEST_F(SequentialControl, SequencesAreValidStepsWithinTheBound) {
  std::mt19937 rng(19);
  int checked = 0, through_intermediates = 0;
  for (int round = 0; round < 400 && checked < 60; ++round) {
    const boolean_network net = test_networks::mixed_network(round, max_nodes, rng);
    const attractor_list attractors = load_for_control(net);
    const int n = static_cast<int>(attractors.size());
    if (n < 3 || n > 6) continue;
    std::vector<state_set> sets;
    for (const BDD& a : attractors) sets.push_back(decode(a));
    const int s = static_cast<int>(rng() % n);
    const int t = (s + 1 + static_cast<int>(rng() % (n - 1))) % n;
    std::vector<std::vector<std::unique_ptr<exhaustive_pair>>> truth(n);
    for (int i = 0; i < n; ++i)
      for (int j = 0; j < n; ++j)
        truth[i].push_back(std::make_unique<exhaustive_pair>(net, sets[i], sets[j]));
    for (const switch_kind kind :
         {switch_kind::instantaneous, switch_kind::temporary, switch_kind::permanent}) {
      std::vector<std::vector<int>> distance(n, std::vector<int>(n, -1));
      for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j)
          if (i != j) distance[i][j] = truth[i][j]->min_distance(kind);
      const int direct = distance[s][t];
      for (const int maxpert : {0, direct - 1, direct + 2}) {
        if (maxpert < 0 || (maxpert == 0 && direct < 0)) continue;
        SCOPED_TRACE(test_networks::to_bnet(net) + "pair " + std::to_string(s + 1) + " -> " +
                     std::to_string(t + 1) + " " + name_of(kind) + " maxpert " + std::to_string(maxpert));
        const int bound = maxpert == 0 ? direct : maxpert;
        const std::vector<seq_path> found = sequences(kind, attractors, s, t, maxpert);
        std::set<std::vector<int>> reported;
        for (const seq_path& path : found) {
          ASSERT_EQ(path.after.size(), path.steps.size());
          ASSERT_EQ(path.after.back(), t);
          std::set<int> visited{s};
          for (int a : path.after) EXPECT_TRUE(visited.insert(a).second) << "attractor visited twice";
          EXPECT_EQ(path.total, check_steps(path, s, kind, sets, truth, distance));
          EXPECT_LE(path.total, bound);
          EXPECT_TRUE(reported.insert(path.after).second) << "sequence reported twice";
          if (path.after.size() > 1) ++through_intermediates;
        }
        const std::set<std::vector<int>> expected =
            bound == 0 ? std::set<std::vector<int>>{} : simple_paths(distance, s, t, bound);
        const bool direct_reported = reported.count({t}) > 0;
        EXPECT_EQ(direct_reported, direct > 0 && direct <= bound);
        if (kind == switch_kind::permanent) {
          EXPECT_TRUE(std::includes(expected.begin(), expected.end(), reported.begin(), reported.end()));
          continue;
        }
        EXPECT_EQ(reported, expected);
        std::vector<std::vector<int>> order;
        for (const seq_path& path : found) order.push_back(path.after);
        EXPECT_EQ(order, sequences_in_pass_order(distance, s, t, maxpert))
            << "sequences found in another order";
      }
    }
    ++checked;
  }
  EXPECT_GE(checked, 30);
  EXPECT_GT(through_intermediates, 20);
}

// All pairs in one run share the steps between attractors, each searched only as far as the
// pair asking for it needs: every pair's report must be that of a run of the pair alone, with
// and without a bound option; and a traced run, one program with the quiet one, reports the same
// sequences.
TEST_F(SequentialControl, AllPairsReportEachPairAsARunOfItsOwn) {
  using entry = void (*)(attractor_list, bdd_parameters*, std::string, std::string);
  const std::vector<std::pair<const char*, entry>> entries{
      {"instantaneous", sequential_instantaneous_control},
      {"temporary", sequential_temporary_control},
      {"permanent", sequential_permanent_control}};
  std::mt19937 rng(23);
  int checked = 0, with_intermediates = 0;
  for (int round = 0; round < 200 && checked < 4; ++round) {
    const boolean_network net = test_networks::mixed_network(round, max_nodes, rng);
    const attractor_list attractors = load_for_control(net);
    const int n = static_cast<int>(attractors.size());
    if (n < 4 || n > 6) continue;
    for (const auto& [name, run] : entries)
      for (const int maxpert : {0, 2}) {
        SCOPED_TRACE(test_networks::to_bnet(net) + name + " maxpert " + std::to_string(maxpert));
        options["maxpert"] = maxpert;
        options["allpairs"] = 1;
        testing::internal::CaptureStdout();
        run(attractors, &record, "", "");
        const std::map<std::pair<int, int>, std::string> all =
            reports_by_pair(testing::internal::GetCapturedStdout());
        options["verbosity"] = 2;
        testing::internal::CaptureStdout();
        run(attractors, &record, "", "");
        const std::map<std::pair<int, int>, std::string> traced =
            reports_by_pair(testing::internal::GetCapturedStdout());
        options["verbosity"] = 0;
        ASSERT_EQ(traced.size(), all.size());
        for (const auto& [pair, report] : all)
          EXPECT_EQ(result_lines(traced.at(pair)), result_lines(report))
              << "traced pair " << pair.first << " -> " << pair.second;
        options["allpairs"] = 0;
        ASSERT_EQ(all.size(), static_cast<size_t>(n * (n - 1)));
        for (const auto& [pair, report] : all) {
          options["sourceindex"] = pair.first - 1;
          options["targetindex"] = pair.second - 1;
          testing::internal::CaptureStdout();
          run(attractors, &record, "", "");
          const std::map<std::pair<int, int>, std::string> alone =
              reports_by_pair(testing::internal::GetCapturedStdout());
          ASSERT_EQ(alone.size(), 1u);
          EXPECT_EQ(report, alone.begin()->second) << "pair " << pair.first << " -> " << pair.second;
          if (report.find("STEP 2") != std::string::npos) ++with_intermediates;
        }
      }
    ++checked;
  }
  EXPECT_EQ(checked, 4);
  EXPECT_GT(with_intermediates, 10);
}

// The reports of the dictionary: seeding replaces, totals come out distinct in order.
TEST(SequencePaths, SeedingReplacesAndTotalsAreDistinct) {
  path_dict dict;
  Initialise_dict(&dict, step_controls{2, {}}, 1, 0);
  Initialise_dict(&dict, step_controls{3, {}}, 1, 0);
  ASSERT_EQ(dict[1].size(), 1u);
  EXPECT_EQ(dict[1][0].total, 3);
  EXPECT_EQ(dict[1][0].after, std::vector<int>{0});
  EXPECT_EQ(extract_num_drivers({{3, {0}, {}}, {2, {0}, {}}, {3, {0}, {}}}), (std::vector<int>{3, 2}));
  EXPECT_TRUE(extract_num_drivers({}).empty());
}
