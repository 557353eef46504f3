// Every control method on random TOVL models with an Environment, against an exhaustive search:
// each pair prints exactly the controls of least distance that exist, each once, in both modes;
// with three or five actions, so that some codes of its action bits name no action, and with
// integer and enumeration variables under initial states that moves leave.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "support/all_pairs_run.h"
#include "support/model_control.h"
#include "support/random_model.h"
#include "support/scratch_dir.h"
#include "support/talven_run.h"

using test_models::control_kind;
using test_models::control_setting;
using test_runs::run_talven;

namespace {

// One PATH of a report: its declared number of perturbations and, per step, its control sets
// (a one-step control is one step of one set); for a sequence, the attractors after the source.
struct path_report {
  int declared = 0;
  std::vector<int> sequence;  // 0-based attractor positions
  std::vector<std::vector<control_setting>> steps;
};

struct pair_report {
  std::vector<path_report> paths;
  bool threshold_zero = false;  // "The threshold on the number of perturbations is 0."
};

control_setting setting_of(const std::string& text) {
  control_setting setting;
  std::istringstream words(text);
  for (std::string word; words >> word;) {
    const size_t eq = word.find('=');
    setting[word.substr(0, eq)] = eq == std::string::npos ? "" : word.substr(eq + 1);
  }
  return setting;
}

// One pair's report from its text.
pair_report report_of(const std::string& text) {
  pair_report report;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    int n;
    if (std::sscanf(line.c_str(), "PATH %*d - #perturbations: %d", &n) == 1) {
      report.paths.push_back({n, {}, {}});
    } else if (std::sscanf(line.c_str(), "The number of driver nodes is: %d", &n) == 1) {
      std::getline(in, line);
      std::getline(in, line);
      report.paths.push_back({n, {}, {{setting_of(line)}}});
    } else if (line.rfind("Sequence of the attractors: ", 0) == 0) {
      std::istringstream words(line.substr(28));
      words >> n;
      for (std::string arrow; words >> arrow >> n;) report.paths.back().sequence.push_back(n - 1);
    } else if (line.rfind("\tSTEP ", 0) == 0) {
      report.paths.back().steps.emplace_back();
    } else if (line.rfind("\t\tControl set ", 0) == 0) {
      report.paths.back().steps.back().push_back(setting_of(line.substr(line.find(':') + 1)));
    } else if (line.rfind("\tControl set: ", 0) == 0) {
      report.paths.back().steps.push_back({setting_of(line.substr(14))});
    } else if (line == "The threshold on the number of perturbations is 0.") {
      report.threshold_zero = true;
    }
  }
  return report;
}

// The names of a control's variables.
std::set<std::string> names_of(const control_setting& setting) {
  std::set<std::string> names;
  for (const auto& entry : setting) names.insert(entry.first);
  return names;
}

// The controls of one step as printed, each once, and all of them exhaustive controls of the
// least distance; all of them when the step starts from a single state.
void expect_least_controls(const std::vector<control_setting>& printed,
                           const std::set<control_setting>& least, bool single_source,
                           const std::string& context) {
  const std::set<control_setting> distinct(printed.begin(), printed.end());
  EXPECT_EQ(distinct.size(), printed.size()) << context << " prints a control twice";
  for (const control_setting& setting : printed) EXPECT_EQ(least.count(setting), 1u) << context;
  if (single_source) {
    EXPECT_EQ(distinct, least) << context;
  }
}

// Whether a one-step report from a single source state prints the count `distance` (-1: no
// control) and the controls `least` of that distance, each once; the global instantaneous control
// (`one_control`) prints one of them, by its names.
bool reports_least(const pair_report& report, const std::string& count,
                   const std::set<control_setting>& least, int distance, bool one_control) {
  if (count != std::to_string(std::max(distance, 0)) || report.paths.empty() != (distance < 0)) return false;
  std::vector<control_setting> printed;
  for (const path_report& path : report.paths) {
    if (path.declared != distance || path.steps.size() != 1) return false;
    printed.insert(printed.end(), path.steps[0].begin(), path.steps[0].end());
  }
  const std::set<control_setting> distinct(printed.begin(), printed.end());
  if (distinct.size() != printed.size()) return false;
  if (!one_control) return distinct == least;
  std::set<std::set<std::string>> names;
  for (const control_setting& setting : least) names.insert(names_of(setting));
  return printed.size() <= 1 &&
         std::all_of(printed.begin(), printed.end(),
                     [&](const control_setting& setting) { return names.count(names_of(setting)) == 1; });
}

struct method {
  std::vector<std::string> words;
  control_kind kind;
  bool sequential;
};

const std::vector<method> every_method = {
    {{"-control", "OI", "-compositional", "0"}, control_kind::instantaneous, false},
    {{"-control", "OI", "-compositional", "2"}, control_kind::instantaneous, false},
    {{"-control", "OT", "-compositional", "0"}, control_kind::temporary, false},
    {{"-control", "OT", "-compositional", "2"}, control_kind::temporary, false},
    {{"-control", "OP", "-compositional", "0"}, control_kind::permanent, false},
    {{"-control", "OP", "-compositional", "2"}, control_kind::permanent, false},
    {{"-control", "ASI", "-compositional", "2"}, control_kind::instantaneous, true},
    {{"-control", "AST", "-compositional", "2"}, control_kind::temporary, true},
    {{"-control", "ASP", "-compositional", "2"}, control_kind::permanent, true}};

// What the checks of a test went through.
struct tally {
  int pairs_with_control = 0, steps_checked = 0, through_intermediates = 0;
};

// One method's report of one pair against the exhaustive controls.
void check_pair(const method& m, const test_runs::pair_printed& p,
                const std::vector<test_models::attractor_text>& attractors,
                test_models::model_controls& truth, tally* seen) {
  const size_t s = p.source, t = p.target;
  const std::string& pair = p.context;
  const pair_report report = report_of(p.report);
  const bool single = attractors[s].size() == 1;
  int distance = -1;
  const std::set<control_setting> least = truth.least(attractors[s], attractors[t], m.kind, &distance);
  seen->pairs_with_control += distance >= 0;
  if (!m.sequential) {
    // The instantaneous control of all pairs switches one state picked from the source: its
    // report is that of one of the source's states.
    if (m.words[1] == "OI" && !single) {
      bool one = false;
      for (const test_models::state_text& state : attractors[s]) {
        int from_state = -1;
        const std::set<control_setting> state_least =
            truth.least({state}, attractors[t], m.kind, &from_state);
        one = one || reports_least(report, p.count, state_least, from_state, m.words[3] == "0");
      }
      EXPECT_TRUE(one) << pair << p.out;
      return;
    }
    EXPECT_EQ(p.count, std::to_string(std::max(distance, 0))) << pair << p.out;
    EXPECT_EQ(report.paths.empty(), distance < 0) << pair << p.out;
    std::vector<control_setting> printed;
    for (const path_report& path : report.paths) {
      EXPECT_EQ(path.declared, distance) << pair;
      ASSERT_EQ(path.steps.size(), 1u) << pair << p.out;
      printed.insert(printed.end(), path.steps[0].begin(), path.steps[0].end());
    }
    if (m.words[1] == "OI" && m.words[3] == "0") {
      ASSERT_LE(printed.size(), 1u) << pair;
      std::set<std::set<std::string>> names;
      for (const control_setting& setting : least) names.insert(names_of(setting));
      for (const control_setting& setting : printed) EXPECT_EQ(names.count(names_of(setting)), 1u) << pair;
    } else {
      expect_least_controls(printed, least, true, pair);
    }
    return;
  }
  EXPECT_EQ(report.threshold_zero, distance < 0) << pair << p.out;
  const auto direct = std::find_if(report.paths.begin(), report.paths.end(), [&](const path_report& path) {
    return path.sequence == std::vector<int>{static_cast<int>(t)};
  });
  ASSERT_EQ(direct != report.paths.end(), distance >= 0) << pair << p.out;
  if (distance >= 0) {
    EXPECT_EQ(direct->declared, distance) << pair;
    ASSERT_EQ(direct->steps.size(), 1u) << pair << p.out;
    expect_least_controls(direct->steps[0], least, single, pair + " direct step");
  }
  for (const path_report& path : report.paths) {
    ASSERT_EQ(path.steps.size(), path.sequence.size()) << pair << p.out;
    seen->through_intermediates += path.steps.size() > 1;
    int total = 0;
    size_t from = s;
    for (size_t k = 0; k < path.steps.size(); ++k) {
      const size_t to = static_cast<size_t>(path.sequence[k]);
      const std::string step = pair + " step " + std::to_string(from + 1) + "-" + std::to_string(to + 1);
      int step_distance = -1;
      const std::set<control_setting> step_least =
          truth.least(attractors[from], attractors[to], m.kind, &step_distance);
      EXPECT_GE(step_distance, 0) << step;
      total += step_distance;
      // Permanent steps in front of a sequence keep only the controls whose held values survive
      // the later steps.
      const bool all =
          attractors[from].size() == 1 && (m.kind != control_kind::permanent || k + 1 == path.steps.size());
      expect_least_controls(path.steps[k], step_least, all, step);
      ++seen->steps_checked;
      from = to;
    }
    EXPECT_EQ(path.declared, total) << pair;
  }
}

// Checks every method on the model whose attractors the exhaustive search found, after checking
// that both modes detect them; by blocks only when no line reads the action, since the blocks
// see the Environment's protocol only on their own nodes.
void check_model(const test_models::random_model& net,
                 const std::vector<test_models::attractor_text>& exhaustive, bool reads_action,
                 const std::string& model, tally* seen, const std::vector<std::string>& layout = {}) {
  const std::string text = net.text();
  auto with_layout = [&](std::vector<std::string> words) {
    words.insert(words.begin(), layout.begin(), layout.end());
    return words;
  };
  const auto detected = run_talven(with_layout({"-printloops", "-compositional", "0", model}));
  ASSERT_EQ(detected.status, 0) << text;
  const std::vector<test_models::attractor_text> attractors = test_runs::printed_state_texts(detected.out);
  std::vector<test_models::attractor_text> sorted = attractors;
  std::sort(sorted.begin(), sorted.end());
  ASSERT_EQ(sorted, exhaustive) << text;
  if (!reads_action) {
    const auto by_blocks = run_talven(with_layout({"-printloops", "-compositional", "2", model}));
    ASSERT_EQ(test_runs::printed_state_texts(by_blocks.out), attractors) << text;
  }
  test_models::model_controls truth(net);
  for (const method& m : every_method) {
    if (reads_action && m.words[3] == "2") continue;
    std::string context = text + m.words[1] + " mode " + m.words[3];
    for (const std::string& word : layout) context += " " + word;
    ASSERT_NO_FATAL_FAILURE(test_runs::check_all_pairs(
        with_layout(m.words), model, exhaustive.size(), context,
        [&](const test_runs::pair_printed& p) { check_pair(m, p, attractors, truth, seen); }));
  }
}

}  // namespace

// Random models with an Environment of three or five actions (a protocol that allows some of
// them by its state; a third of the models have lines that read the action), agent M's
// variables Boolean, the Environment's of any kind, every state initial. For every ordered pair
// and every method: OI, OT and OP over the whole network and by blocks print exactly the
// controls of least distance that exist (all of them from a single-state source), each once,
// and count that distance; ASI, AST and ASP list the direct control whenever one exists, and
// every step of every sequence is such a control.
TEST(EnvironmentActionControls, EveryMethodMatchesExhaustiveSearch) {
  std::mt19937 rng(4501);
  scratch_dir folder;
  tally seen;
  int rounds = 0;
  std::map<int, int> models_by_actions;
  for (int round = 0; rounds < 16 && round < 400; ++round) {
    test_models::model_features features;
    features.environment = true;
    features.actions = true;
    features.action_count = round % 2 == 0 ? 3 : 5;
    features.reads_action = round % 3 == 0;
    features.boolean_network = true;
    test_models::random_model net = test_models::random_tovl_model(features, rng);
    net.initial.assign(net.variables.size(), -1);
    const std::vector<test_models::attractor_text> exhaustive = test_models::exhaustive_model_attractors(net);
    if (exhaustive.size() < 2 || exhaustive.size() > 8) continue;
    const std::string model = folder.write("model.tovl", net.text());
    ASSERT_NO_FATAL_FAILURE(check_model(net, exhaustive, features.reads_action, model, &seen));
    ++rounds;
    ++models_by_actions[features.action_count];
  }
  EXPECT_EQ(rounds, 16);
  EXPECT_GE(models_by_actions[3], 6);
  EXPECT_GE(models_by_actions[5], 6);
  EXPECT_GT(seen.pairs_with_control, 300);
  EXPECT_GT(seen.steps_checked, 200);
}

// Random models whose agent M has integer and enumeration variables, with an Environment of one
// to five actions under a protocol, and initial states that are one or two subspaces which moves
// may leave, so that an attractor may lie outside them: every method as above, the sequential
// ones through their held basins of targets outside the initial states.
TEST(EnvironmentActionControls, IntegerModelsUnderInitialStatesMatchExhaustiveSearch) {
  std::mt19937 rng(6401);
  scratch_dir folder;
  tally seen;
  int rounds = 0, restricted = 0;
  std::map<int, int> models_by_actions;
  for (int round = 0; rounds < 20 && round < 600; ++round) {
    test_models::model_features features;
    features.environment = true;
    features.action_count = 1 + round % 5;
    features.actions = features.action_count > 1;
    features.initial_union = round % 3 == 0;
    const test_models::random_model net = test_models::random_tovl_model(features, rng);
    const std::vector<test_models::attractor_text> exhaustive = test_models::exhaustive_model_attractors(net);
    if (exhaustive.size() < 2 || exhaustive.size() > 8) continue;
    const std::string model = folder.write("model.tovl", net.text());
    ASSERT_NO_FATAL_FAILURE(check_model(net, exhaustive, false, model, &seen));
    ++rounds;
    restricted += !test_models::initial_states_closed(net);
    ++models_by_actions[features.action_count];
  }
  EXPECT_EQ(rounds, 20);
  EXPECT_GE(restricted, 5);
  EXPECT_GE(models_by_actions.size(), 5u);
  EXPECT_GT(seen.pairs_with_control, 150);
  EXPECT_GT(seen.steps_checked, 100);
  EXPECT_GT(seen.through_intermediates, 5);
}

namespace {

// A network of four Boolean nodes of agent M whose attractor 3 is a cycle of six states from
// which three controls of two nodes reach attractor 7, each from other source states, with one
// more variable that no line changes, fixed by the initial states: an integer of three values
// of M, or a Boolean of the Environment. A control then counts variables, not bits.
test_models::random_model four_nodes_and(bool environment) {
  using test_models::domain_kind;
  test_models::random_model net;
  if (environment) net.variables.push_back({"e", domain_kind::boolean, 1, {}, true});
  const int first = static_cast<int>(net.variables.size());
  for (const char* name : {"a", "b", "c", "d"}) net.variables.push_back({name, domain_kind::boolean});
  if (!environment) net.variables.push_back({"zpad", domain_kind::integer, 2});
  auto next = [](int node, bool a, bool b, bool c, bool d) {
    const bool values[] = {(!c && !d) || (a && d), (a && !d) || (b && d), (b && !d) || (c && d),
                           d || (a && !b && c)};
    return values[node];
  };
  for (int state = 0; state < 16; ++state) {
    std::vector<test_models::model_atom> guard;
    for (int k = 0; k < 4; ++k) guard.push_back({first + k, '=', state >> k & 1});
    for (int node = 0; node < 4; ++node)
      net.lines.push_back(
          {guard, {{first + node, -1, next(node, state & 1, state & 2, state & 4, state & 8)}}});
  }
  net.initial.assign(net.variables.size(), -1);
  net.initial[environment ? 0 : first + 4] = 0;
  return net;
}

}  // namespace

// The four-node network with a variable of three values, or with an Environment variable, under
// every variable order: every method as above, OT and OP printing every control of least
// distance from the cyclic source too; and the bounded OT and OP by blocks from the cyclic
// source, which with a bound of one print the least level, print exactly those controls.
TEST(EnvironmentActionControls, CyclicSourceOfWideModelsGetsEveryLeastControl) {
  scratch_dir folder;
  tally seen;
  int bounded = 0;
  for (bool environment : {false, true}) {
    const test_models::random_model net = four_nodes_and(environment);
    const std::vector<test_models::attractor_text> exhaustive = test_models::exhaustive_model_attractors(net);
    ASSERT_EQ(exhaustive.size(), 9u) << net.text();
    const std::string model = folder.write("model.tovl", net.text());
    test_models::model_controls truth(net);
    for (const char* order : {"1", "2", "3", "4"}) {
      ASSERT_NO_FATAL_FAILURE(check_model(net, exhaustive, false, model, &seen, {"-o", order}));
      const auto detected = run_talven({"-printloops", "-o", order, "-compositional", "2", model});
      const std::vector<test_models::attractor_text> attractors =
          test_runs::printed_state_texts(detected.out);
      for (const std::string method : {"OT", "OP"})
        for (size_t s = 0; s < attractors.size(); ++s)
          for (size_t t = 0; t < attractors.size(); ++t) {
            if (s == t || attractors[s].size() == 1) continue;
            const std::string context = net.text() + method + " -maxpert 1 -o " + order + " pair " +
                                        std::to_string(s + 1) + "-" + std::to_string(t + 1);
            const auto run =
                run_talven({"-o", order, "-compositional", "2", "-control", method, "-maxpert", "1", "-sin",
                            std::to_string(s + 1), "-tin", std::to_string(t + 1), model});
            ASSERT_EQ(run.status, 0) << context;
            const control_kind kind = method == "OT" ? control_kind::temporary : control_kind::permanent;
            int distance = -1;
            const std::set<control_setting> least =
                truth.least(attractors[s], attractors[t], kind, &distance);
            std::set<control_setting> printed;
            for (const path_report& path : report_of(run.out).paths) {
              EXPECT_EQ(path.declared, distance) << context;
              for (const std::vector<control_setting>& step : path.steps)
                printed.insert(step.begin(), step.end());
            }
            EXPECT_EQ(printed, least) << context << run.out;
            ++bounded;
          }
    }
  }
  EXPECT_GT(seen.pairs_with_control, 500);
  EXPECT_EQ(bounded, 2 * 4 * 2 * 8);
}
