// Temporary, permanent and sequential controls on random TOVL models with an Environment, whose
// variables no line changes and no control sets: against the attractors of an exhaustive search,
// a pair whose attractors differ in the Environment has no control in any method, mode or table,
// no control names an Environment variable, and every sequence stays among the attractors that
// share the source's Environment.
#include <gtest/gtest.h>

#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "support/all_pairs_run.h"
#include "support/random_model.h"
#include "support/scratch_dir.h"
#include "support/talven_run.h"

using test_runs::run_talven;

namespace {

// What a report prints for one pair: its paths, the attractors of each sequence and the names
// of every variable a control set.
struct pair_report {
  int paths = 0;
  std::vector<std::vector<int>> sequences;  // 0-based attractor positions after the source
  std::vector<std::string> names;
};

// One pair's report from its text.
pair_report report_of(const std::string& text) {
  pair_report report;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    if (line.rfind("PATH ", 0) == 0) {
      ++report.paths;
    } else if (line.rfind("Sequence of the attractors: ", 0) == 0) {
      std::istringstream words(line.substr(28));
      std::vector<int> sequence;
      int a;
      words >> a;
      for (std::string arrow; words >> arrow >> a;) sequence.push_back(a - 1);
      report.sequences.push_back(sequence);
    } else if (line.find("ontrol set") != std::string::npos) {
      std::istringstream words(line.substr(line.find(':') + 1));
      for (std::string word; words >> word;) report.names.push_back(word.substr(0, word.find('=')));
    }
  }
  return report;
}

// The Environment's values in a state text: its terms of the variables e0, e1.
std::string environment_of(const test_models::state_text& state) {
  std::istringstream words(state);
  std::string values;
  for (std::string word; words >> word;)
    if (word[0] == 'e') values += word + " ";
  return values;
}

}  // namespace

TEST(EnvironmentControls, NoMethodControlsAcrossTheEnvironment) {
  std::mt19937 rng(3701);
  scratch_dir folder;
  int across = 0, within = 0, rounds = 0;
  for (int round = 0; rounds < 10 && round < 60; ++round) {
    test_models::model_features features;
    features.environment = true;
    features.actions = round % 2 == 1;
    features.booleans_only = round % 3 != 0;
    const test_models::random_model net = test_models::random_tovl_model(features, rng);
    const std::string text = net.text();
    const std::string model = folder.write("model.tovl", text);
    const auto attractors = test_models::exhaustive_model_attractors(net);
    const auto detected = run_talven({"-printloops", "-compositional", "2", model});
    ASSERT_EQ(detected.status, 0) << text;
    const auto printed = test_runs::printed_state_texts(detected.out);
    ASSERT_EQ(printed.size(), attractors.size()) << text;
    std::vector<std::string> environments;
    for (const auto& states : printed) environments.push_back(environment_of(states[0]));
    const size_t n = printed.size();
    if (n < 2 || n > 8) continue;
    ++rounds;
    const std::vector<std::vector<std::string>> runs = {
        {"-control", "OT", "-compositional", "0"},  {"-control", "OT", "-compositional", "2"},
        {"-control", "OP", "-compositional", "0"},  {"-control", "OP", "-compositional", "2"},
        {"-control", "ASI", "-compositional", "2"}, {"-control", "AST", "-compositional", "2"},
        {"-control", "ASP", "-compositional", "2"}};
    for (const std::vector<std::string>& words : runs) {
      const std::string context = text + words[1] + " mode " + words[3];
      ASSERT_NO_FATAL_FAILURE(
          test_runs::check_all_pairs(words, model, n, context, [&](const test_runs::pair_printed& p) {
            const pair_report report = report_of(p.report);
            for (const std::string& name : report.names) EXPECT_NE(name[0], 'e') << p.context;
            for (const std::vector<int>& sequence : report.sequences)
              for (int a : sequence) EXPECT_EQ(environments[a], environments[p.source]) << p.context;
            if (environments[p.source] != environments[p.target]) {
              ++across;
              EXPECT_EQ(report.paths, 0) << p.context << p.out;
              EXPECT_EQ(p.count, "0") << p.context;
            } else if (words[1] == "OT" || words[1] == "ASI") {
              ++within;
              EXPECT_GT(report.paths, 0) << p.context << p.out;
            }
          }));
    }
  }
  EXPECT_EQ(rounds, 10);
  EXPECT_GT(across, 100);
  EXPECT_GT(within, 20);
}
