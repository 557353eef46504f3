// Strong and weak basins, over the whole network and block by block, against an exhaustive
// search of the asynchronous state graph, and the texts of their reports.
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <regex>
#include <sstream>
#include <random>

#include "control/basins/block_wise_basin.h"
#include "control/basins/attractor_basins.h"
#include "control/prescribed/basin_entries.h"
#include "support/bnet_reader.h"
#include "support/decomposition_fixture.h"
#include "support/modular_network.h"
#include "support/random_model.h"
#include "support/random_network.h"
#include "support/scratch_dir.h"
#include "support/talven_run.h"
#include "support/tovl_text.h"
#include "support/private_dynamics.h"
#include "utilities/decomposition/decomposition_setup.h"
#include "utilities/decomposition/decomposition_tables.h"
#include "utilities/detection/global/global_attractor_detection.h"
#include "utilities/detection/search/strong_basin.h"
#include "utilities/encoding/network_functions.h"
#include "utilities/detection/bottom_components/search_options.h"

using test_networks::boolean_network;
using test_networks::module_shape;
using test_networks::state_set;

namespace {

// The time of a report line, which varies from run to run, replaced by "T".
std::string without_times(std::string text) {
  for (const std::string& label :
       {std::string("time for basin computation = "), std::string("time cost  = ")}) {
    const size_t at = text.find(label);
    if (at == std::string::npos) continue;
    const size_t from = at + label.size();
    text.replace(from, text.find('\n', from) - from, "T");
  }
  return text;
}

}  // namespace

class StrongBasins : public decomposition_fixture {
 protected:
  std::vector<BDD> global_basins(const attractor_list& attractors) {
    return compute_basins_global(initial, &v, &pv, &manager(), attractors, transitions(relation));
  }
  std::vector<BDD> weak_basins(const attractor_list& attractors) {
    return compute_weak_basins_global(initial, &v, &pv, &manager(), attractors, transitions(relation));
  }
  std::vector<BDD> block_basins(const attractor_list& attractors) {
    return compute_basins_bts(initial, &v, &pv, &protocols, &manager(), attractors, transitions(relation));
  }
  std::vector<BDD> merged_basins(const attractor_list& attractors) {
    return compute_basins_bts_merge(initial, &v, &pv, &protocols, &manager(), attractors,
                                    transitions(relation), merge_groups);
  }
  BDD target_basin(const BDD& target) {
    return compute_target_basin_decomp(initial, &v, &pv, &protocols, &manager(), target,
                                       transitions(relation));
  }

  // The sets narrowed to the initial states.
  std::vector<state_set> within(std::vector<state_set> sets) {
    const state_set allowed = decode(initial);
    for (state_set& set : sets) {
      state_set kept;
      std::set_intersection(set.begin(), set.end(), allowed.begin(), allowed.end(), std::back_inserter(kept));
      set = kept;
    }
    return sets;
  }

  // The strong basins of `sets` by every way a run can take them, by name: over the whole network
  // and by blocks, each through the relation alone, with its lines, and from the network's
  // functions alone (as a `-basin` run gives it), and over the whole network from the trap set
  // the global detection made; the reports are not kept.
  std::vector<std::pair<std::string, std::vector<BDD>>> basins_every_way(const attractor_list& sets) {
    const dynamics from_functions =
        private_dynamics(&manager(), v, pv,
                         transitions(std::make_shared<const network_functions>(functions_of_form(
                             &manager(), *network().moves.lines(), manager().bddOne(), v, pv))),
                         a);
    testing::internal::CaptureStdout();
    const detection_result detected =
        detect_attractor_asy_global(initial, network(), search_policy_from_options());
    std::vector<std::pair<std::string, std::vector<BDD>>> basins = {
        {"global", global_basins(sets)},
        {"blocks", block_basins(sets)},
        {"global with lines", strong_basins_global(network(), initial, sets)},
        {"blocks with lines", strong_basins_by_blocks(network(), initial, sets)},
        {"global from functions", strong_basins_global(from_functions, initial, sets)},
        {"blocks from functions", strong_basins_by_blocks(from_functions, initial, sets)},
        {"from detection's trap set",
         strong_basins_global(detected.network, initial, sets, detected.reduced)}};
    testing::internal::GetCapturedStdout();
    EXPECT_TRUE(detected.reduced);
    return basins;
  }

  // Loads the network (node k must be state bit k) by blocks and checks every basin of every
  // attractor, every way (`basins_every_way`), against the exhaustive search; then again with the
  // last attractor left out of the list, which every way must also answer exactly for the
  // attractors it is given.
  void check_basins(const boolean_network& net, const std::string& bnet) {
    SCOPED_TRACE(bnet);
    load(bnet, {"-compositional", "2", "-basin"});
    if (HasFatalFailure()) return;
    const std::vector<state_set> attractors = test_networks::exhaustive_attractors(net);
    // A constant node is read as a node that keeps its value, starting from the constant: the
    // basins are taken within the initial states, which the dynamics never leave.
    const std::vector<state_set> strong = within(test_networks::exhaustive_strong_basins(net, attractors));
    const std::vector<state_set> weak = within(test_networks::exhaustive_weak_basins(net, attractors));
    attractor_list found = detect();
    ASSERT_EQ(found.size(), attractors.size());
    testing::internal::CaptureStdout();
    const attractor_list found_globally =
        detect_attractor_asy_global(initial, network(), search_policy_from_options()).attractors;
    testing::internal::GetCapturedStdout();
    ASSERT_EQ(found_globally, found);
    for (const bool whole_list : {true, false}) {
      SCOPED_TRACE(whole_list ? "every attractor" : "the last attractor left out");
      if (!whole_list) found.pop_back();
      const std::vector<std::pair<std::string, std::vector<BDD>>> strong_by = basins_every_way(found);
      testing::internal::CaptureStdout();
      const std::vector<BDD> reaching = weak_basins(found);
      testing::internal::GetCapturedStdout();
      for (size_t k = 0; k < found.size(); ++k) {
        const size_t i =
            std::find(attractors.begin(), attractors.end(), decode(found[k])) - attractors.begin();
        ASSERT_LT(i, attractors.size()) << "attractor " << k + 1;
        for (const auto& [name, basins] : strong_by)
          EXPECT_EQ(decode(basins[k]), strong[i]) << name << ", attractor " << k + 1;
        EXPECT_EQ(target_basin(found[k]), strong_by[1].second[k]) << "target, attractor " << k + 1;
        EXPECT_EQ(decode(reaching[k]), weak[i]) << "weak, attractor " << k + 1;
      }
    }
    unload();
  }
};

// Networks written out: a descendant that moves while its ancestor always changes (the ancestor
// has no state in which it may stay), constants, a free input, two roots, a single block.
TEST_F(StrongBasins, SmallNetworksMatchExhaustiveSearch) {
  const std::vector<std::string> networks = {
      "na, !na\nnb, nb | na\n",
      "na, !na\nnb, na\nnc, nb & !nc | na & nc\n",
      "na, 1\nnb, na & !nc\nnc, nb | nc\n",
      "na, na\nnb, na | nc\nnc, nb\nnd, !nc & nd\n",
      "na, na\nnb, nb\nnc, na & nb | nc & !nd\nnd, nc\n",
      "na, nb\nnb, na\nnc, !na | nc\nnd, nc & !na\n",
      "na, !nb\nnb, !nc\nnc, !na\n",
      "na, nb & !nc\nnb, na | nc\nnc, !na & nb\n",
  };
  for (const std::string& bnet : networks) {
    const boolean_network net = test_networks::read_bnet(folder.write("truth.bnet", bnet));
    check_basins(net, bnet);
  }
}

// Generated networks of up to 12 nodes: one random network (mostly a single block) and modular
// networks of every shape, with constants and self-reading inputs among their modules.
TEST_F(StrongBasins, GeneratedNetworksMatchExhaustiveSearch) {
  std::mt19937 rng(15);
  for (int round = 0; round < 60; ++round) {
    const int shape = round % 5;
    const boolean_network net = with_ordered_names(
        shape == 4 ? test_networks::random_network(2 + static_cast<int>(rng() % 11), 3, rng)
                   : test_networks::modular_network(static_cast<module_shape>(shape), max_bits, rng));
    check_basins(net, test_networks::to_bnet_with_constants(net));
  }
}

// Sets given as attractors that are not bottom components (one state of a cyclic attractor,
// beside the attractor) still get the strong basin the basin primitive gives them, by every
// operation: the basins do not take the list for the network's attractors then.
TEST_F(StrongBasins, SetsThatAreNotAttractorsGetTheirOwnBasins) {
  std::mt19937 rng(7);
  int checked = 0;
  for (int round = 0; round < 30; ++round) {
    const boolean_network net =
        with_ordered_names(test_networks::random_network(3 + static_cast<int>(rng() % 6), 3, rng));
    load_network(net, {"-compositional", "2", "-basin"});
    attractor_list sets = detect();
    const auto cyclic =
        std::find_if(sets.begin(), sets.end(), [&](const BDD& set) { return set != set.PickOneMinterm(v); });
    if (cyclic == sets.end()) {
      unload();
      continue;
    }
    ++checked;
    sets.push_back(cyclic->PickOneMinterm(v));
    const std::vector<std::pair<std::string, std::vector<BDD>>> strong_by = basins_every_way(sets);
    for (size_t k = 0; k < sets.size(); ++k)
      for (const auto& [name, basins] : strong_by)
        EXPECT_EQ(basins[k], strong_basin(network(), sets[k], initial)) << name << ", set " << k + 1;
    unload();
  }
  EXPECT_GT(checked, 5);
}

// Initial states that fix the first node, which runs may leave: each weak basin holds the
// attractor and the initial states from which some run reaches it, wherever the run goes, and
// each strong basin those from which every run does.
TEST_F(StrongBasins, BasinsSeeRunsThatLeaveTheInitialStates) {
  std::mt19937 rng(41);
  for (int round = 0; round < 30; ++round) {
    const boolean_network net =
        with_ordered_names(test_networks::random_network(3 + static_cast<int>(rng() % 6), 3, rng));
    load_network(net, {"-compositional", "2"});
    const attractor_list found = detect();
    const std::vector<state_set> attractors = test_networks::exhaustive_attractors(net);
    const std::vector<state_set> weak = test_networks::exhaustive_weak_basins(net, attractors);
    const std::vector<state_set> strong = test_networks::exhaustive_strong_basins(net, attractors);
    state_set fixing;
    for (uint32_t s = 0; s < (1u << net.size()); ++s)
      if ((s & 1u) == static_cast<uint32_t>(round % 2)) fixing.push_back(s);
    initial = encode(fixing);
    // The basin's states that are initial or in the attractor.
    auto narrowed = [&](const state_set& basin, const state_set& attractor) {
      state_set kept;
      for (uint32_t s : basin)
        if ((s & 1u) == static_cast<uint32_t>(round % 2) ||
            std::binary_search(attractor.begin(), attractor.end(), s))
          kept.push_back(s);
      return kept;
    };
    testing::internal::CaptureStdout();
    const std::vector<BDD> reaching = weak_basins(found);
    const std::vector<BDD> global = global_basins(found);
    testing::internal::GetCapturedStdout();
    for (size_t k = 0; k < found.size(); ++k) {
      const size_t i = std::find(attractors.begin(), attractors.end(), decode(found[k])) - attractors.begin();
      ASSERT_LT(i, attractors.size()) << "attractor " << k + 1;
      EXPECT_EQ(decode(reaching[k]), narrowed(weak[i], attractors[i])) << "weak, attractor " << k + 1;
      EXPECT_EQ(decode(global[k]), narrowed(strong[i], attractors[i])) << "strong, attractor " << k + 1;
    }
    unload();
  }
}

// The basins over merged blocks equal the basins by blocks and the exhaustive strong basins,
// for every way of grouping the blocks, on generated networks of several blocks.
TEST_F(StrongBasins, MergedBlockBasinsMatchBlocksAndExhaustiveSearch) {
  std::mt19937 rng(23);
  int multi_block = 0;
  for (int round = 0; round < 16; ++round) {
    const boolean_network net = with_ordered_names(
        test_networks::modular_network(static_cast<module_shape>(round % 4), max_bits, rng));
    const std::string bnet = test_networks::to_bnet_with_constants(net);
    SCOPED_TRACE(bnet);
    load(bnet, {"-compositional", "2", "-control", "OI"});
    multi_block += top_order->size() > 1;
    const attractor_list plain = detect();
    testing::internal::CaptureStdout();
    const std::vector<BDD> by_blocks = block_basins(plain);
    testing::internal::GetCapturedStdout();
    std::vector<state_set> expected;
    const std::vector<state_set> attractors = test_networks::exhaustive_attractors(net);
    const std::vector<state_set> strong = within(test_networks::exhaustive_strong_basins(net, attractors));
    for (size_t k = 0; k < plain.size(); ++k) {
      const size_t i = std::find(attractors.begin(), attractors.end(), decode(plain[k])) - attractors.begin();
      ASSERT_LT(i, attractors.size());
      EXPECT_EQ(decode(by_blocks[k]), strong[i]) << "blocks, attractor " << k + 1;
      expected.push_back(strong[i]);
    }
    unload();
    for_each_grouping(bnet, {"-compositional", "2", "-control", "OI"}, [&](const std::string& text) {
      const attractor_list found = detect();
      ASSERT_EQ(found.size(), plain.size()) << text;
      testing::internal::CaptureStdout();
      const std::vector<BDD> merged = merged_basins(found);
      testing::internal::GetCapturedStdout();
      ASSERT_EQ(merged.size(), found.size()) << text;
      for (size_t k = 0; k < found.size(); ++k) {
        EXPECT_EQ(found[k], plain[k]) << text;
        EXPECT_EQ(decode(merged[k]), expected[k]) << text << "attractor " << k + 1;
      }
    });
  }
  EXPECT_GT(multi_block, 10);
}

// The report of the basins over merged blocks, at every verbosity: its banners, the basins,
// the time; at verbosity 2 each merged block traces its start and end, by group index.
TEST_F(StrongBasins, MergedBlockBasinReport) {
  const std::string chain = "na, na\nnb, na\n";  // SCC 0 is nb, SCC 1 (the root) na
  const std::string rows = std::string(2 * max_bits - 1, '-') + "  1\n";
  const std::string basins =
      "The basin of attractor 1 : 2\n0" + rows + "The basin of attractor 2 : 2\n1" + rows;
  const std::string search = "    New computing predecessors ............ \n";
  const std::string traces = "++++++++++++++++++ Start to process block 0: na  ++++++++++++++++++\n" +
                             search +
                             "++++++++++++++++++ End of processing block 0 ++++++++++++++++++\n"
                             "++++++++++++++++++ Start to process block 1: na  nb  ++++++++++++++++++\n" +
                             search + "++++++++++++++++++ End of processing block 1 ++++++++++++++++++\n";
  const std::string start =
      "======================== Start basin computation (asy-bts-merge) "
      "===============================\n\n";
  const std::string end =
      "time cost=T\n\n======================== End basin computation "
      "===============================\n\n\n";
  for (const char* verbosity : {"0", "2"}) {
    load(chain, {"-compositional", "2", "-control", "OI", "-merge", "groups.txt", "-v", verbosity},
         "[1]\n[0]\n");
    const attractor_list found = detect();
    testing::internal::CaptureStdout();
    merged_basins(found);
    std::string out = testing::internal::GetCapturedStdout();
    const size_t at = out.find("time cost=") + 10;
    out.replace(at, out.find('\n', at) - at, "T");
    EXPECT_EQ(out, start + (verbosity[0] == '2' ? traces + traces : "") + basins + end)
        << "verbosity " << verbosity;
    unload();
  }
}

// Without the merged tables of a control run, the basins over merged blocks are refused with
// a message instead of reading tables that were never built.
TEST_F(StrongBasins, MergedBlockBasinsNeedTheControlTables) {
  load("na, na\nnb, na\n", {"-compositional", "2", "-merge", "groups.txt"}, "[1]\n[0]\n");
  const attractor_list found = detect();
  testing::internal::CaptureStdout();
  const std::vector<BDD> merged = merged_basins(found);
  EXPECT_NE(testing::internal::GetCapturedStdout().find(
                "Error: the merged-block tables do not describe every merged block.\n"),
            std::string::npos);
  EXPECT_TRUE(merged.empty());
}

// With one block, the block-wise basin is the strong basin over that block's relation.
TEST_F(StrongBasins, OneBlockIsTheBasinOverItsRelation) {
  load("na, !nb\nnb, na & nc\nnc, !nc | na\n", {"-compositional", "2", "-basin"});
  const attractor_list found = detect();
  ASSERT_EQ(top_order->size(), 1u);
  std::vector<BDD> block_relation{relation[0], protocols[1] & all_block_evol->at(0)};
  for (const BDD& attractor : found)
    EXPECT_EQ(target_basin(attractor), compute_asy_basin(attractor, manager().bddZero(), &v, &pv,
                                                         transitions(block_relation), &manager(), initial));
}

// The report of one target's basin: nothing at verbosity 0; the time, the size and the cubes at
// 1; the block traces, by block index, from 2 on.
TEST_F(StrongBasins, TargetBasinReport) {
  const std::string chain = "na, na\nnb, na\n";  // SCC 0 is nb, SCC 1 (the root) na
  const std::string cube = std::string("0") + std::string(2 * max_bits - 1, '-') + "  1\n";
  const std::string report =
      "------ Start to compute the basin of the target  (asy-bts) ------\n\n"
      "time cost  = T\nThe basin of the target -- size: 2\n" +
      cube + "\n------ End basin computation ------\n\n\n";
  const std::string search = "    New computing predecessors ............ \n";  // the search's own line
  const std::string traces = "++++++++++++++++++ Start to process block 1: na  ++++++++++++++++++\n" +
                             search +
                             "++++++++++++++++++ End of processing block 1 ++++++++++++++++++\n"
                             "++++++++++++++++++ Start to process block 0: na  nb  ++++++++++++++++++\n" +
                             search + "++++++++++++++++++ End of processing block 0 ++++++++++++++++++\n";
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"0", ""},
      {"1", report},
      {"2", report.substr(0, report.find("time")) + traces + report.substr(report.find("time"))}};
  for (const auto& entry : cases) {
    load(chain, {"-compositional", "2", "-basin", "-v", entry.first});
    const attractor_list found = detect();
    ASSERT_EQ(found.size(), 2u);
    testing::internal::CaptureStdout();
    const BDD basin = target_basin(found[0]);
    EXPECT_EQ(without_times(testing::internal::GetCapturedStdout()), entry.second)
        << "verbosity " << entry.first;
    EXPECT_EQ(decode(basin), (state_set{0, 2}));
    unload();
  }
}

// At verbosity 2 the basins by blocks trace every block once per attractor, in topological
// order, by block index; below 2 they print no trace.
TEST_F(StrongBasins, BasinsByBlocksTraceEveryBlockPerAttractor) {
  const std::string chain = "na, na\nnb, na\n";  // SCC 0 is nb, SCC 1 (the root) na
  for (const char* verbosity : {"1", "2"}) {
    load(chain, {"-compositional", "2", "-basin", "-v", verbosity});
    const attractor_list found = detect();
    testing::internal::CaptureStdout();
    block_basins(found);
    std::string traces;  // "start 1;end 1;..."
    std::istringstream out(testing::internal::GetCapturedStdout());
    const std::regex trace("\\+{18} (Start to process|End of processing) block ([0-9]+)[: ].*");
    std::smatch match;
    for (std::string line; std::getline(out, line);)
      if (std::regex_match(line, match, trace))
        traces += (match[1] == "End of processing" ? "end " : "start ") + match[2].str() + ";";
    EXPECT_EQ(traces, verbosity[0] == '2' ? "start 1;end 1;start 0;end 0;start 1;end 1;start 0;end 0;" : "");
    unload();
  }
}

namespace {

// The model text of an agent M of Boolean variables with the given lines, beside `environment`
// (the text of an Environment agent, or empty), with the given initial states.
std::string boolean_model(const std::string& environment, const std::vector<std::string>& names,
                          const std::string& lines, const std::string& initial) {
  std::string vars;
  for (const std::string& name : names) vars += "    " + name + ": boolean;\n";
  return environment + tovl_text::agent("M", vars, lines) + tovl_text::initial_states(initial);
}

std::string environment_agent(const std::string& actions, const std::string& protocol) {
  return "Agent Environment\n  Obsvars:\n    e: boolean;\n  end Obsvars\n  Actions = {" + actions +
         "};\n  Protocol:\n" + protocol + "  end Protocol\n  Evolution:\n  end Evolution\nend Agent\n";
}

// The basin sizes of a run, by attractor, with the attractors' state texts.
struct basin_report {
  std::vector<std::vector<std::string>> attractors;
  std::vector<std::string> sizes;
};

basin_report run_basins(const std::string& model, const char* compositional) {
  const test_runs::run_result run =
      test_runs::run_talven({"-basin", "-printloops", "-compositional", compositional, model});
  EXPECT_EQ(run.status, 0) << run.out;
  return {test_runs::printed_state_texts(run.out), test_runs::printed_basin_sizes(run.out)};
}

}  // namespace

// Basins of TOVL models, by both modes, on fixtures that show each rule: a basin within the
// initial states holds the initial states every run from which ends in the attractor, runs that
// leave the initial states included, whether the initial states are a union or a subspace; and
// the action an agent chooses is part of each move, so a basin is a set of states.
TEST(TovlBasins, InitialStatesThatMovesLeaveAndSeveralActions) {
  const std::string go_stop = environment_agent("go, stop", "    e=true: {go};\n    Other: {stop};\n");
  const std::string three =
      environment_agent("go, stop, wait", "    e=true: {go};\n    Other: {stop, wait};\n");
  const std::string choose = environment_agent("go, stop", "    Other: {go, stop};\n");
  struct basin_case {
    const char* name;
    std::string model;
    std::vector<std::string> sizes;
    bool by_blocks;
  };
  const std::vector<basin_case> cases = {
      // 100 reaches 000 -> 010 outside the initial states, and 101 -> 011.
      {"union of initial subspaces",
       boolean_model(
           "", {"v0", "v1", "v2"},
           "    v0=false if v0=true;\n    v1=true if v1=false;\n    v2=true if v2=false and v0=true;\n",
           "M.v0=true or M.v1=true"),
       {"1", "3"},
       true},
      // 010 moves to 110 outside the initial states, the other attractor.
      {"subspace that moves leave",
       boolean_model("", {"a", "b", "c"},
                     "    a=true if b=true;\n    a=false if b=false;\n    b=true if c=true;\n"
                     "    b=false if c=false and a=false;\n",
                     "M.a=false and M.c=false"),
       {"1", "1"},
       true},
      {"two actions chosen by the environment's state",
       boolean_model(go_stop, {"x"}, "    x=true if x=false;\n", "M.x=true or M.x=false"),
       {"2", "2"},
       true},
      {"three actions, one code unused",
       boolean_model(three, {"x"}, "    x=true if x=false;\n", "M.x=true or M.x=false"),
       {"2", "2"},
       true},
      // d=r=false moves to d=r=true under go and to d=true, r=false under stop.
      {"lines that read the action",
       boolean_model(choose, {"d", "r"},
                     "    d=true and r=true if d=false and Environment.Action=go;\n"
                     "    d=true if d=false and Environment.Action=stop;\n",
                     "M.d=true or M.d=false"),
       {"1", "2", "1", "2"},
       false},
  };
  scratch_dir folder;
  for (const basin_case& c : cases) {
    const std::string model = folder.write("model.tovl", c.model);
    EXPECT_EQ(run_basins(model, "0").sizes, c.sizes) << c.name << ", globally";
    if (c.by_blocks) {
      EXPECT_EQ(run_basins(model, "2").sizes, c.sizes) << c.name << ", by blocks";
    }
  }
}

// Random TOVL models with initial states that moves may leave (a subspace, or the union of two)
// and Environments that choose among several actions by their state, which the lines may read:
// every basin, globally and (when no line reads the action) by blocks, holds as many states as
// the exhaustive strong basin of its attractor, and the attractors are those of the search.
TEST(TovlBasins, RandomModelsMatchExhaustiveSearch) {
  std::mt19937 rng(3303);
  scratch_dir folder;
  int leaving = 0;  // models whose initial states moves leave
  for (int round = 0; round < 60; ++round) {
    test_models::model_features features;
    features.environment = round % 2 == 1;
    features.actions = round % 3 == 0;
    features.reads_action = round % 6 == 0;
    features.initial_union = round % 4 < 2;
    const test_models::random_model net = test_models::random_tovl_model(features, rng);
    const std::string text = net.text();
    const std::string model = folder.write("model.tovl", text);
    const std::vector<test_models::attractor_text> attractors = test_models::exhaustive_model_attractors(net);
    const std::vector<std::vector<test_models::state_text>> basins =
        test_models::exhaustive_model_basins(net);
    leaving += test_models::initial_states_closed(net) ? 0 : 1;
    for (const char* mode : {"0", "2"}) {
      if (features.reads_action && mode[0] == '2') continue;
      const basin_report report = run_basins(model, mode);
      ASSERT_EQ(report.sizes.size(), report.attractors.size()) << text << "mode " << mode;
      for (size_t k = 0; k < report.attractors.size(); ++k) {
        const size_t i =
            std::find(attractors.begin(), attractors.end(), report.attractors[k]) - attractors.begin();
        ASSERT_LT(i, attractors.size()) << text << "mode " << mode << ", attractor " << k + 1;
        EXPECT_EQ(report.sizes[k], std::to_string(basins[i].size()))
            << text << "mode " << mode << ", attractor " << k + 1;
      }
    }
  }
  EXPECT_GT(leaving, 20);
}
