// The temporary target controls by SCC classes and by node classes: their reports on small
// networks byte for byte, their refusals, and on random networks every reported control
// checked by an exhaustive held-basin search, the search of one cube against an enumeration
// of every subset of its nodes.
#include <gtest/gtest.h>

#include <random>
#include <regex>

#include "control/common/candidate_search.h"
#include "control/prescribed/target_entries.h"
#include "control/target/node_classes.h"
#include "control/basins/attractor_basins.h"
#include "control/target/target_control_search.h"
#include "support/decomposition_fixture.h"
#include "support/held_search.h"
#include "support/model_test_support.h"
#include "support/modular_network.h"
#include "support/private_dynamics.h"
#include "utilities/common/options.h"
#include "utilities/model/domains.h"

using test_networks::boolean_network;
using test_networks::held_nodes;
using test_networks::state_set;

namespace {

// a = !b, b = !a: the fixed points a=0 b=1 (attractor 1) and a=1 b=0 (attractor 2).
const char* const toggle = "a, !b\nb, !a\n";

const std::string banner = "\n=================== TEMPORARY TARGET COTNROL (DECOMP) ===================\n";
const std::string stars(60, '*');

std::string header(int target) {
  return "\n" + stars + "\nTARGET ATTRACTOR #" + std::to_string(target) + "\n" + stars + "\n";
}

// The report with every time written as T.
std::string untimed(const std::string& report) {
  return std::regex_replace(report, std::regex("= [-0-9.e+]+ seconds"), "= T seconds");
}

const std::string total_time = "\nTime for temporary target control = T seconds\n\n";

std::string minterms(const BDD& set) {
  return captured([&] { set.PrintMinterm(); });
}

// The nodes a set fixes, with their values.
held_nodes fixed_values(const state_set& states, int nodes) {
  held_nodes fixed{(1u << nodes) - 1, states.front()};
  for (uint32_t s : states) fixed.mask &= ~(s ^ states.front());
  return fixed;
}

uint32_t mask_of(const node_set& nodes) {
  uint32_t mask = 0;
  for (basictype* node : nodes) mask |= 1u << node->get_index_begin();
  return mask;
}

}  // namespace

class TemporaryTargetControl : public decomposition_fixture {
 protected:
  using entry = void (*)(BDD, attractor_list, std::vector<BDD>*, std::vector<BDD>*, std::vector<BDD>*, Cudd*,
                         const transitions&);

  // The report of an entry with `initial_states`, times written as T.
  std::string report(entry run, const attractor_list& attractors, const BDD& initial_states) {
    return untimed(captured(
        [&] { run(initial_states, attractors, &v, &pv, &protocols, &manager(), transitions(relation)); }));
  }
  std::string report(entry run, const attractor_list& attractors) { return report(run, attractors, initial); }
};

// On the toggle switch with target 1 both methods find a=0; the SCC-class search then stops at
// the cube a=1 b=1, which fails as a whole, while the node-class search finds b=1 in it.
TEST_F(TemporaryTargetControl, ToggleSwitchReports) {
  load(toggle, control_by_blocks);
  const attractor_list attractors = detect();
  ASSERT_EQ(attractors.size(), 2u);
  EXPECT_EQ(report(temp_target_control, attractors),
            banner + header(1) + "Number of cubes: 2\ncube 1\n" + minterms(!v[0]) + "cube 2\n" +
                minterms(v[0] & v[1]) + "\nControl set 1: a=0 \n" + total_time);
  EXPECT_EQ(report(temporary_target_control, attractors),
            banner + header(1) + "\nControl set 1: a=0 \nControl set 2: b=1 \n" + total_time);
  options["targetindex"] = 1;
  EXPECT_EQ(report(temporary_target_control, attractors),
            banner + header(2) + "\nControl set 1: a=1 \nControl set 2: b=0 \n" + total_time);
}

// Under the debug switch the SCC-class search lists the candidates of each cube it accepts and
// every subset it tries: the empty one fails, the full one is the cube itself.
TEST_F(TemporaryTargetControl, DebugTraceOfTheSubsets) {
  load(toggle, control_by_blocks);
  const attractor_list attractors = detect();
  control_debug = true;
  std::istringstream lines(report(temp_target_control, attractors));
  std::string traced, line;
  const std::regex subset_lines(
      "(Processing cube|variable|Indices|start varifying|It is a|This control| Increase).*");
  while (std::getline(lines, line))
    if (std::regex_match(line, subset_lines)) traced += line + "\n";
  EXPECT_EQ(traced,
            "Processing cube 1 - 1 support variables\n"
            "variables in non-single-node SCCs: \n"
            "variable a - SCC 0\n"
            "Indices of non-single-node SCCs: 0 \n"
            "start varifying subset: \n"
            " Increase the size of control sets by 1....\n"
            "start varifying subset: a \n"
            "It is a temporary control\n");
}

// a = a, b = !b, c = a, the initial states fixing a=1: a is a fixed input node, never named
// among the drivers, and b a non-fixed one. Towards attractor 2 (a=1 c=1) the SCC-class search
// keeps the cube a=1, whose only driver is the fixed input; the node-class search starts at
// the empty subset, whose control fixes no non-fixed input node: both print an empty set.
TEST_F(TemporaryTargetControl, EmptyControlSets) {
  load("a, a\nb, !b\nc, a\n", control_by_blocks);
  const attractor_list attractors = detect();
  ASSERT_EQ(attractors.size(), 2u);
  options["targetindex"] = 1;
  EXPECT_EQ(report(temp_target_control, attractors, v[0]),
            banner + header(2) + "Number of cubes: 1\ncube 1\n" + minterms(v[0]) + "\nControl set 1: \n" +
                total_time);
  EXPECT_EQ(report(temporary_target_control, attractors, v[0]),
            banner + header(2) + "\nControl set 1: \n" + total_time);
}

// With "allpairs" 1 every attractor is a target in turn, each with its time, and "targetindex"
// keeps its value; with any value but 0 and 1 no target runs.
TEST_F(TemporaryTargetControl, AllTargetsInTurn) {
  load(toggle, control_by_blocks);
  const attractor_list attractors = detect();
  const std::string each_time = "\nExecution time = T seconds\n";
  for (entry run : {temp_target_control, temporary_target_control}) {
    options["allpairs"] = 1;
    options["targetindex"] = 5;
    const std::string all = report(run, attractors);
    EXPECT_EQ(options["targetindex"], 5);
    const size_t first = all.find(header(1)), second = all.find(header(2));
    ASSERT_NE(first, std::string::npos) << all;
    ASSERT_NE(second, std::string::npos) << all;
    EXPECT_NE(all.substr(first, second - first).find(each_time), std::string::npos) << all;
    EXPECT_EQ(all.substr(all.size() - each_time.size() - total_time.size()), each_time + total_time);
    options["allpairs"] = 2;
    EXPECT_EQ(report(run, attractors), banner + total_time);
  }
}

// With one attractor the node-class search ends the run at once, with status 0; the SCC-class
// search runs it as a target.
TEST_F(TemporaryTargetControl, OneAttractor) {
  load("a, !a\n", control_by_blocks);
  const attractor_list attractors = detect();
  ASSERT_EQ(attractors.size(), 1u);
  EXPECT_STOPS(
      temporary_target_control(initial, attractors, &v, &pv, &protocols, &manager(), transitions(relation)),
      0, "^\n=+ TEMPORARY TARGET COTNROL \\(DECOMP\\) =+\nThere is only one attractor\\. \n$");
  EXPECT_NE(report(temp_target_control, attractors).find(header(1)), std::string::npos);
}

// Without the block tables of a control run, with the state bits laid out otherwise, or with a
// target that is no attractor, both entries end the run with a message and status 1.
TEST_F(TemporaryTargetControl, RefusedSettings) {
  for (entry run : {temp_target_control, temporary_target_control}) {
    load(toggle, {"-compositional", "2"});
    const attractor_list attractors = detect();
    EXPECT_STOPS(
        run(initial, attractors, &v, &pv, &protocols, &manager(), transitions(relation)), 1,
        "Error: temporary target control needs the block tables of -compositional 2 without -merge\\.");
    unload();
    load(toggle, control_by_blocks);
    std::vector<BDD> swapped{v[1], v[0]};
    EXPECT_STOPS(run(initial, attractors, &swapped, &pv, &protocols, &manager(), transitions(relation)), 1,
                 "Error: temporary target control needs a Boolean network of one state bit per node\\.");
    options["targetindex"] = 2;
    EXPECT_STOPS(run(initial, attractors, &v, &pv, &protocols, &manager(), transitions(relation)), 1,
                 "Please check the indices of source and target attractors\\.");
    unload();
  }
}

// For every attractor of random networks as the target, each control either search reports is
// a temporary control by the exhaustive held-basin search, is reported once, and names as
// drivers the nodes it fixes (the SCC-class search leaving out the fixed input nodes). The
// node-class search of the first cube alone finds exactly the valid controls of the smallest
// subset size, over every subset of the cube's non-input nodes.
TEST_F(TemporaryTargetControl, ControlsAreValidByExhaustiveSearch) {
  std::mt19937 rng(31);
  int controls = 0, first_cubes_with_controls = 0, larger_controls = 0;
  for (int round = 0; round < 60; ++round) {
    const boolean_network net = test_networks::mixed_network(round, 8, rng);
    load_network(net, control_by_blocks);
    ASSERT_TRUE(initial.IsOne());
    const int n = net.size();
    const attractor_list attractors = detect();
    scc_classes sccs;
    input_classes inputs;
    node_name_map nodes;
    split_sccs_inputs(&sccs, &inputs, &nodes, initial);
    node_set free, trivial, non_inputs;
    classify_nodes(initial, &free, &trivial, &non_inputs, &nodes);
    for (size_t t = 0; t < attractors.size(); ++t) {
      SCOPED_TRACE(to_bnet(net) + "target " + std::to_string(t + 1));
      options["targetindex"] = static_cast<int>(t);
      const state_set basin = test_networks::exhaustive_strong_basin(net, decode(attractors[t]));
      std::vector<control_alternative> by_sccs, by_nodes;
      captured([&] {
        by_sccs = temp_target_control_onepair(attractors[t], initial, &v, &pv, &protocols, &manager(),
                                              transitions(relation), sccs, inputs, nodes);
        by_nodes = temporary_target_control_onepair(attractors[t], initial, &v, &pv, &protocols, &manager(),
                                                    transitions(relation), free, non_inputs);
      });
      for (const auto* found : {&by_sccs, &by_nodes}) {
        std::set<DdNode*> seen;
        for (const auto& [control, drivers] : *found) {
          const held_nodes held = fixed_values(decode(control), n);
          EXPECT_TRUE(test_networks::exhaustive_temporary_control(net, basin, held))
              << "held " << held.mask << " at " << held.values;
          EXPECT_TRUE(seen.insert(control.getNode()).second) << "reported twice";
          EXPECT_EQ(mask_of(drivers), held.mask);  // no fixed input nodes: the initial states are all
          ++controls;
          larger_controls += drivers.size() > 1;
        }
      }

      const BDD region =
          control_region(private_dynamics(&manager(), v, pv, transitions(relation)), attractors[t], initial);
      const BDD cube = compute_cubes(region, &manager()).front();
      std::vector<BDD> tried;
      std::set<std::pair<uint32_t, uint32_t>> found, expected;
      for (const auto& [control, drivers] :
           compute_temporary_target_control(cube, encode(basin), initial, &v, &pv, &manager(),
                                            transitions(relation), free, non_inputs, &tried)) {
        const held_nodes held = fixed_values(decode(control), n);
        found.insert({held.mask, held.values & held.mask});
      }
      const held_nodes fixed = fixed_values(decode(cube), n);
      const uint32_t candidates = fixed.mask & mask_of(non_inputs);
      const uint32_t kept = fixed.mask & mask_of(free);
      const int last = std::min(__builtin_popcount(candidates), n - __builtin_popcount(kept));
      for (int size = free.empty() ? 1 : 0; expected.empty() && size <= last; ++size)
        for (uint32_t subset = 0; subset < (1u << n); ++subset) {
          if ((subset & ~candidates) != 0 || __builtin_popcount(subset) != size) continue;
          const held_nodes held{subset | kept, fixed.values & (subset | kept)};
          if (test_networks::exhaustive_temporary_control(net, basin, held))
            expected.insert({held.mask, held.values});
        }
      EXPECT_EQ(found, expected);
      EXPECT_GE(tried.size(), found.size());
      first_cubes_with_controls += !expected.empty();
    }
  }
  EXPECT_GT(controls, 100);
  EXPECT_GT(larger_controls, 20);
  EXPECT_GT(first_cubes_with_controls, 40);
}
