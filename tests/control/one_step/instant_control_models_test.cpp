// One-step instantaneous control on random TOVL models of Boolean, integer and enumeration
// variables, against an exhaustive search: from a fixed-point source, a control changes as few
// variables as any state of the target's strong basin differs in, counted as variables whatever
// their width, and setting the printed values lands in that basin. No control changes a
// variable of the Environment: a pair whose basin holds no state with the source's Environment
// has no control.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>
#include <set>
#include <sstream>

#include "support/random_model.h"
#include "support/scratch_dir.h"
#include "support/talven_run.h"

using test_models::random_model;
using test_runs::run_talven;

namespace {

// A state as the variables' values by name.
using values_by_name = std::map<std::string, std::string>;

// One control of a pair as printed: its declared count and the variables it names, with the
// value to set ("" when only the name is printed).
struct control {
  int declared;
  values_by_name values;
};

values_by_name values_of(const test_models::state_text& text) {
  values_by_name values;
  std::istringstream words(text);
  for (std::string word; words >> word;)
    values[word.substr(0, word.find('='))] = word.substr(word.find('=') + 1);
  return values;
}

test_models::state_text text_of(const values_by_name& values) {
  test_models::state_text text;
  for (const auto& [name, value] : values) text += (text.empty() ? "" : " ") + name + "=" + value;
  return text;
}

// The names of the variables in which two states differ.
std::set<std::string> differing(const values_by_name& a, const values_by_name& b) {
  std::set<std::string> names;
  for (const auto& [name, value] : a)
    if (b.at(name) != value) names.insert(name);
  return names;
}

// A random model with its exhaustive attractors and strong basins, in the program's numbering.
class checked_model {
 public:
  checked_model(const random_model& model, const std::vector<test_models::attractor_text>& printed)
      : model(model) {
    const auto attractors = test_models::exhaustive_model_attractors(model);
    const auto basins = test_models::exhaustive_model_basins(model);
    for (const test_models::attractor_text& attractor : printed) {
      const size_t k = std::find(attractors.begin(), attractors.end(), attractor) - attractors.begin();
      EXPECT_LT(k, attractors.size()) << model.text();
      states.push_back(attractor);
      this->basins.push_back(k < basins.size() ? basins[k] : std::vector<test_models::state_text>{});
    }
  }

  // The least number of variables in which the state differs from a state of basin t that
  // keeps its Environment; -1 when there is no such state.
  int distance(const test_models::state_text& state, size_t t) const {
    int best = -1;
    for (const test_models::state_text& b : basins[t]) {
      const std::set<std::string> names = differing(values_of(state), values_of(b));
      if (std::any_of(names.begin(), names.end(), [&](const std::string& n) { return is_environment(n); }))
        continue;
      if (best < 0 || static_cast<int>(names.size()) < best) best = static_cast<int>(names.size());
    }
    return best;
  }

  bool is_environment(const std::string& name) const {
    for (const test_models::model_variable& v : model.variables)
      if (v.name == name) return v.environment;
    return false;
  }

  // Whether some state of basin t differs from the state in exactly the named variables.
  bool differs_in(const test_models::state_text& state, size_t t, const std::set<std::string>& names) const {
    for (const test_models::state_text& b : basins[t])
      if (differing(values_of(state), values_of(b)) == names) return true;
    return false;
  }

  bool in_basin(const test_models::state_text& state, size_t t) const {
    return std::find(basins[t].begin(), basins[t].end(), state) != basins[t].end();
  }

  // The value a control sets, as the model writes it: a Boolean's 1 or 0 as true or false.
  std::string value_text(const std::string& name, const std::string& printed) const {
    for (const test_models::model_variable& v : model.variables)
      if (v.name == name && v.kind == test_models::domain_kind::boolean)
        return printed == "1" ? "true" : printed == "0" ? "false" : "";
    return printed;
  }

  // Whether the text is a value of the named variable.
  bool is_value(const std::string& name, const std::string& text) const {
    for (const test_models::model_variable& v : model.variables)
      for (int value = 0; v.name == name && value < v.size(); ++value)
        if (v.text(value) == text) return true;
    return false;
  }

  // The number of values of the named variable.
  int size_of(const std::string& name) const {
    for (const test_models::model_variable& v : model.variables)
      if (v.name == name) return v.size();
    return 0;
  }

  const random_model& model;
  std::vector<test_models::attractor_text> states;  // per attractor, its states
  std::vector<std::vector<test_models::state_text>> basins;
};

// A pair's controls, or the sentence that it has none.
struct pair_report {
  std::vector<control> controls;
  bool no_control = false;
};

// Every pair's controls, by (source, target) positions, from any all-pairs layout.
std::map<std::pair<int, int>, pair_report> read_pairs(const std::string& out) {
  std::map<std::pair<int, int>, pair_report> pairs;
  std::istringstream in(out);
  std::string line;
  pair_report* current = nullptr;
  auto names = [](const std::string& text, control* ctl) {
    std::istringstream words(text);
    for (std::string word; words >> word;) {
      const size_t eq = word.find('=');
      ctl->values[word.substr(0, eq)] = eq == std::string::npos ? "" : word.substr(eq + 1);
    }
  };
  while (std::getline(in, line)) {
    int s, t, n;
    if (std::sscanf(line.c_str(), "source - %d target - %d", &s, &t) == 2 ||
        std::sscanf(line.c_str(), "source: %d target: %d", &s, &t) == 2) {
      current = &pairs[{s - 1, t - 1}];
    } else if (current && std::sscanf(line.c_str(), "PATH %*d - #perturbations: %d", &n) == 1) {
      current->controls.push_back({n, {}});
      std::getline(in, line);
      names(line.substr(line.find(':') + 1), &current->controls.back());
    } else if (current && std::sscanf(line.c_str(), "The number of driver nodes is: %d", &n) == 1) {
      current->controls.push_back({n, {}});
      std::getline(in, line);
      std::getline(in, line);
      names(line, &current->controls.back());
    } else if (current && line == "There does not exist any paths satisfying the constraints.") {
      current->no_control = true;
    }
  }
  return pairs;
}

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

}  // namespace

// All pairs, over the whole model, by blocks and by merged blocks, on random models whose
// initial states are every state, half of them with an Environment: for a fixed-point source,
// the count in the table and in every report is the least number of variables to change, each
// control's variables are ones in which a basin state differs from the source, and the printed
// values lead into the basin; a pair whose basin holds no state with the source's Environment
// says it has no control and counts 0.
TEST(InstantControlOfModels, AllPairsChangeTheFewestVariables) {
  std::mt19937 rng(3304);
  scratch_dir folder;
  int checked = 0, wide_drivers = 0, without_control = 0;
  for (int round = 0; round < 32; ++round) {
    random_model net = test_models::random_tovl_model(round % 4 >= 2, rng);
    net.initial.assign(net.variables.size(), -1);
    const std::string text = net.text();
    const std::string model = folder.write("model.tovl", text);
    const auto detected = run_talven({"-printloops", "-compositional", "0", model});
    ASSERT_EQ(detected.status, 0) << text;
    const checked_model c(net, test_runs::printed_state_texts(detected.out));
    const size_t n = c.states.size();
    if (n < 2) continue;
    // One merged block per component, in a parents-first order.
    std::string groups;
    const auto blocks = run_talven({"-v", "1", "-compositional", "2", model});
    for (int k = static_cast<int>(test_runs::printed_sccs(blocks.out).size()) - 1; k >= 0; --k)
      groups += "[" + std::to_string(k) + "]\n";
    const std::string group_file = folder.write("groups.txt", groups);
    for (const char* mode : {"0", "2", "merge"}) {
      const bool merged = *mode == 'm', by_blocks = *mode == '2';
      const auto run =
          merged ? run_talven({"-control", "OI", "-compositional", "2", "-merge", group_file, model})
                 : run_talven({"-control", "OI", "-allpairs", "-compositional", mode, model});
      ASSERT_EQ(run.status, 0) << text;
      const auto counts = count_table(run.out, n);
      ASSERT_EQ(counts.size(), merged ? 0 : n) << text << run.out;
      const auto pairs = read_pairs(run.out);
      for (size_t s = 0; s < n; ++s) {
        if (c.states[s].size() != 1) continue;
        const test_models::state_text& source = c.states[s][0];
        for (size_t t = 0; t < n; ++t) {
          if (s == t) continue;
          const std::string context =
              text + "mode " + mode + " pair " + std::to_string(s + 1) + "-" + std::to_string(t + 1);
          const int distance = c.distance(source, t);
          if (!merged) {
            EXPECT_EQ(counts[s][t], std::max(distance, 0)) << context;
          }
          ASSERT_EQ(pairs.count({s, t}), 1u) << context;
          const pair_report& report = pairs.at({s, t});
          ++checked;
          if (distance < 0) {
            ++without_control;
            EXPECT_TRUE(report.no_control && report.controls.empty()) << context;
            continue;
          }
          ASSERT_FALSE(report.no_control || report.controls.empty()) << context;
          for (const control& ctl : report.controls) {
            EXPECT_EQ(ctl.declared, distance) << context;
            std::set<std::string> names;
            values_by_name set = values_of(source);
            for (const auto& [name, printed] : ctl.values) {
              names.insert(name);
              set[name] = c.value_text(name, printed);
              if (by_blocks) {
                EXPECT_TRUE(c.is_value(name, set[name])) << context << name << "=" << printed;
              }
              wide_drivers += c.size_of(name) > 2;
            }
            EXPECT_TRUE(c.differs_in(source, t, names)) << context;
            if (by_blocks) {
              EXPECT_TRUE(c.in_basin(text_of(set), t)) << context;
            }
          }
        }
      }
    }
  }
  EXPECT_GT(checked, 50);
  EXPECT_GT(wide_drivers, 10);
  EXPECT_GT(without_control, 10);
}
