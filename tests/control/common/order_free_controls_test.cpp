// The controls a run prints do not depend on the variable order: every choice among equally
// good cubes and source states follows the declared order, so the reports of every control
// method read the same under every "-o" layout.
#include <gtest/gtest.h>

#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "support/modular_network.h"
#include "support/paths.h"
#include "support/scratch_dir.h"
#include "support/talven_run.h"

using test_runs::run_talven;

namespace {

// The control report of a run: its lines from the control banner on, without the timings (the
// time lines and the table of times).
std::string control_report(const std::string& out) {
  std::istringstream in(out);
  std::string report;
  bool started = false, times = false;
  for (std::string line; std::getline(in, line);) {
    started = started || line.find("CONTROL") != std::string::npos;
    if (line == "print all the time costs:") times = true;
    if (line == "print the number of driver nodes:") times = false;
    if (!started || times || line.find("time") != std::string::npos) continue;
    report += line + "\n";
  }
  return report;
}

// The report of the control run `words` on the model under each layout: all equal to the
// first (the default layout's).
void expect_same_under_every_order(const std::vector<std::string>& words, const std::string& model,
                                   const std::string& context) {
  std::string first;
  for (const char* order : {"2", "1", "3", "4"}) {
    std::vector<std::string> run_words = words;
    run_words.insert(run_words.end(), {"-o", order, model});
    const auto run = run_talven(run_words);
    ASSERT_EQ(run.status, 0) << context << " -o " << order << run.out;
    const std::string report = control_report(run.out);
    if (first.empty())
      first = report;
    else
      EXPECT_EQ(report, first) << context << " -o " << order;
  }
}

}  // namespace

// Random networks, some with attractors of several states, every control method over all pairs.
TEST(OrderFreeControls, EveryMethodPrintsTheSameUnderEveryOrder) {
  std::mt19937 rng(4503);
  scratch_dir folder;
  const std::vector<std::vector<std::string>> methods = {
      {"-control", "OI", "-compositional", "0"},  {"-control", "OI", "-compositional", "2"},
      {"-control", "OT", "-compositional", "0"},  {"-control", "OT", "-compositional", "2"},
      {"-control", "OP", "-compositional", "0"},  {"-control", "OP", "-compositional", "2"},
      {"-control", "ASI", "-compositional", "2"}, {"-control", "AST", "-compositional", "2"},
      {"-control", "ASP", "-compositional", "2"}};
  int rounds = 0, cycles = 0;
  for (int round = 0; rounds < 4 && round < 60; ++round) {
    const test_networks::boolean_network net = test_networks::mixed_network(round, 8, rng);
    const std::string text = test_networks::to_bnet(net);
    const std::string model = folder.write("net.bnet", text);
    const std::vector<test_networks::state_set> attractors = test_networks::exhaustive_attractors(net);
    if (attractors.size() < 2) continue;
    ++rounds;
    for (const test_networks::state_set& attractor : attractors) cycles += attractor.size() > 1;
    for (std::vector<std::string> words : methods) {
      words.push_back("-allpairs");
      expect_same_under_every_order(words, model, text + words[1] + " mode " + words[3]);
    }
  }
  EXPECT_EQ(rounds, 4);
  EXPECT_GE(cycles, 1);
}

// A published model on which the driver sets of the instantaneous control over all pairs once
// depended on the layout (7 -> 1 named meanws or mci among equally close states), in both modes.
TEST(OrderFreeControls, InstantControlOfAPublishedModel) {
  std::ifstream in(test_paths::models_dir() + "/pyboolnet/dinwoodie_life.bnet");
  std::stringstream text;
  text << in.rdbuf();
  scratch_dir folder;
  const std::string model = folder.write("dinwoodie_life.bnet", text.str());
  for (const char* mode : {"0", "2"})
    expect_same_under_every_order({"-control", "OI", "-allpairs", "-compositional", mode}, model,
                                  std::string("dinwoodie_life mode ") + mode);
}
