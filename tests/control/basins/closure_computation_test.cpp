// The closure analysis: weak and strong basins and the layers between them, against an
// exhaustive search of the asynchronous state graph, and the text of its report.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>
#include <regex>
#include <set>

#include "control/basins/closure_computation.h"
#include "control/prescribed/closure_entries.h"
#include "support/decomposition_fixture.h"
#include "support/random_network.h"

using test_networks::boolean_network;
using test_networks::state_set;

namespace {

using states = std::set<uint32_t>;

// The states of `within` from which a state of `goal` is reached through states of `within`,
// `goal` included.
states reaching(const boolean_network& net, const states& goal, const states& within) {
  states found = goal;
  for (bool grew = true; grew;) {
    grew = false;
    for (uint32_t s : within)
      if (!found.count(s))
        for (uint32_t t : test_networks::async_successors(net, s))
          if (within.count(t) && found.count(t)) {
            found.insert(s);
            grew = true;
            break;
          }
  }
  return found;
}

// The states of `set` closed under the moves that stay in `within`.
states closed(const boolean_network& net, states set, const states& within) {
  for (bool grew = true; grew;) {
    grew = false;
    for (uint32_t s : states(set))
      for (uint32_t t : test_networks::async_successors(net, s))
        if (within.count(t) && set.insert(t).second) grew = true;
  }
  return set;
}

struct closure_answer {
  states weak, strong;
  std::vector<size_t> layer_sizes;
};

// The basins of the attractor within `allowed`, runs that leave it included: the attractor with
// the allowed states from which some run, or every run, ends in it; and the sizes of the layers
// of their difference.
closure_answer exhaustive_closure(const boolean_network& net, const states& attractor,
                                  const states& allowed) {
  closure_answer answer;
  states all;
  for (uint32_t s = 0; s < (1u << net.size()); ++s) all.insert(s);
  const states reach = reaching(net, attractor, all);
  states outside;
  std::set_difference(all.begin(), all.end(), reach.begin(), reach.end(),
                      std::inserter(outside, outside.end()));
  const states escaping = reaching(net, outside, all);
  for (uint32_t s : reach) {
    if (!attractor.count(s) && !allowed.count(s)) continue;
    answer.weak.insert(s);
    if (attractor.count(s) || !escaping.count(s)) answer.strong.insert(s);
  }
  states rest;
  std::set_difference(answer.weak.begin(), answer.weak.end(), answer.strong.begin(), answer.strong.end(),
                      std::inserter(rest, rest.end()));
  states previous = answer.strong;
  while (!rest.empty()) {
    states layer;
    for (uint32_t s : rest)
      for (uint32_t t : test_networks::async_successors(net, s))
        if (previous.count(t)) layer.insert(s);
    if (layer.empty()) break;
    layer = closed(net, layer, rest);
    for (uint32_t s : layer) rest.erase(s);
    answer.layer_sizes.push_back(layer.size());
    previous = layer;
  }
  // Within initial states that no run leaves, every state of the difference has a path through
  // it into the strong basin.
  if (closed(net, allowed, all) == allowed) {
    EXPECT_TRUE(rest.empty()) << "every state of the difference lies in a layer";
  }
  return answer;
}

// The "Layer k: N" lines of a report, in order, checking that k counts from 1.
std::vector<size_t> printed_layers(const std::string& report) {
  std::vector<size_t> sizes;
  const std::regex line("Layer (\\d+): (\\d+)\n");
  for (std::sregex_iterator it(report.begin(), report.end(), line), end; it != end; ++it) {
    EXPECT_EQ(std::stoul((*it)[1]), sizes.size() + 1);
    sizes.push_back(std::stoul((*it)[2]));
  }
  return sizes;
}

}  // namespace

class ClosureComputation : public decomposition_fixture {
 protected:
  std::string run_closure(const attractor_list& attractors) {
    testing::internal::CaptureStdout();
    closure_computation(initial, network(), attractors);
    return testing::internal::GetCapturedStdout();
  }
  std::pair<BDD, BDD> basins(const BDD& target) {
    testing::internal::CaptureStdout();
    std::pair<BDD, BDD> found = compute_basins_closure(target, manager().bddZero(), &v, &pv,
                                                       transitions(relation), &manager(), initial);
    testing::internal::GetCapturedStdout();
    return found;
  }
};

// Random networks: per attractor, the weak and strong basins equal the exhaustive ones, and the
// printed layers are those of an exhaustive layering: disjoint, their sizes summing to the
// difference of the basins. In every other round the restriction fixes the first node, so that
// runs may leave it: the basins still count those runs.
TEST_F(ClosureComputation, BasinsAndLayersMatchExhaustiveSearch) {
  std::mt19937 rng(31);
  size_t layered = 0, leaving = 0;
  for (int round = 0; round < 60; ++round) {
    const boolean_network net = test_networks::random_network(2 + static_cast<int>(rng() % 7), 3, rng);
    load_network(net, {"-compositional", "2"});
    const std::string bnet = test_networks::to_bnet(net);
    SCOPED_TRACE(bnet);
    const attractor_list found = detect();
    if (round % 2) {
      state_set fixing;
      for (uint32_t s : decode(initial))
        if ((s & 1u) == static_cast<uint32_t>(round / 2 % 2)) fixing.push_back(s);
      initial = encode(fixing);
    }
    const state_set initial_states = decode(initial);
    const states allowed(initial_states.begin(), initial_states.end());
    states all;
    for (uint32_t s = 0; s < (1u << net.size()); ++s) all.insert(s);
    leaving += closed(net, allowed, all) != allowed;
    const std::string report = run_closure(found);
    const std::string dashes(45, '-');
    size_t at = 0;
    for (size_t k = 0; k < found.size(); ++k) {
      const state_set cycle = decode(found[k]);
      const closure_answer expected = exhaustive_closure(net, states(cycle.begin(), cycle.end()), allowed);
      const std::pair<BDD, BDD> got = basins(found[k]);
      const state_set weak = decode(got.first), strong = decode(got.second);
      EXPECT_EQ(states(weak.begin(), weak.end()), expected.weak) << "attractor " << k + 1;
      EXPECT_EQ(states(strong.begin(), strong.end()), expected.strong) << "attractor " << k + 1;
      // This attractor's part of the report.
      const std::string head = dashes + "\nAttractor " + std::to_string(k + 1) + ":\n";
      ASSERT_EQ(report.compare(at, head.size(), head), 0) << report;
      const size_t next = report.find(dashes, at + head.size());
      const std::string part = report.substr(at, next == std::string::npos ? std::string::npos : next - at);
      at = next;
      EXPECT_EQ(printed_layers(part), expected.layer_sizes) << part;
      const size_t between = expected.weak.size() - expected.strong.size();
      EXPECT_NE(part.find("Size of weak basin - strong basin = " + std::to_string(between) + "\n"),
                std::string::npos)
          << part;
      layered += !expected.layer_sizes.empty();
    }
    EXPECT_EQ(at, std::string::npos);
    unload();
  }
  EXPECT_GT(layered, 10u);
  EXPECT_GT(leaving, 10u);
}

// The whole report on small networks, byte for byte: an attractor with no predecessor outside
// itself has no backward layer, one shrinking pass and no "Layer" line; a state that may go
// either way is one layer of both fixed points.
TEST_F(ClosureComputation, ReportText) {
  struct report_case {
    const char* bnet;
    std::string expected;
  };
  const std::string dashes(45, '-');
  const std::vector<report_case> cases = {
      {"na, na\n",
       dashes +
           "\nAttractor 1:\n#Iteration for weak basin computation: 0\n#Iteration from WB to SB: 1\n"
           "Size of weak basin = 1\nSize of strong basin = 1\nSize of weak basin - strong basin = 0\n" +
           dashes +
           "\nAttractor 2:\n#Iteration for weak basin computation: 0\n#Iteration from WB to SB: 1\n"
           "Size of weak basin = 1\nSize of strong basin = 1\nSize of weak basin - strong basin = 0\n"},
      // States (na, nb): 00 and 11 are fixed; 10 may go to either, 01 only to 11.
      {"na, nb\nnb, na | nb\n",
       dashes +
           "\nAttractor 1:\n#Iteration for weak basin computation: 1\n#Iteration from WB to SB: 2\n"
           "Size of weak basin = 2\nSize of strong basin = 1\nSize of weak basin - strong basin = 1\n"
           "Layer 1: 1\n" +
           dashes +
           "\nAttractor 2:\n#Iteration for weak basin computation: 1\n#Iteration from WB to SB: 2\n"
           "Size of weak basin = 3\nSize of strong basin = 2\nSize of weak basin - strong basin = 1\n"
           "Layer 1: 1\n"},
  };
  for (const report_case& c : cases) {
    load(c.bnet, {"-compositional", "2"});
    const attractor_list found = detect();
    EXPECT_EQ(run_closure(found), c.expected) << c.bnet;
    unload();
  }
}

// A pair whose difference holds states with no step towards the strong basin (all states as
// the weak basin of the state 01, which only 01 reaches) ends the layering instead of looping.
TEST_F(ClosureComputation, LayeringStopsWhenNothingMoreCanBeLayered) {
  load("na, nb\nnb, nb\n", {"-compositional", "2"});
  const BDD only_01 = encode({2});
  testing::internal::CaptureStdout();
  forward_closure({initial, only_01}, initial, &v, &pv, &manager(), transitions(relation));
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "Size of weak basin = 4\nSize of strong basin = 1\nSize of weak basin - strong basin = 3\n");
}

// An empty target has no predecessors and prints nothing.
TEST_F(ClosureComputation, EmptyTargetHasNoPredecessors) {
  load("na, nb\nnb, nb\n", {"-compositional", "2"});
  testing::internal::CaptureStdout();
  const BDD found = compute_predecessors_closure(manager().bddZero(), manager().bddZero(), &v, &pv,
                                                 transitions(relation), &manager(), initial);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  EXPECT_TRUE(found.IsZero());
}
