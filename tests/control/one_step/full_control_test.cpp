// Full control over sub-blocks on small networks read, decomposed and encoded in-process: the
// control sets it prints are exactly the smallest node sets that, exhaustively checked, move
// every source state into its target; its helpers' orders, its texts and its refusals.
#include "control/one_step/full_control.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bitset>
#include <random>
#include <regex>
#include <sstream>

#include "control/one_step/control_set_influence.h"
#include "control/prescribed/full_entries.h"
#include "support/decomposition_fixture.h"
#include "support/held_search.h"
#include "support/model_test_support.h"
#include "support/modular_network.h"
#include "utilities/common/options.h"
#include "utilities/decomposition/decomposition_tables.h"
#include "utilities/model/domains.h"
#include "utilities/model/globals.h"
#include "utilities/model/node_groups.h"

using test_networks::boolean_network;
using test_networks::state_set;

namespace {

int node_of(const std::string& name) { return name[1] - 'a'; }

// The node masks of the control sets of every search in the output, search after search.
std::vector<std::vector<uint32_t>> read_searches(const std::string& out) {
  std::vector<std::vector<uint32_t>> searches;
  std::istringstream in(out);
  for (std::string line; std::getline(in, line);) {
    if (line.rfind("C_As - size ", 0) == 0) searches.emplace_back();
    if (line.empty() || line[0] != '#' || searches.empty()) continue;
    std::getline(in, line);
    uint32_t mask = 0;
    std::istringstream names(line);
    for (std::string name; std::getline(names, name, ',');) mask |= 1u << node_of(name);
    searches.back().push_back(mask);
  }
  return searches;
}

// One exhaustive demand: a source state and the target sets it must reach.
struct demand {
  uint32_t source;
  std::vector<const state_set*> targets;
};

// Whether perturbing only the nodes of `mask` moves every source into each of its targets.
bool controls(uint32_t mask, const std::vector<demand>& demands) {
  for (const demand& d : demands)
    for (const state_set* target : d.targets)
      if (std::none_of(target->begin(), target->end(),
                       [&](uint32_t x) { return ((x ^ d.source) & ~mask) == 0; }))
        return false;
  return true;
}

// Every node set of the smallest size that controls, ascending.
std::vector<uint32_t> smallest_controls(int n, const std::vector<demand>& demands) {
  for (int size = 0; size <= n; ++size) {
    std::vector<uint32_t> found;
    for (uint32_t mask = 0; mask < (1u << n); ++mask)
      if (static_cast<int>(std::bitset<32>(mask).count()) == size && controls(mask, demands))
        found.push_back(mask);
    if (!found.empty()) return found;
  }
  return {};
}

std::string masked_times(const std::string& out) {
  return std::regex_replace(
      out, std::regex("(time for control|total time cost for target control) = [0-9.e+-]+"), "$1 = T");
}

}  // namespace

class FullControl : public decomposition_fixture {
 protected:
  std::string run_full(std::vector<BDD> sources, std::vector<BDD> targets,
                       std::vector<std::vector<int>> lists) {
    return captured([&] { instant_full_control(&v, &manager(), sources, targets, lists); });
  }
  // A network of two nodes that keep their values: every state is a fixed point.
  void load_two_stills() {
    boolean_network stills;
    stills.names = {"a", "b"};
    stills.regulators = {{0}, {1}};
    stills.tables = {{false, true}, {false, true}};
    load_network(stills, control_by_blocks);
  }
  // Loads the network of the round, to be cut into sub-blocks of 1 to `sizes` nodes by round.
  boolean_network load_round(int round, int max_nodes, int sizes, std::mt19937& rng) {
    const boolean_network net = test_networks::mixed_network(round, max_nodes, rng);
    load_network(net, control_by_blocks);
    options["maxsize"] = 1 + round % sizes;
    return net;
  }
};

// Per attractor taken as target, the sets printed are exactly the smallest sets that move every
// state of every other attractor into the target's strong basin, whatever the sub-block size.
TEST_F(FullControl, TargetControlPrintsExactlyTheSmallestControlSets) {
  std::mt19937 rng(104);
  for (int round = 0; round < 24; ++round) {
    const boolean_network net = load_round(round, 6, 4, rng);
    const attractor_list found = detect();
    std::vector<state_set> attractors, basins;
    std::vector<BDD> targets;
    for (const BDD& attractor : found) {
      attractors.push_back(decode(attractor));
      basins.push_back(test_networks::exhaustive_strong_basin(net, attractors.back()));
      targets.push_back(encode(basins.back()));
    }
    const std::string out = captured([&] { instant_target_control(&v, &manager(), found, targets); });
    const std::vector<std::vector<uint32_t>> searches = read_searches(out);
    ASSERT_EQ(searches.size(), found.size()) << out;
    for (size_t i = 0; i < found.size(); ++i) {
      std::vector<demand> demands;
      for (size_t k = 0; k < found.size(); ++k)
        for (uint32_t s : attractors[k]) {
          demands.push_back({s, {}});
          if (k != i) demands.back().targets.push_back(&basins[i]);
        }
      std::vector<uint32_t> printed = searches[i];
      std::sort(printed.begin(), printed.end());
      EXPECT_EQ(printed, smallest_controls(net.size(), demands)) << to_bnet(net) << "target " << i + 1;
    }
  }
}

// Several targets per source, each source a single state of its own: the same exhaustive answer.
TEST_F(FullControl, SourcesWithSeveralTargetsMatchTheExhaustiveAnswer) {
  std::mt19937 rng(7104);
  for (int round = 0; round < 20; ++round) {
    const boolean_network net = load_round(round, 5, 3, rng);
    const uint32_t states = 1u << net.size();
    std::vector<state_set> target_states(3);
    for (state_set& target : target_states)
      for (uint32_t s = 0; s < states; ++s)
        if (rng() % 4 == 0 || (target.empty() && s == states - 1)) target.push_back(s);
    std::vector<BDD> sources, targets;
    std::vector<std::vector<int>> lists;
    std::vector<demand> demands;
    for (const state_set& target : target_states) targets.push_back(encode(target));
    for (int n = 0; n < 3; ++n) {
      const uint32_t source = rng() % states;
      sources.push_back(encode({source}));
      lists.push_back({});
      demands.push_back({source, {}});
      for (int j = 0; j < 3; ++j)
        if (rng() % 2) {
          lists.back().push_back(j);
          demands.back().targets.push_back(&target_states[j]);
        }
    }
    const std::vector<std::vector<uint32_t>> searches = read_searches(run_full(sources, targets, lists));
    ASSERT_EQ(searches.size(), 1u);
    std::vector<uint32_t> printed = searches[0];
    std::sort(printed.begin(), printed.end());
    EXPECT_EQ(printed, smallest_controls(net.size(), demands)) << to_bnet(net);
  }
}

TEST_F(FullControl, ReportTexts) {
  load_two_stills();
  const std::string solution = "************************************************\n#1\nna,nb,\n0,1,\n";
  const std::string closing = "************************************************\n\n";
  struct case_t {
    int maxsize, verbosity;
    std::vector<std::vector<int>> lists;
    std::string expected;
  };
  const std::string banner = "\n====== INSTANTANEOUS FULL CONTROL(DECOMP) ======\n\n";
  const std::vector<case_t> cases = {
      // one sub-block of both nodes: step 0 finds the set of size 2
      {10,
       0,
       {{0}},
       banner + "The maximum size of a block is: 10\n\ntime for control = T\n\nC_As - size 2 / 2\n" +
           solution + closing},
      // no demand: the empty set, with empty name and index lines
      {1,
       0,
       {{}},
       banner + "The maximum size of a block is: 1\n\ntime for control = T\n\nC_As - size 0 / 2\n" +
           "************************************************\n#1\n\n\n" + closing},
      {1,
       1,
       {{0}},
       banner +
           "The maximum size of a block is: 1\n\n========= Start full control =========\n"
           "Computing projections .. \nFilling matrices ..\nComputing initial C_A_js ..\n"
           "Initial size : 2\nStep : 0\n\ntime for control = T\n\nC_As - size 2 / 2\n" +
           solution + closing + "\n=========  End full control  =========\n\n"},
  };
  for (const case_t& c : cases) {
    options["maxsize"] = c.maxsize;
    options["verbosity"] = c.verbosity;
    EXPECT_EQ(masked_times(run_full({encode({0b00})}, {encode({0b11})}, c.lists)), c.expected);
  }
}

TEST_F(FullControl, TargetControlFramesEachSearch) {
  load_two_stills();
  const attractor_list found = detect();
  ASSERT_EQ(found.size(), 4u);
  const std::string out =
      masked_times(captured([&] { instant_target_control(&v, &manager(), found, found); }));
  EXPECT_EQ(
      out.rfind("\n====== INSTANTANEOUS TARGET CONTROL(DECOMP) ======\n\n"
                "------------------------------------------------\nThe target attractor: 1\n"
                "------------------------------------------------\n\n\n====== INSTANTANEOUS FULL CONTROL",
                0),
      0u)
      << out;
  EXPECT_NE(out.find("\n------------------------------------------------\nThe target attractor: 4\n"),
            std::string::npos);
  const std::string end = "*\n\ntotal time cost for target control = T\n\n";
  EXPECT_EQ(out.substr(out.size() - end.size()), end);
}

// The inputs the search cannot take end the run with a message and status 1.
TEST_F(FullControl, RefusesWhatItCannotSearch) {
  load_two_stills();
  const BDD none = manager().bddZero();
  const BDD s00 = encode({0b00}), s11 = encode({0b11});
  struct case_t {
    int maxsize;
    std::vector<BDD> sources, targets;
    std::vector<std::vector<int>> lists;
    const char* message;
  };
  const std::vector<case_t> cases = {
      {0, {s00}, {s11}, {{0}}, "Error: full control needs sub-blocks of at least 1 node \\(-maxsize 0\\)\\."},
      {10, {s00}, {none}, {{0}}, "Error: target 0 of full control is empty; no move reaches it\\."},
      {10, {s00}, {}, {{0}}, "Error: full control lists target 0 of 0 targets\\."},
      {10, {s00}, {s11}, {}, "Error: full control needs one target list per source state\\."},
      {10,
       {s00 | s11},
       {s11},
       {{0}},
       "ERROR in full_control : input attractor_states has to contain only single states\\."},
  };
  for (const case_t& c : cases) {
    options["maxsize"] = c.maxsize;
    std::vector<BDD> sources = c.sources, targets = c.targets;
    std::vector<std::vector<int>> lists = c.lists;
    EXPECT_STOPS(instant_full_control(&v, &manager(), sources, targets, lists), 1, c.message);
  }
  const attractor_list found = detect();
  EXPECT_STOPS(
      instant_target_control(&v, &manager(), found, {}), 1,
      "Error: target control needs one target set per attractor \\(4 attractors, 0 target sets\\)\\.");
}

// Subsets come leaving out earlier nodes first; combinations vary the first sub-block slowest,
// and only levels that exist are named; choices are the Cartesian product in list order.
TEST_F(FullControl, EnumerationOrders) {
  load_two_stills();
  std::vector<basictype*> nodes((*alltypesccs)[0]->begin(), (*alltypesccs)[0]->end());
  for (node_set* scc : *alltypesccs)
    for (basictype* node : *scc)
      if (std::find(nodes.begin(), nodes.end(), node) == nodes.end()) nodes.push_back(node);
  ASSERT_EQ(nodes.size(), 2u);
  std::sort(nodes.begin(), nodes.end(), node_order());
  basictype *a = nodes[0], *b = nodes[1];
  auto subsets = [&](unsigned size) {
    std::vector<node_set> out;
    record_subsets_of_size(size, nodes, &out, 0, {});
    return out;
  };
  EXPECT_EQ(subsets(0), std::vector<node_set>(1));
  EXPECT_EQ(subsets(1), (std::vector<node_set>{{b}, {a}}));
  EXPECT_EQ(subsets(2), (std::vector<node_set>{{a, b}}));
  EXPECT_TRUE(subsets(3).empty());

  std::vector<node_set> one{{a}}, two{{a}, {b}}, three{{}, {a}, {b}};
  std::vector<std::vector<std::vector<node_set>*>> levels{{&one, &two, &three}, {&one}, {&one, &two}};
  std::vector<std::vector<int>> combinations;
  compute_step_combinations(2, levels, &combinations, 0, {});
  EXPECT_EQ(combinations, (std::vector<std::vector<int>>{{1, 0, 1}, {2, 0, 0}}));
  combinations.clear();
  compute_step_combinations(0, levels, &combinations, 0, {});
  EXPECT_EQ(combinations, (std::vector<std::vector<int>>{{0, 0, 0}}));
  EXPECT_STOPS(compute_step_combinations(0, levels, &combinations, 3, {}), 1,
               "ERROR in compute_step_combinations");

  std::vector<std::vector<node_set>*> lists{&two, &three};
  std::vector<std::vector<node_set*>> choices;
  compute_C_A_js_unions(lists, 0, {}, &choices);
  ASSERT_EQ(choices.size(), 6u);
  EXPECT_EQ(choices[1], (std::vector<node_set*>{&two[0], &three[1]}));
  EXPECT_EQ(choices[3], (std::vector<node_set*>{&two[1], &three[0]}));
  EXPECT_STOPS(compute_C_A_js_unions(lists, 3, {}, &choices), 1, "ERROR : compute_C_A_js_unions");
}

// Targets are ordered by their projection counts by exchange, not by a stable sort; the target
// set's free nodes are its don't-care nodes.
TEST_F(FullControl, TargetOrderAndDontCareNodes) {
  load_two_stills();
  // On one sub-block of both nodes: target 0 has 2 projections, 1 has 2, 2 has 1.
  std::vector<BDD> sources{encode({0b00})},
      targets{encode({0b01, 0b10}), encode({0b00, 0b11}), encode({0b01})};
  std::vector<std::vector<int>> lists{{0, 1, 2}};
  std::vector<node_set> blocks{*(*alltypesccs)[0]};
  for (size_t k = 1; k < alltypesccs->size(); ++k)
    blocks[0].insert((*alltypesccs)[k]->begin(), (*alltypesccs)[k]->end());
  const full_control_data data(&v, &manager(), sources, targets, lists, blocks);
  EXPECT_EQ(data.target_order[0], (std::vector<int>{2, 1, 0}));
  std::vector<BDD> free_b{encode({0b01, 0b11})};  // na = 1, nb free
  std::vector<std::vector<int>> first{{0}};
  const full_control_data half(&v, &manager(), sources, free_b, first, blocks);
  ASSERT_EQ(half.dont_care_nodes[0].size(), 1u);
  EXPECT_EQ((*half.dont_care_nodes[0].begin())->get_name(), "nb");
  EXPECT_EQ(half.target_projections[0][0].size(), 1u);
}

// The distances of the influence report are the fewest control-set nodes that move the source
// into the target, exhaustively; every node used by a pair counts at least as often as needed.
TEST_F(FullControl, InfluenceDistancesMatchTheExhaustiveAnswer) {
  std::mt19937 rng(9104);
  for (int round = 0; round < 12; ++round) {
    const boolean_network net = test_networks::mixed_network(round, 5, rng);
    load_network(net, control_by_blocks);
    const uint32_t states = 1u << net.size();
    state_set target;
    for (uint32_t s = 0; s < states; ++s)
      if (rng() % 3 == 0) target.push_back(s);
    if (target.empty()) target.push_back(0);
    std::vector<BDD> sources, targets{encode(target)};
    std::vector<uint32_t> source_states;
    std::vector<std::vector<int>> lists;
    for (int n = 0; n < 3; ++n) {
      source_states.push_back(rng() % states);
      sources.push_back(encode({source_states.back()}));
      lists.push_back({0});
    }
    std::vector<node_set> blocks;
    random_sub_blocks(2, alltypesccs, &blocks);
    full_control_data data(&v, &manager(), sources, targets, lists, blocks);
    node_set control_set = data.all_nodes;  // every node: every demand is met
    const std::string out = captured([&] {
      display_cn_influence(control_set, data.control_matrices, lists, targets, sources, &v, data.care_vars,
                           data.all_nodes, data.dont_care_nodes, &manager());
    });
    std::istringstream in(out.substr(out.find("Attractor distances with this C_A :\n") + 36));
    for (int n = 0; n < 3; ++n) {
      int best = 64;
      for (uint32_t x : target) best = std::min(best, test_networks::hamming(x, source_states[n]));
      std::string line;
      std::getline(in, line);
      EXPECT_EQ(line, std::to_string(n) + "->0 : " + std::to_string(best)) << to_bnet(net);
    }
    std::istringstream lines(out);
    for (std::string line; std::getline(lines, line);) {
      int used, needed, pairs;
      const size_t at = line.find("), used ");
      if (at == std::string::npos) continue;
      ASSERT_EQ(std::sscanf(line.c_str() + at, "), used %d-%d / %d", &used, &needed, &pairs), 3);
      EXPECT_LE(needed, used);
      EXPECT_EQ(pairs, 3);
    }
  }
}

// Both nodes must change for target 0; for target 1, which leaves nb free, only na; target 2 is
// reached by changing either node, so each is used there but not needed.
TEST_F(FullControl, InfluenceReportText) {
  load_two_stills();
  std::vector<BDD> sources{encode({0b00})},
      targets{encode({0b11}), encode({0b01, 0b11}), encode({0b01, 0b10})};
  std::vector<std::vector<int>> lists{{0, 1, 2}};
  std::vector<node_set> blocks;
  random_sub_blocks(1, alltypesccs, &blocks);
  full_control_data data(&v, &manager(), sources, targets, lists, blocks);
  node_set control_set = data.all_nodes;
  EXPECT_EQ(captured([&] {
              display_cn_influence(control_set, data.control_matrices, lists, targets, sources, &v,
                                   data.care_vars, data.all_nodes, data.dont_care_nodes, &manager());
            }),
            "0 / 0\nna (0), used 3-2 / 3\nnb (1), used 2-1 / 3\nAttractor distances with this C_A :\n"
            "0->0 : 2\n0->1 : 1\n0->2 : 1\n");
}
