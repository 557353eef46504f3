// Detection from a part of the state space: every mode reports the attractors the initial
// states reach, and no other, checked against an explicit search; and every variable order
// numbers the attractors alike.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>

#include "support/scratch_dir.h"
#include "support/explicit_graph.h"
#include "support/modular_network.h"
#include "support/talven_run.h"

using test_networks::boolean_network;
using test_networks::module_shape;
using test_networks::state_set;
using test_runs::printed_attractors;
using test_runs::run_talven;

namespace {

// The TOVL text with the body of its InitStates section replaced by `condition`.
std::string with_initial_states(const std::string& tovl, const std::string& condition) {
  const std::string open = "InitStates\n";
  const size_t body = tovl.find(open) + open.size();
  return tovl.substr(0, body) + "\t\t" + condition + ";\n" + tovl.substr(tovl.find("end InitStates", body));
}

// A network's bnet model translated into TOVL, as the program writes it, in `folder`.
std::string translated(const scratch_dir& folder, const std::string& bnet) {
  const std::string model = folder.write("net.bnet", bnet);
  EXPECT_EQ(run_talven({"-q", model}).status, 0);
  return folder.read("net.tovl");
}

// The runs of every detection mode on one model, by name; the merged run groups the SCCs
// (numbered children first) into consecutive runs of the descending order, parents first.
std::vector<std::pair<std::string, test_runs::run_result>> every_mode(const scratch_dir& folder,
                                                                      const std::string& model, int sccs,
                                                                      std::mt19937& rng) {
  std::string groups, line;
  for (int c = sccs - 1; c >= 0; --c) {
    line += (line.empty() ? "[" : ", ") + std::to_string(c);
    if (c == 0 || rng() % 2) {
      groups += line + "]\n";
      line.clear();
    }
  }
  const std::string merge = folder.write("groups.txt", groups);
  return {{"global", run_talven({"-compositional", "0", model})},
          {"blocks", run_talven({"-compositional", "2", model})},
          {"merged " + groups, run_talven({"-compositional", "2", "-merge", merge, model})}};
}

int scc_count(const std::string& model) {
  return static_cast<int>(
      test_runs::printed_sccs(run_talven({"-v", "1", "-compositional", "2", model}).out).size());
}

struct small_case {
  const char* name;
  const char* bnet;
  int nodes;
  const char* initial;                // the InitStates condition
  std::vector<state_set> attractors;  // in report order; state bit k is the k-th node
};

// The toggle reaches both fixed points from 11; the cascade's initial states 0000 and 11xx
// are closed under its moves but not a product over its blocks, and do not reach 01xx.
TEST(InitialStates, SmallModelsReportExactlyTheAttractorsReached) {
  const char* const toggle = "a, !b\nb, !a\n";
  const char* const cascade = "a, a\nb, a | b\nc, b & !d\nd, c\n";
  const small_case cases[] = {
      {"toggle from 11", toggle, 2, "M.a=true and M.b=true", {{2}, {1}}},
      {"toggle from 10", toggle, 2, "M.a=true and M.b=false", {{1}}},
      {"toggle from nothing", toggle, 2, "M.a=true and M.a=false", {}},
      {"cascade closed set",
       cascade,
       4,
       "(M.a=false and M.b=false and M.c=false and M.d=false) or (M.a=true and M.b=true)",
       {{0}, {3, 7, 11, 15}}},
      {"cascade from 1000",
       cascade,
       4,
       "M.a=true and M.b=false and M.c=false and M.d=false",
       {{3, 7, 11, 15}}},
      {"cascade from 01xx", cascade, 4, "M.a=false and M.b=true", {{2, 6, 10, 14}}},
  };
  std::mt19937 rng(21);
  for (const small_case& c : cases) {
    scratch_dir folder;
    const std::string model =
        folder.write("m.tovl", with_initial_states(translated(folder, c.bnet), c.initial));
    for (const auto& [mode, run] : every_mode(folder, model, scc_count(model), rng)) {
      EXPECT_EQ(run.status, 0) << c.name << ", " << mode;
      EXPECT_EQ(printed_attractors(run.out, c.nodes), c.attractors) << c.name << ", " << mode << "\n"
                                                                    << run.out;
    }
  }
}

// The InitStates condition holding exactly the given states (bit i: node i).
std::string condition_of(const boolean_network& net, const test_graphs::state_list& states) {
  std::string text;
  for (uint32_t s : states) {
    std::string state;
    for (int i = 0; i < net.size(); ++i)
      state += (state.empty() ? "(" : " and ") + std::string("M.") + net.names[i] + "=" +
               (s >> i & 1u ? "true" : "false");
    text += (text.empty() ? "" : " or ") + state + ")";
  }
  return text;
}

// Every state of the network whose node i is `value`.
test_graphs::state_list states_with(const boolean_network& net, int i, bool value) {
  test_graphs::state_list states;
  for (uint32_t s = 0; s < 1u << net.size(); ++s)
    if ((s >> i & 1u) == value) states.push_back(s);
  return states;
}

// The attractors of the asynchronous graph that meet the forward closure of `initial`.
std::vector<state_set> attractors_reached(const boolean_network& net,
                                          const test_graphs::state_list& initial) {
  test_graphs::successor_lists successors;
  for (uint32_t s = 0; s < 1u << net.size(); ++s)
    successors.push_back(test_networks::async_successors(net, s));
  const test_graphs::state_list closure = test_graphs::forward_closure(successors, initial);
  const std::set<uint32_t> reached(closure.begin(), closure.end());
  std::vector<state_set> kept;
  for (const state_set& attractor : test_networks::exhaustive_attractors(net))
    if (reached.count(attractor[0])) kept.push_back(attractor);
  return kept;
}

class InitialStatesOfModularNetworks : public testing::TestWithParam<module_shape> {};

// Random modular networks from one to three random states, and from the states with one
// node fixed: every mode reports the attractors reached, each mode in the same order.
TEST_P(InitialStatesOfModularNetworks, EveryModeReportsTheAttractorsReached) {
  std::mt19937 rng(4821 + static_cast<int>(GetParam()));
  for (int round = 0; round < 4; ++round) {
    scratch_dir folder;
    const boolean_network net = test_networks::modular_network(GetParam(), 9, rng);
    const std::string bnet = test_networks::to_bnet(net);
    const std::string tovl = translated(folder, bnet);
    const int sccs = scc_count(folder.file("net.bnet"));
    test_graphs::state_list few;
    for (int k = 1 + static_cast<int>(rng() % 3); k > 0; --k) few.push_back(rng() % (1u << net.size()));
    std::sort(few.begin(), few.end());
    const int node = static_cast<int>(rng() % net.size());
    const bool value = rng() % 2;
    const std::vector<std::pair<std::string, test_graphs::state_list>> starts = {
        {condition_of(net, few), few},
        {"M." + net.names[node] + (value ? "=true" : "=false"), states_with(net, node, value)},
    };
    for (const auto& [condition, initial] : starts) {
      const std::string model = folder.write("m.tovl", with_initial_states(tovl, condition));
      const std::vector<state_set> expected = test_runs::in_name_order(net, attractors_reached(net, initial));
      std::vector<state_set> first;
      for (const auto& [mode, run] : every_mode(folder, model, sccs, rng)) {
        ASSERT_EQ(run.status, 0) << mode;
        std::vector<state_set> printed = printed_attractors(run.out, net.size());
        if (first.empty()) first = printed;
        EXPECT_EQ(printed, first) << mode << "\n" << bnet << condition;
        std::sort(printed.begin(), printed.end());
        EXPECT_EQ(printed, expected) << mode << "\n" << bnet << condition;
      }
    }
  }
}

// With current values first ("-o 1", state bit k at variable k) the attractors are numbered
// as in the default order, in both modes. The fixed points 001 and 010 (a, b, c): the digits
// at the even variables under "-o 1" (a, c and a next value) would rank 010 first.
TEST(InitialStates, EveryVariableOrderNumbersTheAttractorsAlike) {
  scratch_dir folder;
  const std::string model = folder.write("net.bnet", "a, a & !a\nb, !c\nc, !b\n");
  const std::vector<state_set> expected{{4}, {2}};
  for (const char* mode : {"0", "2"}) {
    EXPECT_EQ(printed_attractors(run_talven({"-compositional", mode, model}).out, 3), expected) << mode;
    EXPECT_EQ(printed_attractors(run_talven({"-o", "1", "-compositional", mode, model}).out, 3, 1), expected)
        << mode;
  }
}

INSTANTIATE_TEST_SUITE_P(Shapes, InitialStatesOfModularNetworks, testing::ValuesIn(test_networks::all_shapes),
                         test_networks::shape_name);

}  // namespace
