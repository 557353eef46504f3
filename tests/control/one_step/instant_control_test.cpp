// One-step instantaneous control run on generated networks and checked against an exhaustive
// search: from a fixed-point source, the number of driver nodes is the Hamming distance from
// the source to the target's strong basin, and every printed control lands in that basin.
#include <gtest/gtest.h>

#include <algorithm>
#include <bitset>
#include <cstdio>
#include <map>
#include <random>
#include <sstream>

#include "support/scratch_dir.h"
#include "support/decomposition_fixture.h"
#include "support/modular_network.h"
#include "support/random_model.h"
#include "support/talven_run.h"
#include "support/tovl_text.h"

using test_networks::boolean_network;
using test_networks::state_set;
using test_runs::run_talven;

namespace {

// Membership over all 2^n states (entry s: state s belongs).
using state_flags = std::vector<bool>;

// The node of a name given by with_ordered_names: node k is state bit k.
int node_of(const std::string& name) { return name[1] - 'a'; }

// The smallest number of bits in which `state` differs from a state of the set, or -1 for an
// empty set.
int hamming_distance(uint32_t state, const state_flags& set) {
  int best = -1;
  for (uint32_t s = 0; s < set.size(); ++s) {
    const int d = static_cast<int>(std::bitset<32>(s ^ state).count());
    if (set[s] && (best < 0 || d < best)) best = d;
  }
  return best;
}

// One control of a pair as printed: the driver nodes, with the value to set when printed.
struct control {
  int declared;               // the count printed before the set
  std::map<int, int> values;  // node -> value, -1 when only the name is printed
};

struct pair_report {
  std::vector<control> controls;
  bool no_path = false;
};

// One pair's controls from the text of its instantaneous report, in any layout.
pair_report report_of(const std::string& text) {
  pair_report report;
  std::istringstream in(text);
  auto names = [](const std::string& text, control* c) {
    std::istringstream words(text);
    std::string word;
    while (words >> word) {
      const size_t eq = word.find('=');
      c->values[node_of(word.substr(0, eq))] = eq == std::string::npos ? -1 : std::stoi(word.substr(eq + 1));
    }
  };
  for (std::string line; std::getline(in, line);) {
    int n;
    if (std::sscanf(line.c_str(), "PATH %*d - #perturbations: %d", &n) == 1) {
      report.controls.push_back({n, {}});
      std::getline(in, line);
      names(line.substr(line.find(':') + 1), &report.controls.back());
    } else if (std::sscanf(line.c_str(), "All the driver nodes are - %d", &n) == 1 ||
               std::sscanf(line.c_str(), "The number of driver nodes is: %d", &n) == 1) {
      report.controls.push_back({n, {}});
      std::getline(in, line);
      if (line.rfind("All the driver nodes are: ", 0) == 0) std::getline(in, line);
      names(line, &report.controls.back());
    } else if (line.rfind("There does not exist any path", 0) == 0) {
      report.no_path = true;
    }
  }
  return report;
}

// Every pair's controls, keyed by (source, target) positions.
std::map<std::pair<int, int>, pair_report> read_pairs(const std::string& out) {
  std::map<std::pair<int, int>, pair_report> pairs;
  for (const auto& [pair, text] : test_runs::printed_pair_reports(out)) pairs[pair] = report_of(text);
  return pairs;
}

// The rows of the driver-count table of an all-pairs summary.
std::vector<std::vector<int>> count_table(const std::string& out, size_t n) {
  std::vector<std::vector<int>> rows;
  const size_t at = out.find("print the number of driver nodes:\n\n");
  if (at == std::string::npos) return rows;
  std::istringstream in(out.substr(at + 35));
  for (size_t i = 0; i < n; ++i) {
    std::vector<int> row(n);
    for (int& cell : row) in >> cell;
    rows.push_back(row);
  }
  return rows;
}

// The state reached from `source` by setting the control's drivers: to the printed value, or
// to the other value when only the name is printed.
uint32_t perturbed(uint32_t source, const control& c) {
  for (const auto& [node, value] : c.values) {
    const uint32_t bit = 1u << node;
    const bool on = value < 0 ? !(source & bit) : value == 1;
    source = on ? (source | bit) : (source & ~bit);
  }
  return source;
}

struct checked_network {
  boolean_network net;
  std::vector<state_set> attractors;  // as the program numbers them
  std::vector<state_flags> basins;    // exhaustive, per attractor
};

// Runs detection once for the attractor numbering and computes every basin exhaustively.
checked_network check_setup(const boolean_network& net, const std::string& model) {
  checked_network c{net, {}, {}};
  const auto run = run_talven({"-compositional", "0", model});
  EXPECT_EQ(run.status, 0);
  c.attractors = test_runs::printed_attractors(run.out, net.size());
  for (const state_set& basin : test_networks::exhaustive_strong_basins(net, c.attractors)) {
    c.basins.emplace_back(size_t{1} << net.size(), false);
    for (uint32_t s : basin) c.basins.back()[s] = true;
  }
  return c;
}

// Every control printed for a fixed-point source uses as many drivers as the distance to the
// allowed part of the target's basin, and lands there.
void expect_minimal_controls(const checked_network& c, const pair_report& report, int s,
                             const state_flags& allowed, const std::string& context) {
  const uint32_t source = c.attractors[s][0];
  const int distance = hamming_distance(source, allowed);
  if (distance < 0) {
    EXPECT_TRUE(report.no_path && report.controls.empty()) << context;
    return;
  }
  ASSERT_FALSE(report.controls.empty()) << context;
  for (const control& ctl : report.controls) {
    EXPECT_EQ(ctl.declared, distance) << context;
    EXPECT_EQ(static_cast<int>(ctl.values.size()), distance) << context;
    EXPECT_TRUE(allowed[perturbed(source, ctl)]) << context;
  }
}

// The first fixed point of the network, or -1.
int first_fixed_point(const checked_network& c) {
  for (size_t s = 0; s < c.attractors.size(); ++s)
    if (c.attractors[s].size() == 1) return static_cast<int>(s);
  return -1;
}

// Ten networks of 3 to 12 nodes, plain and modular, each with several attractors one of which
// at least is a fixed point.
std::vector<boolean_network> sample_networks() {
  std::mt19937 rng(1601);
  const test_networks::module_shape shapes[] = {
      test_networks::module_shape::chain, test_networks::module_shape::diamond,
      test_networks::module_shape::several_roots, test_networks::module_shape::random_dag};
  std::vector<boolean_network> nets;
  for (int k = 0; nets.size() < 10; ++k) {
    const boolean_network net = k % 2 ? test_networks::modular_network(shapes[k / 2 % 4], 12, rng)
                                      : test_networks::random_network(3 + k / 2 % 10, 3, rng);
    const auto attractors = test_networks::exhaustive_attractors(net);
    const bool fixed_point =
        std::any_of(attractors.begin(), attractors.end(), [](const state_set& a) { return a.size() == 1; });
    if (attractors.size() >= 2 && fixed_point) nets.push_back(with_ordered_names(net));
  }
  return nets;
}

}  // namespace

// All pairs, over the whole network and by blocks: the count table and every pair's report
// against the exhaustive basins.
TEST(InstantControl, AllPairsDriversReachTheTargetBasinAtMinimalDistance) {
  scratch_dir folder;
  int fixed_point_sources = 0;
  for (const boolean_network& net : sample_networks()) {
    const std::string text = test_networks::to_bnet(net);
    const std::string model = folder.write("net.bnet", text);
    const checked_network c = check_setup(net, model);
    if (first_fixed_point(c) < 0) continue;
    const size_t n = c.attractors.size();
    for (const char* mode : {"0", "2"}) {
      const auto run = run_talven({"-control", "OI", "-allpairs", "-compositional", mode, model});
      ASSERT_EQ(run.status, 0) << text;
      const auto counts = count_table(run.out, n);
      ASSERT_EQ(counts.size(), n) << run.out;
      const auto pairs = read_pairs(run.out);
      for (size_t s = 0; s < n; ++s)
        for (size_t t = 0; t < n; ++t) {
          const std::string context =
              text + "mode " + mode + " pair " + std::to_string(s + 1) + "-" + std::to_string(t + 1);
          if (s == t) {
            EXPECT_EQ(counts[s][t], 0) << context;
            EXPECT_EQ(pairs.count({s, t}), 0u) << context;
            continue;
          }
          ASSERT_EQ(pairs.count({s, t}), 1u) << context;
          if (c.attractors[s].size() != 1) continue;
          ++fixed_point_sources;
          EXPECT_EQ(counts[s][t], hamming_distance(c.attractors[s][0], c.basins[t])) << context;
          expect_minimal_controls(c, pairs.at({s, t}), s, c.basins[t], context);
        }
    }
  }
  EXPECT_GT(fixed_point_sources, 50);
}

// One pair, over the whole network and by blocks, from the first fixed point to the first
// three attractors (itself included).
TEST(InstantControl, OnePairDriversReachTheTargetBasinAtMinimalDistance) {
  scratch_dir folder;
  for (const boolean_network& net : sample_networks()) {
    const std::string text = test_networks::to_bnet(net);
    const std::string model = folder.write("net.bnet", text);
    const checked_network c = check_setup(net, model);
    if (const int s = first_fixed_point(c); s >= 0) {
      for (int t = 0; t < static_cast<int>(c.attractors.size()) && t < 3; ++t)
        for (const char* mode : {"0", "2"}) {
          const auto run = run_talven({"-control", "OI", "-sin", std::to_string(s + 1), "-tin",
                                       std::to_string(t + 1), "-compositional", mode, model});
          const std::string context =
              text + "mode " + mode + " pair " + std::to_string(s + 1) + "-" + std::to_string(t + 1);
          ASSERT_EQ(run.status, 0) << context;
          const auto pairs = read_pairs(run.out);
          ASSERT_EQ(pairs.count({s, t}), 1u) << context << run.out;
          expect_minimal_controls(c, pairs.at({s, t}), s, c.basins[t], context);
        }
    }
  }
}

namespace {

// The states a perturbation of `source` may reach under the file's lists: the non-perturbed
// nodes keep their value, an ON node that is 1 stays 1, an OFF node that is 0 stays 0.
state_flags allowed_by(const state_flags& basin, uint32_t source, const std::vector<int>& off,
                       const std::vector<int>& on, const std::vector<int>& kept) {
  state_flags allowed = basin;
  for (uint32_t s = 0; s < allowed.size(); ++s) {
    for (int x : kept)
      if ((s ^ source) >> x & 1u) allowed[s] = false;
    for (int x : on)
      if ((source >> x & 1u) && !(s >> x & 1u)) allowed[s] = false;
    for (int x : off)
      if (!(source >> x & 1u) && (s >> x & 1u)) allowed[s] = false;
  }
  return allowed;
}

std::string name_list(const boolean_network& net, const std::vector<int>& nodes) {
  std::string text;
  for (int x : nodes) text += (text.empty() ? "" : ", ") + net.names[x];
  return text;
}

}  // namespace

// -rmPert by blocks, one pair and all pairs: the controls are the nearest allowed states of the
// basin, and a pair with none says so.
TEST(InstantControl, UndesiredPerturbationsNarrowTheReachableBasin) {
  scratch_dir folder;
  std::mt19937 rng(77);
  int checked = 0, without_path = 0;
  for (const boolean_network& net : sample_networks()) {
    const std::string text = test_networks::to_bnet(net);
    const std::string model = folder.write("net.bnet", text);
    const checked_network c = check_setup(net, model);
    if (first_fixed_point(c) < 0) continue;
    std::vector<int> lists[3];
    for (int x = 0; x < net.size(); ++x)
      if (rng() % 2) lists[rng() % 3].push_back(x);
    const std::string file =
        folder.write("pert.txt", "R0: " + name_list(net, lists[0]) + "\nR1:" + name_list(net, lists[1]) +
                                     "\n\nR: " + name_list(net, lists[2]) + "\n");
    const auto all =
        run_talven({"-control", "OI", "-allpairs", "-compositional", "2", "-rmPert", file, model});
    ASSERT_EQ(all.status, 0) << text;
    const auto pairs = read_pairs(all.out);
    const auto counts = count_table(all.out, c.attractors.size());
    for (size_t s = 0; s < c.attractors.size(); ++s) {
      if (c.attractors[s].size() != 1) continue;
      for (size_t t = 0; t < c.attractors.size(); ++t) {
        if (s == t) continue;
        const std::string context =
            text + folder.read("pert.txt") + " pair " + std::to_string(s + 1) + "-" + std::to_string(t + 1);
        const state_flags allowed = allowed_by(c.basins[t], c.attractors[s][0], lists[0], lists[1], lists[2]);
        const int distance = hamming_distance(c.attractors[s][0], allowed);
        EXPECT_EQ(counts[s][t], std::max(distance, 0)) << context;
        expect_minimal_controls(c, pairs.at({s, t}), s, allowed, context);
        ++checked;
        without_path += distance < 0;
        if (static_cast<int>(s) != first_fixed_point(c) || t > 1) continue;
        const auto one = run_talven({"-control", "OI", "-sin", std::to_string(s + 1), "-tin",
                                     std::to_string(t + 1), "-compositional", "2", "-rmPert", file, model});
        expect_minimal_controls(c, read_pairs(one.out).at({s, t}), s, allowed, context);
      }
    }
  }
  EXPECT_GT(checked, 10);
  EXPECT_GT(without_path, 0);
}

// -rmID leaves out exactly the pairs that touch a listed attractor; the other pairs report as
// without the file.
TEST(InstantControl, UndesiredAttractorsSkipExactlyTheirPairs) {
  scratch_dir folder;
  int runs = 0;
  for (const boolean_network& net : sample_networks()) {
    const std::string model = folder.write("net.bnet", test_networks::to_bnet(net));
    const auto plain = run_talven({"-control", "OI", "-allpairs", "-compositional", "2", model});
    const size_t n = test_runs::printed_attractors(plain.out, net.size()).size();
    if (n < 3) continue;
    const std::string file = folder.write("ids.txt", "2\n");
    const auto run = run_talven({"-control", "OI", "-allpairs", "-compositional", "2", "-rmID", file, model});
    ASSERT_EQ(run.status, 0);
    EXPECT_NE(run.out.find("IDs of undesired attractors\n2 \n"), std::string::npos);
    auto expected = count_table(plain.out, n);
    for (size_t k = 0; k < n; ++k) expected[1][k] = expected[k][1] = 0;
    EXPECT_EQ(count_table(run.out, n), expected);
    auto expected_pairs = read_pairs(plain.out);
    for (size_t k = 0; k < n; ++k) expected_pairs.erase({1, k}), expected_pairs.erase({k, 1});
    const auto pairs = read_pairs(run.out);
    ASSERT_EQ(pairs.size(), expected_pairs.size());
    for (const auto& [pair, report] : expected_pairs) {
      ASSERT_EQ(pairs.count(pair), 1u);
      EXPECT_EQ(pairs.at(pair).controls.size(), report.controls.size());
    }
    ++runs;
  }
  EXPECT_GT(runs, 0);
}

// Initial states that a move leaves: from na=nb=true (nc=false) the target's basin holds only
// the fixed point of all false, since na=false, nb=true, though initial, moves on to the source.
// Both modes set both nodes, and the one node that leads there by that move is not enough.
TEST(InstantControl, TheTargetBasinSeesMovesThatLeaveTheInitialStates) {
  const std::string model_text =
      tovl_text::agent("M", "    na: boolean;\n    nb: boolean;\n    nc: boolean;\n",
                       "    na=true if nb=true;\n    na=false if nb=false;\n    nb=true if nc=true;\n"
                       "    nb=false if nc=false and na=false;\n") +
      tovl_text::initial_states("M.na=false and M.nc=false");
  scratch_dir folder;
  const std::string model = folder.write("leaving.tovl", model_text);
  for (const char* mode : {"0", "2"}) {
    const auto run = run_talven({"-control", "OI", "-sin", "2", "-tin", "1", "-compositional", mode, model});
    ASSERT_EQ(run.status, 0) << run.out;
    const auto pairs = read_pairs(run.out);
    ASSERT_EQ(pairs.count({1, 0}), 1u) << run.out;
    const pair_report& report = pairs.at({1, 0});
    ASSERT_EQ(report.controls.size(), 1u) << run.out;
    EXPECT_EQ(report.controls[0].declared, 2) << run.out;
    std::vector<int> drivers;
    for (const auto& entry : report.controls[0].values) drivers.push_back(entry.first);
    EXPECT_EQ(drivers, (std::vector<int>{0, 1})) << run.out;
  }
}

namespace {

// The number of variables whose values differ between two state texts of the same model, or
// -1 when they differ in a variable of the Environment (e0, e1), which no control changes.
int text_distance(const std::string& x, const std::string& y) {
  std::istringstream xs(x), ys(y);
  int distance = 0;
  for (std::string a, b; xs >> a && ys >> b;) {
    if (a == b) continue;
    if (a[0] == 'e') return -1;
    ++distance;
  }
  return distance;
}

}  // namespace

// Random Boolean TOVL models whose initial states (a subspace, or the union of two) moves may
// leave, half of them with an Environment (with or without actions): from every fixed point,
// all pairs over the whole network and by blocks, the printed drivers number as many as the
// nearest state of the target's exhaustive basin that keeps the source's Environment is far,
// so the controls test membership of the basins that runs leaving the initial states define;
// a pair whose basin has no such state has no control and counts 0.
TEST(InstantControl, TovlDriversReachTheBasinWithinTheInitialStates) {
  std::mt19937 rng(3304);
  scratch_dir folder;
  int checked = 0, without_control = 0;
  for (int round = 0; round < 32; ++round) {
    test_models::model_features features;
    features.booleans_only = true;
    features.initial_union = round % 2 == 0;
    features.environment = round % 4 >= 2;
    features.actions = round % 8 >= 6;
    const test_models::random_model net = test_models::random_tovl_model(features, rng);
    const std::string text = net.text();
    const std::string model = folder.write("model.tovl", text);
    const auto attractors = test_models::exhaustive_model_attractors(net);
    const auto basins = test_models::exhaustive_model_basins(net);
    for (const char* mode : {"0", "2"}) {
      const auto run =
          run_talven({"-printloops", "-control", "OI", "-allpairs", "-compositional", mode, model});
      ASSERT_EQ(run.status, 0) << text << run.out;
      const auto printed = test_runs::printed_state_texts(run.out);
      const auto pairs = read_pairs(run.out);
      const auto counts = count_table(run.out, printed.size());
      ASSERT_EQ(counts.size(), printed.size()) << text << run.out;
      for (size_t s = 0; s < printed.size(); ++s) {
        if (printed[s].size() != 1) continue;
        for (size_t t = 0; t < printed.size(); ++t) {
          if (s == t) continue;
          const size_t i = std::find(attractors.begin(), attractors.end(), printed[t]) - attractors.begin();
          ASSERT_LT(i, attractors.size()) << text;
          int nearest = -1;
          for (const std::string& state : basins[i]) {
            const int d = text_distance(printed[s][0], state);
            if (d >= 0 && (nearest < 0 || d < nearest)) nearest = d;
          }
          const std::string context =
              text + "mode " + mode + " pair " + std::to_string(s + 1) + "-" + std::to_string(t + 1);
          ++checked;
          EXPECT_EQ(counts[s][t], std::max(nearest, 0)) << context;
          ASSERT_EQ(pairs.count({s, t}), 1u) << context;
          const pair_report& report = pairs.at({s, t});
          if (nearest < 0) {
            ++without_control;
            EXPECT_TRUE(report.no_path && report.controls.empty()) << context;
          } else {
            EXPECT_FALSE(report.no_path || report.controls.empty()) << context;
          }
          for (const control& c : report.controls) EXPECT_EQ(c.declared, nearest) << context;
        }
      }
    }
  }
  EXPECT_GT(checked, 40);
  EXPECT_GT(without_control, 10);
}
