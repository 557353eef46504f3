// Block-wise attractor detection against the global detector and an exhaustive search, by
// running the program on generated modular networks and on published models.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <random>
#include <sstream>

#include "support/modular_network.h"
#include "support/random_model.h"
#include "support/paths.h"
#include "support/scratch_dir.h"
#include "support/talven_run.h"
#include "support/tovl_text.h"

using test_networks::boolean_network;
using test_networks::module_shape;
using test_networks::state_set;
using test_runs::in_name_order;
using test_runs::printed_attractors;
using test_runs::printed_basin_sizes;
using test_runs::run_talven;

namespace {

std::vector<state_set> sorted(std::vector<state_set> sets) {
  std::sort(sets.begin(), sets.end());
  return sets;
}

// The parents of every printed component, from the regulators the model file names (none
// for a node written as a constant).
std::vector<std::set<int>> component_parents(const boolean_network& net,
                                             const std::vector<std::vector<std::string>>& sccs) {
  std::map<std::string, int> component_of;
  for (size_t c = 0; c < sccs.size(); ++c)
    for (const std::string& name : sccs[c]) component_of[name] = static_cast<int>(c);
  std::vector<std::set<int>> parents(sccs.size());
  for (int node = 0; node < net.size(); ++node) {
    if (test_networks::is_constant(net.tables[node])) continue;
    const int c = component_of.at(net.names[node]);
    for (int r : net.regulators[node]) {
      const int p = component_of.at(net.names[r]);
      if (p != c) parents[c].insert(p);
    }
  }
  return parents;
}

// A random order of the components with parents first.
std::vector<int> random_order(const std::vector<std::set<int>>& parents, std::mt19937& rng) {
  std::vector<int> order;
  std::vector<bool> placed(parents.size(), false);
  while (order.size() < parents.size()) {
    std::vector<int> ready;
    for (size_t c = 0; c < parents.size(); ++c)
      if (!placed[c] && std::all_of(parents[c].begin(), parents[c].end(), [&](int p) { return placed[p]; }))
        ready.push_back(static_cast<int>(c));
    const int c = ready[rng() % ready.size()];
    placed[c] = true;
    order.push_back(c);
  }
  return order;
}

// A merge file grouping consecutive runs of a random parents-first order.
std::string random_grouping(const std::vector<std::set<int>>& parents, std::mt19937& rng) {
  std::string text;
  std::string line;
  for (int c : random_order(parents, rng)) {
    line += (line.empty() ? "[" : ", ") + std::to_string(c);
    if (rng() % 2) {
      text += line + "]\n";
      line.clear();
    }
  }
  if (!line.empty()) text += line + "]\n";
  return text;
}

std::string order_words(const std::vector<int>& order) {
  std::string words;
  for (int c : order) words += (words.empty() ? "" : ",") + std::to_string(c);
  return words;
}

}  // namespace

class ModularNetworks : public testing::TestWithParam<module_shape> {};

// Every generated network: the global detector agrees with an exhaustive search, and the
// block-wise detector, plain, over a random valid grouping and in a random valid order of
// the components, prints the same attractors in the same order.
TEST_P(ModularNetworks, BlockDetectionMatchesTheGlobalDetectorAndExhaustiveSearch) {
  std::mt19937 rng(2024 + static_cast<int>(GetParam()));
  scratch_dir folder;
  for (int round = 0; round < 4; ++round) {
    const boolean_network net = test_networks::modular_network(GetParam(), 9, rng);
    const std::string text = test_networks::to_bnet_with_constants(net);
    const std::string model = folder.write("net.bnet", text);
    const auto global = run_talven({"-compositional", "0", model});
    const auto blocks = run_talven({"-v", "1", "-compositional", "2", model});
    ASSERT_EQ(global.status, 0);
    ASSERT_EQ(blocks.status, 0);
    const auto attractors = printed_attractors(global.out, net.size());
    EXPECT_EQ(sorted(attractors), in_name_order(net, test_networks::exhaustive_attractors(net))) << text;
    EXPECT_EQ(printed_attractors(blocks.out, net.size()), attractors) << text;

    const auto parents = component_parents(net, test_runs::printed_sccs(blocks.out));
    const std::string groups = folder.write("groups.txt", random_grouping(parents, rng));
    const auto merged = run_talven({"-compositional", "2", "-merge", groups, model});
    EXPECT_EQ(merged.status, 0);
    EXPECT_EQ(printed_attractors(merged.out, net.size()), attractors) << text << folder.read("groups.txt");

    const auto reordered =
        run_talven({"-compositional", "2", "-newtoporder", order_words(random_order(parents, rng)), model});
    EXPECT_EQ(reordered.status, 0);
    EXPECT_EQ(printed_attractors(reordered.out, net.size()), attractors) << text;
  }
}

INSTANTIATE_TEST_SUITE_P(Shapes, ModularNetworks, testing::ValuesIn(test_networks::all_shapes),
                         test_networks::shape_name);

// The nodes read, ascending, each once.
static std::vector<int> distinct(std::vector<int> nodes) {
  std::sort(nodes.begin(), nodes.end());
  nodes.erase(std::unique(nodes.begin(), nodes.end()), nodes.end());
  return nodes;
}

// Tables for every node of `net`: the first `free_inputs` nodes (each reading itself alone) keep
// their values, the others get random tables.
static void add_random_tables(boolean_network& net, int free_inputs, std::mt19937& rng) {
  for (size_t i = 0; i < net.regulators.size(); ++i) {
    std::vector<bool> table(size_t{1} << net.regulators[i].size());
    for (size_t row = 0; row < table.size(); ++row)
      table[row] = static_cast<int>(i) < free_inputs ? row == 1 : rng() % 2 == 1;
    net.tables.push_back(table);
  }
}

// A ring of `ring` nodes driven by a free input `n0` through `n1`: every ring node reads the one
// before it and one more ring node, `n2` also reads `n1`, all through random tables. The ring is
// one block of more than 16 state bits, whose searches start where a walk ends.
static boolean_network driven_ring(int ring, std::mt19937& rng) {
  boolean_network net;
  const int n = ring + 2;
  for (int i = 0; i < n; ++i) net.names.push_back("n" + std::to_string(i));
  net.regulators = {{0}, {0, 1}};
  for (int i = 2; i < n; ++i) {
    std::vector<int> inputs{i == 2 ? n - 1 : i - 1, 2 + static_cast<int>(rng() % ring)};
    if (i == 2) inputs.push_back(1);
    net.regulators.push_back(distinct(inputs));
  }
  add_random_tables(net, 1, rng);
  return net;
}

// Runs `net` in each of the modes: the attractors printed are those of an exhaustive search.
static void expect_exhaustive_attractors(const boolean_network& net, const std::vector<const char*>& modes,
                                         scratch_dir& folder) {
  const std::string text = test_networks::to_bnet(net);
  const std::string model = folder.write("ring.bnet", text);
  const auto expected = in_name_order(net, test_networks::exhaustive_attractors(net));
  for (const char* mode : modes) {
    const auto run = run_talven({"-compositional", mode, model});
    ASSERT_EQ(run.status, 0) << text;
    EXPECT_EQ(sorted(printed_attractors(run.out, net.size())), expected) << "mode " << mode << "\n" << text;
  }
}

TEST(DecompositionDetection, LargeBlocksSearchedFromWalksMatchExhaustiveSearch) {
  std::mt19937 rng(77);
  scratch_dir folder;
  for (int round = 0; round < 3; ++round) expect_exhaustive_attractors(driven_ring(16, rng), {"2"}, folder);
}

// A ring of `ring` nodes under three free inputs `n0` to `n2`: every ring node reads the one
// before it, one more ring node and, among the first `reading` ring nodes, one input, through
// random tables. No move changes an input, so the inputs' values cut the states into eight
// pieces that no move joins, and the searches over more than 16 bits run one per piece between
// two prunes.
static boolean_network ring_under_inputs(int ring, int reading, std::mt19937& rng) {
  boolean_network net;
  const int inputs = 3, n = ring + inputs;
  for (int i = 0; i < n; ++i) net.names.push_back("n" + std::to_string(i));
  for (int i = 0; i < inputs; ++i) net.regulators.push_back({i});
  for (int i = inputs; i < n; ++i) {
    std::vector<int> read{i == inputs ? n - 1 : i - 1, inputs + static_cast<int>(rng() % ring)};
    if (i - inputs < reading) read.push_back(i % inputs);
    net.regulators.push_back(distinct(read));
  }
  add_random_tables(net, inputs, rng);
  return net;
}

TEST(DecompositionDetection, RegionsCutByFreeInputsMatchExhaustiveSearchInBothModes) {
  std::mt19937 rng(31);
  scratch_dir folder;
  for (int round = 0; round < 2; ++round)
    expect_exhaustive_attractors(ring_under_inputs(15, 15, rng), {"0", "2"}, folder);
}

// The same rings, where few ring nodes or none read an input: many pieces then hold the same
// bottom components, which are carried from one piece into the others instead of searched.
TEST(DecompositionDetection, PiecesHoldingTheSameComponentsMatchExhaustiveSearchInBothModes) {
  std::mt19937 rng(40);
  scratch_dir folder;
  for (int reading : {0, 1, 2})
    expect_exhaustive_attractors(ring_under_inputs(15, reading, rng), {"0", "2"}, folder);
}

// Multi-bit variables: a counter n driven by its flag b, and m counting while n is high. The
// block of m is driven by the lines of n, which change three bits at once. Both ways of running
// by blocks (from the network's functions, and from the encoder's lines at verbosity 4) print
// what the global detector prints.
TEST(DecompositionDetection, CountersByBlocksMatchTheGlobalDetector) {
  const std::string model_text =
      tovl_text::agent("M", "    n: 0 .. 5;\n    m: 0 .. 3;\n    b: boolean;\n",
                       "    n=n+1 if n<5 and b=true;\n    n=n-1 if n>0 and b=false;\n"
                       "    b=true if n<2;\n    b=false if n>3;\n"
                       "    m=m+1 if m<3 and n>2;\n    m=0 if m=3 and n<3;\n    m=m-1 if m>0 and n=0;\n") +
      tovl_text::initial_states("M.b=true or M.b=false");
  scratch_dir folder;
  const std::string model = folder.write("counters.tovl", model_text);
  const auto global = run_talven({"-compositional", "0", model});
  ASSERT_EQ(global.status, 0);
  const auto attractors = test_runs::printed_attractor_texts(global.out);
  EXPECT_EQ(attractors.size(), 1u);
  for (const char* verbosity : {"0", "4"}) {
    const auto blocks = run_talven({"-v", verbosity, "-compositional", "2", model});
    ASSERT_EQ(blocks.status, 0) << verbosity;
    EXPECT_EQ(test_runs::printed_attractor_texts(blocks.out), attractors) << verbosity;
  }
}

// Published models with several blocks: the same attractors, in the same order, as the
// global detector, and as many as the collection's index gives.
TEST(DecompositionDetection, PublishedModelsMatchTheGlobalDetector) {
  const std::vector<std::pair<std::string, size_t>> models = {
      {"pyboolnet/arellano_rootstem.bnet", 4},
      {"pyboolnet/davidich_yeast.bnet", 12},
      {"pyboolnet/krumsiek_myeloid.bnet", 6},
      {"pyboolnet/tournier_apoptosis.bnet", 3},
      {"pyboolnet/n12c5.bnet", 5},
      {"bbm-inputs-true/bbm-208.bnet", 5},
      {"bbm-inputs-true/bbm-133.bnet", 4},
      {"pyboolnet/randomnet_n7k3.bnet", 10},
  };
  scratch_dir folder;
  for (const auto& entry : models) {
    std::ifstream in(test_paths::models_dir() + "/" + entry.first);
    std::stringstream text;
    text << in.rdbuf();
    const std::string model = folder.write("model.bnet", text.str());
    const auto global = run_talven({"-compositional", "0", model});
    const auto blocks = run_talven({"-compositional", "2", model});
    ASSERT_EQ(blocks.status, 0) << entry.first;
    const auto attractors = test_runs::printed_attractor_texts(global.out);
    EXPECT_EQ(attractors.size(), entry.second) << entry.first;
    EXPECT_EQ(test_runs::printed_attractor_texts(blocks.out), attractors) << entry.first;
  }
}

// TOVL models whose blocks the guards alone do not show: a value read from another variable
// (x = y if z, also for integers and enumerations) makes that variable a regulator, and the
// Environment's variables, which no line changes, keep their values in every attractor.
TEST(DecompositionDetection, ValuesReadAndEnvironmentVariablesKeepTheGlobalAttractors) {
  const std::string copy_model =
      tovl_text::agent("M", "    x: boolean;\n    y: boolean;\n    z: boolean;\n", "    x=y if z=true;\n");
  const std::string environment =
      std::string("Agent Environment\n  Obsvars:\n    e: boolean;\n  end Obsvars\n") + tovl_text::no_actions +
      "  Evolution:\n  end Evolution\nend Agent\n";
  const std::string copy_loop = tovl_text::agent("M", "    a: boolean;\n    b: boolean;\n",
                                                 "    a=true if b=true;\n    a=false if b=false;\n"
                                                 "    b=true if a=true;\n    b=false if a=false;\n");
  const std::string counters = tovl_text::agent(
      "M", "    n: 0 .. 3;\n    m: 0 .. 3;\n    b: boolean;\n    k: {red, green};\n    j: {red, green};\n",
      "    n=m if b=true;\n    m=n+1 if n<3 and b=false;\n    k=j if b=true;\n"
      "    j=green if k=red;\n");
  const struct {
    const char* name;
    std::string model;
    const char* initial;
    size_t attractors;
  } cases[] = {
      {"copy", copy_model, "M.x=false or M.x=true", 6},
      {"copy from a fixed point", copy_model, "M.x=false and M.y=false and M.z=true", 1},
      {"integers and enumerations", counters, "M.b=true or M.b=false", 25},
      {"environment", environment + copy_loop, "M.a=true or M.a=false", 4},
      {"environment fixed", environment + copy_loop, "Environment.e=true", 2},
  };
  scratch_dir folder;
  for (const auto& c : cases) {
    const std::string model = folder.write("model.tovl", c.model + tovl_text::initial_states(c.initial));
    const auto global = run_talven({"-printloops", "-compositional", "0", model});
    const auto blocks = run_talven({"-printloops", "-compositional", "2", model});
    ASSERT_EQ(blocks.status, 0) << c.name;
    const auto attractors = test_runs::printed_state_texts(global.out);
    EXPECT_EQ(attractors.size(), c.attractors) << c.name;
    EXPECT_EQ(test_runs::printed_state_texts(blocks.out), attractors) << c.name;
  }
}

// A line that assigns two variables moves them together: they share a block, so that the
// block-wise basins see the whole move, as the global ones do.
TEST(DecompositionDetection, VariablesAssignedTogetherKeepTheGlobalBasins) {
  const std::string model_text =
      tovl_text::agent("M", "    v0: boolean;\n    v1: boolean;\n    v2: boolean;\n    v3: boolean;\n",
                       "    v0=v1 and v1=v1 if v2=false;\n    v1=v3 if v2=true;\n") +
      tovl_text::initial_states("M.v3=false or M.v3=true");
  scratch_dir folder;
  const std::string model = folder.write("together.tovl", model_text);
  const auto global = printed_basin_sizes(run_talven({"-basin", "-compositional", "0", model}).out);
  EXPECT_EQ(global, std::vector<std::string>(8, "2"));
  EXPECT_EQ(printed_basin_sizes(run_talven({"-basin", "-compositional", "2", model}).out), global);
}

// Random TOVL models of Boolean, integer and enumeration variables whose lines copy values from
// other variables, with and without an Environment: the global, block-wise and merged-block
// detectors print the attractors an exhaustive search finds, the block-wise ones in the global
// order; with an Environment, the block-wise basins are the global ones.
TEST(DecompositionDetection, RandomTovlModelsMatchExhaustiveSearch) {
  std::mt19937 rng(2028);
  scratch_dir folder;
  for (int round = 0; round < 40; ++round) {
    const test_models::random_model net = test_models::random_tovl_model(round % 2 == 1, rng);
    const std::string text = net.text();
    const std::string model = folder.write("model.tovl", text);
    const auto global = run_talven({"-printloops", "-compositional", "0", model});
    ASSERT_EQ(global.status, 0) << text;
    const auto attractors = test_runs::printed_state_texts(global.out);
    auto sorted_attractors = attractors;
    std::sort(sorted_attractors.begin(), sorted_attractors.end());
    EXPECT_EQ(sorted_attractors, test_models::exhaustive_model_attractors(net)) << text;
    const auto blocks = run_talven({"-v", "1", "-printloops", "-compositional", "2", model});
    ASSERT_EQ(blocks.status, 0) << text;
    EXPECT_EQ(test_runs::printed_state_texts(blocks.out), attractors) << text;
    // Consecutive runs of the descending order of the components, parents first.
    std::string groups, line;
    for (int c = static_cast<int>(test_runs::printed_sccs(blocks.out).size()) - 1; c >= 0; --c) {
      line += (line.empty() ? "[" : ", ") + std::to_string(c);
      if (c == 0 || rng() % 2) {
        groups += line + "]\n";
        line.clear();
      }
    }
    const auto merged = run_talven(
        {"-printloops", "-compositional", "2", "-merge", folder.write("groups.txt", groups), model});
    ASSERT_EQ(merged.status, 0) << text << groups;
    EXPECT_EQ(test_runs::printed_state_texts(merged.out), attractors) << text << groups;
    if (round % 2 == 0) continue;
    // With an Environment, the block-wise basins agree with the global ones.
    const auto global_basins = printed_basin_sizes(run_talven({"-basin", "-compositional", "0", model}).out);
    EXPECT_EQ(global_basins.size(), attractors.size()) << text;
    EXPECT_EQ(printed_basin_sizes(run_talven({"-basin", "-compositional", "2", model}).out), global_basins)
        << text;
  }
}
