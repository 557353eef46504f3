/*
 * End-to-end tests of synchronous attractor detection on a decomposed network. synchronous_run
 * reads a Boolean network from bnet text, sets up the decomposition, and encodes each of the two
 * agents block by block; detect_attractor_syn then returns one BDD per attractor. The results are
 * decoded into node masks and compared with an exhaustive search of the synchronous state graph,
 * for random networks, modular networks and several detection methods. Further tests pin the
 * printed report and the block traces of a three-node network, check that the run ends when no
 * decomposition was set up, and run the whole program through its phases.
 */
#include "utilities/detection/synchronous/synchronous_detection.h"

#include <gtest/gtest.h>

#include <regex>
#include <string>

#include "support/explicit_graph.h"
#include "support/global_state.h"
#include "support/loaded_model.h"
#include "support/modular_network.h"
#include "support/random_network.h"
#include "support/run_options.h"
#include "support/talven_run.h"
#include "parser/qorin_driver.h"
#include "support/scratch_dir.h"
#include "utilities/run/analysis_mode.h"
#include "utilities/run/run_phases.h"
#include "utilities/model/basic_agent.h"
#include "utilities/decomposition/decomposition_setup.h"
#include "utilities/decomposition/decomposition_tables.h"
#include "utilities/model/domains.h"
#include "utilities/model/model_release.h"
#include "utilities/common/options.h"

using test_models::loaded_model;
using test_networks::boolean_network;

namespace {

// Reads the network in, encodes it block by block under synchronous update and detects.
class synchronous_run {
 public:
  // The decomposition is set up first, and encoding then reads scc_indices. The protocol,
  // evolution and their conjunction for agent i are pushed together, so the three model vectors
  // stay aligned by agent index.
  explicit synchronous_run(const boolean_network& net) : model("net.bnet", test_networks::to_bnet(net)) {
    set_up_decomposition(&model.params);
    for (int i = 0; i < 2; ++i) {
      // A network read from bnet has one action and an empty environment: both protocols
      // allow every step.
      BDD protocol = model.manager->bddOne();
      BDD evolution = model.agent(i)->encode_evolution_smv_scc(scc_indices, &model.params);
      model.protocols.push_back(protocol);
      model.evolutions.push_back(evolution);
      model.transition_parts.push_back(protocol & evolution);
    }
    // node_bits[i] is the first state-variable index of node i in agent 1's variable table; decode
    // uses it to build cubes in node order.
    for (const std::string& name : net.names)
      node_bits.push_back((*model.agent(1)->get_vars())[name]->get_index_begin());
  }

  std::vector<BDD> detect() {
    return detect_attractor_syn(model.manager->bddOne(), &model.state_vars, &model.next_state_vars,
                                &model.next_state_add_vars, &model.action_vars, &model.transition_parts,
                                &model.protocols, model.manager);
  }

  // The states of an attractor as node masks (bit i: node i), ascending.
  test_graphs::state_list decode(const BDD& set) const {
    test_graphs::state_list states;
    // Tries every node mask, builds the cube that fixes each node's bit, and keeps the mask when
    // that cube meets the set. This costs 2^nodes cube tests, so it is meant only for small
    // networks.
    for (uint32_t s = 0; s < (1u << node_bits.size()); ++s) {
      BDD cube = model.manager->bddOne();
      for (size_t i = 0; i < node_bits.size(); ++i)
        cube &= (s >> i & 1) ? model.state_vars[node_bits[i]] : !model.state_vars[node_bits[i]];
      if (!(cube & set).IsZero()) states.push_back(s);
    }
    return states;
  }

  loaded_model model;
  std::vector<int> node_bits;
};

// a and b swap their values (one block), c copies a (its child).
boolean_network swap_and_copy() {
  boolean_network net;
  net.names = {"a", "b", "c"};
  // Each node lists its regulators by index. A table {false, true} outputs its single input
  // unchanged, so a reads b, b reads a, and c reads a.
  net.regulators = {{1}, {0}, {0}};
  net.tables = {{false, true}, {false, true}, {false, true}};
  return net;
}

class SynchronousDetection : public ::testing::Test {
 protected:
  // asynBN 0 selects synchronous update and compositional 2 the decomposed encoding; no
  // command-line word sets these here, so they go straight into the options map.
  void SetUp() override {
    test_options::use({"-q"});
    options["asynBN"] = 0;
    options["compositional"] = 2;
  }

  // Besides the attractor sets themselves, the count line printed in the report must match the
  // number of BDDs returned.
  void expect_exhaustive_answer(const boolean_network& net, const std::string& what) {
    synchronous_run run(net);
    testing::internal::CaptureStdout();
    std::vector<BDD> found = run.detect();
    std::string report = testing::internal::GetCapturedStdout();
    std::vector<test_graphs::state_list> attractors;
    for (const BDD& a : found) attractors.push_back(run.decode(a));
    std::sort(attractors.begin(), attractors.end());
    EXPECT_EQ(attractors, test_graphs::synchronous_attractors(net)) << what;
    EXPECT_NE(report.find("  number of attractors = " + std::to_string(found.size()) + "\n"),
              std::string::npos);
  }
};

}  // namespace

TEST_F(SynchronousDetection, RandomNetworksMatchAnExhaustiveSearch) {
  std::mt19937 rng(41);
  for (int round = 0; round < 12; ++round) {
    int nodes = 6 + round % 5;
    boolean_network net = test_networks::random_network(nodes, 3, rng);
    expect_exhaustive_answer(net, "random network " + std::to_string(round));
  }
}

TEST_F(SynchronousDetection, ModularNetworksMatchAnExhaustiveSearch) {
  using test_networks::module_shape;
  std::mt19937 rng(43);
  for (module_shape shape :
       {module_shape::chain, module_shape::diamond, module_shape::several_roots, module_shape::random_dag})
    for (int round = 0; round < 3; ++round) {
      // Each shape is built with 10 nodes and three random draws.
      boolean_network net = test_networks::modular_network(shape, 10, rng);
      expect_exhaustive_answer(net, "shape " + std::to_string(static_cast<int>(shape)));
    }
}

TEST_F(SynchronousDetection, EveryMethodGivesTheSameAttractors) {
  std::mt19937 rng(47);
  boolean_network net = test_networks::modular_network(test_networks::module_shape::diamond, 9, rng);
  for (const std::vector<std::string>& words :
       std::vector<std::vector<std::string>>{{"-e", "1"},
                                             {"-selfloop"},
                                             {"-e", "3"},
                                             {"-e", "3", "-selfloop", "-split", "1"},
                                             {"-e", "4", "-selfloop"}}) {
    std::vector<std::string> all{"-q"};
    all.insert(all.end(), words.begin(), words.end());
    ASSERT_TRUE(test_options::use(all));
    // use() rebuilds the options from the words, so the two settings from SetUp must be applied
    // again.
    options["asynBN"] = 0;
    options["compositional"] = 2;
    // The failure label is the method's first one or two words.
    expect_exhaustive_answer(net, words[0] + (words.size() > 1 ? " " + words[1] : ""));
  }
}

TEST_F(SynchronousDetection, TheReportOfATinyNetwork) {
  // Two fixed points and one cycle of two states.
  synchronous_run run(swap_and_copy());
  options["printloops"] = 1;
  testing::internal::CaptureStdout();
  // In (a,b,c) order, 000 and 111 are fixed. 011 and 100 map to each other, since a and b swap and
  // c follows a. The three attractors are printed in that order, each as a BDD dump followed by
  // its readable form.
  run.detect();
  std::string report = testing::internal::GetCapturedStdout();
  std::string bar(26, '=');
  EXPECT_EQ(report, bar + " find attractor #1 : 1 states " + bar +
                        "\n: 4 nodes 1 leaves 1 minterms\n"
                        "0-0-0-  1\n\n(a=false and b=false and c=false)\n\n" +
                        bar + " find attractor #2 : 2 states " + bar +
                        "\n: 5 nodes 1 leaves 2 minterms\n"
                        "0-1-1-  1\n1-0-0-  1\n\n"
                        "(a=false and b=true and c=true) or\n(a=true and b=false and c=false)\n\n" +
                        bar + " find attractor #3 : 1 states " + bar +
                        "\n: 4 nodes 1 leaves 1 minterms\n"
                        "1-1-1-  1\n\n(a=true and b=true and c=true)\n\n"
                        "  number of attractors = 3\n");
}

TEST_F(SynchronousDetection, BlockTracesAtVerbosityOne) {
  // c's block is searched once for each of the three attractors of a and b.
  synchronous_run run(swap_and_copy());
  options["verbosity"] = 1;
  testing::internal::CaptureStdout();
  run.detect();
  std::string report = testing::internal::GetCapturedStdout();
  // Timings are masked so the trace can be compared exactly.
  report = std::regex_replace(report, std::regex(": [0-9.e-]+ seconds\\."), ": T seconds.");
  std::string plus(38, '+'), blanks(39, ' ');
  // top_order lists the blocks in processing order: the {a,b} block first, then c's block.
  std::string root = std::to_string((*top_order)[0]), child = std::to_string((*top_order)[1]);
  // Each search's simple-loop step reaches forward from no branching state: one depth line.
  std::string depth = "    Computing depth 1\n";
  // Only the text before the first '=', where the attractor reports begin, is compared. c's block
  // prints three depth lines, one for each attractor of a and b.
  EXPECT_EQ(report.substr(0, report.find("=")), plus + " Processing scc " + root + ": a  b  " + plus + "\n" +
                                                    depth + blanks + "End of processing scc " + root +
                                                    ": T seconds.\n" + plus + " Processing scc " + child +
                                                    ": c  " + plus + "\n" + depth + depth + depth + blanks +
                                                    "End of processing scc " + child + ": T seconds.\n");
}

// Detection on a network encoded as a whole, without the decomposition tables.
void detect_without_decomposition() {
  boolean_network net;
  net.names = {"a"};
  net.regulators = {{0}};
  net.tables = {{true, false}};
  loaded_model model("net.bnet", test_networks::to_bnet(net));
  // Both protocols allow every step and the transition parts equal them. No decomposition is set
  // up before detection.
  model.protocols = {model.manager->bddOne(), model.manager->bddOne()};
  model.transition_parts = model.protocols;
  detect_attractor_syn(model.manager->bddOne(), &model.state_vars, &model.next_state_vars,
                       &model.next_state_add_vars, &model.action_vars, &model.transition_parts,
                       &model.protocols, model.manager);
}

TEST_F(SynchronousDetection, WithoutTheDecompositionTheRunEnds) {
  options["compositional"] = 0;
  // Without the decomposition tables, detection ends the process with exit code 1.
  EXPECT_EXIT(detect_without_decomposition(), ::testing::ExitedWithCode(1), "");
}

TEST(SynchronousRun, TheRunPhasesDetectTheSynchronousAttractors) {
  // Nodes n0 .. n7: name order, which the program's layout follows, is node order.
  std::mt19937 rng(53);
  boolean_network net = test_networks::random_network(8, 3, rng);
  scratch_dir folder;
  std::string file = folder.write("net.bnet", test_networks::to_bnet(net));
  // The words form the command line; argv points into them, so words must live until the run has
  // finished.
  std::vector<std::string> words{"talven", "-q", "-compositional", "2", file};
  std::vector<char*> argv;
  for (std::string& word : words) argv.push_back(word.data());
  testing::internal::CaptureStdout();
  qorin_driver driver;
  // The phases run in program order: start-up, loading, manager and variables, encoding, then the
  // analyses, which must report 0.
  clock_reading run_start = start_up(static_cast<int>(argv.size()), argv.data());
  options["asynBN"] = 0;  // no option reaches the synchronous path
  load_model(driver, file);
  const analysis_mode mode = analysis_mode_from_options();
  clock_reading encoding_start;
  bdd_parameters* params = create_manager_and_variables(mode, &encoding_start);
  EXPECT_EQ(run_analyses(params, mode, encode_network(params, mode, encoding_start), run_start), 0);
  std::string out = testing::internal::GetCapturedStdout();
  // The run leaves the process to end; the next test needs its manager and model gone.
  test_globals::release_manager_state();
  free_cudd_memory(params);
  test_globals::release_model();
  // The attractors are parsed back out of the printed text over net.size() nodes, sorted, and
  // compared with the exhaustive answer; the full output is shown on failure.
  std::vector<test_networks::state_set> printed = test_runs::printed_attractors(out, net.size());
  std::sort(printed.begin(), printed.end());
  EXPECT_EQ(printed, test_graphs::synchronous_attractors(net)) << out;
}
