// One fixed perturbation (PU1, Gfi1, CEBPA on, GATA2 off): the states it fixes, its report,
// and the verdict on it as a control into a target's strong basin, against an exhaustive
// search of generated networks with those nodes held.
#include "control/one_step/perturbation_verification.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "control/prescribed/verification_entries.h"
#include "support/decomposition_fixture.h"
#include "support/held_search.h"
#include "utilities/common/options.h"

using test_networks::boolean_network;
using test_networks::held_nodes;
using test_networks::state_set;

namespace {

// Node names in name order, so node k is state bit k: the four perturbed nodes come first.
const std::vector<std::string> names{"CEBPA", "GATA2", "Gfi1", "PU1", "xa", "xb", "xc"};
// The perturbation: CEBPA, Gfi1 and PU1 held at 1, GATA2 at 0.
const held_nodes perturbation{0b1111, 0b1101};

boolean_network named(boolean_network net) {
  for (int i = 0; i < net.size(); ++i) net.names[i] = names[i];
  return net;
}

bool inside(const state_set& part, const state_set& whole) {
  return std::includes(whole.begin(), whole.end(), part.begin(), part.end());
}

}  // namespace

class PerturbationVerification : public decomposition_fixture {
 protected:
  std::string encoded(const std::vector<std::string>& on, const std::vector<std::string>& off, BDD* result) {
    testing::internal::CaptureStdout();
    *result = encode_perturbations_to_BDD(on, off, &manager(), &record);
    return testing::internal::GetCapturedStdout();
  }
  std::string verdict(const attractor_list& found, int target) {
    options["targetindex"] = target;
    testing::internal::CaptureStdout();
    verify_temporary_control(initial, &v, &pv, &manager(), found, transitions(relation), &record);
    return testing::internal::GetCapturedStdout();
  }
  // The states of the network in which the nodes of `mask` show `values`.
  state_set showing(uint32_t mask, uint32_t values) {
    state_set states;
    for (uint32_t s = 0; s < (1u << v.size()); ++s)
      if ((s & mask) == (values & mask)) states.push_back(s);
    return states;
  }
};

// Lists naming nodes on and off, names of no node, a node in both lists, and none at all.
TEST_F(PerturbationVerification, EncodedStatesShowTheListedValues) {
  load("CEBPA, GATA2\nGATA2, CEBPA\nGfi1, PU1\nPU1, !Gfi1\n", {"-compositional", "0"});
  struct listed {
    std::vector<std::string> on, off;
    bool empty;
    uint32_t mask, values;
  };
  const listed cases[] = {
      {{"PU1", "Gfi1", "CEBPA"}, {"GATA2"}, false, 0b1111, 0b1101},
      {{"GATA2"}, {}, false, 0b0010, 0b0010},
      {{}, {"PU1", "nothing"}, false, 0b1000, 0},
      {{"pu1", "x"}, {"y"}, false, 0, 0},
      {{}, {}, false, 0, 0},
      {{"Gfi1", "CEBPA"}, {"CEBPA"}, true, 0, 0},
  };
  for (const listed& c : cases) {
    BDD result;
    encoded(c.on, c.off, &result);
    EXPECT_EQ(decode(result), c.empty ? state_set{} : showing(c.mask, c.values))
        << ::testing::PrintToString(c.on) << ::testing::PrintToString(c.off);
  }
  const std::string header = "\n" + std::string(42, '*') +
                             "\nNodes pertured from zero to one: PU1  Gfi1  \n"
                             "Nodes pertured from one to zero: GATA2  \n";
  // The listings show every variable of the suite's manager: 12 state bits, current and next.
  const std::string rest(17, '-');
  const std::string states = "States after perturbations\n--0-1-1" + rest + "  1\n";
  BDD result;
  EXPECT_EQ(encoded({"PU1", "Gfi1"}, {"GATA2"}, &result), header + states);
  options["verbosity"] = 2;
  EXPECT_EQ(encoded({"PU1", "Gfi1"}, {"GATA2"}, &result),
            header + "zeroState\n--0----" + rest + "  1\noneState\n----1--" + rest +
                "  1\noneState\n----1-1" + rest + "  1\n" + states);
}

// Random networks of four to seven nodes, every attractor as the target: the verdict is
// instantaneous when every perturbed state lies in the target's strong basin B, and temporary
// when, with the four nodes held, every perturbed state lies in the strong basin of the
// perturbed part of B.
TEST_F(PerturbationVerification, VerdictMatchesExhaustiveHeldBasins) {
  std::mt19937 rng(1111);
  int instantaneous = 0, temporary = 0, neither = 0;
  for (int round = 0; round < 60; ++round) {
    const boolean_network net = named(test_networks::random_network(4 + round % 4, 3, rng));
    unload();
    load(test_networks::to_bnet(net), control_by_blocks);
    const attractor_list found = detect();
    const state_set perturbed = showing(perturbation.mask, perturbation.values);
    for (int t = 0; t < static_cast<int>(found.size()); ++t) {
      const state_set basin = test_networks::exhaustive_strong_basin(net, decode(found[t]));
      state_set kept;
      for (uint32_t s : basin)
        if (perturbation.admits(s)) kept.push_back(s);
      const bool at_once = inside(perturbed, basin);
      const bool held = at_once || (!kept.empty() && inside(perturbed, test_networks::exhaustive_strong_basin(
                                                                           net, kept, perturbation)));
      const std::string report = verdict(found, t);
      const std::string context =
          test_networks::to_bnet(net) + "target " + std::to_string(t + 1) + "\n" + report;
      EXPECT_EQ(report.find("The control is an instantaneous control.\n") != std::string::npos, at_once)
          << context;
      const std::string last =
          std::string("The control is a temporary control: ") + (held ? "true" : "false") + "\n\n";
      EXPECT_EQ(report.substr(report.size() - std::min(report.size(), last.size())), last) << context;
      (at_once ? instantaneous : held ? temporary : neither)++;
    }
  }
  EXPECT_GT(instantaneous, 5);
  EXPECT_GT(temporary, 5);
  EXPECT_GT(neither, 5);
}

// CEBPA and Gfi1 follow PU1, GATA2 its negation, xa turns on with PU1, and PU1 stays on only
// while xa is on (then only with xa, in the second model). The attractors are 00010 (GATA2 on),
// 01010 (also xa) and 11101 (all but GATA2), xa last.
TEST_F(PerturbationVerification, ReportTexts) {
  const std::string network = "CEBPA, PU1\nGATA2, !PU1\nGfi1, PU1\n";
  const std::string stars = "\n" + std::string(42, '*') + "\n";
  const std::string rest(16, '-');  // the last state bits of the suite's manager
  const std::string header = stars +
                             "Nodes pertured from zero to one: PU1  Gfi1  CEBPA  \n"
                             "Nodes pertured from one to zero: GATA2  \n"
                             "States after perturbations\n1-0-1-1-" +
                             rest + "  1\n";
  const std::string valid = stars + "The control is a temporary control: true\n\n";
  load(network + "PU1, PU1 & xa\nxa, xa | PU1\n", control_by_blocks);
  attractor_list found = detect();
  ASSERT_EQ(found.size(), 3u);
  ASSERT_EQ(decode(found[2]), state_set{0b11101});
  // Without xa the perturbed state may lose PU1; holding it, xa turns on.
  options["verbosity"] = 1;
  EXPECT_EQ(verdict(found, 2), header + "the strong basin of the target is:\n------1-1-------" +
                                   rest.substr(8) +
                                   "  1\n"
                                   "pertBDD - strong basin\n1-0-1-1-0" +
                                   rest.substr(1) +
                                   "  1\n"
                                   "strong basin remain 1\n1-0-1-1-1" +
                                   rest.substr(1) +
                                   "  1\n"
                                   "new basin 2\n1-0-1-1-" +
                                   rest +
                                   "  1\n"
                                   "pertBDD - new strong basin\n" +
                                   valid);
  options["verbosity"] = 0;
  EXPECT_EQ(verdict(found, 2), header + valid);
  EXPECT_EQ(verdict(found, 0), header + stars + "The control is a temporary control: false\n\n");
  unload();

  load(network + "PU1, PU1\nxa, xa | PU1\n", control_by_blocks);
  found = detect();
  ASSERT_EQ(decode(found[2]), state_set{0b11101});
  EXPECT_EQ(verdict(found, 2), header + "The control is an instantaneous control.\n" + valid);
  // A target beyond the attractors ends the run before anything is printed.
  EXPECT_EXIT(verdict(found, 3), testing::ExitedWithCode(1), "");
}
