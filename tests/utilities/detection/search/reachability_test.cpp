// Images and reachability against explicit computations on the state graphs of random networks.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "support/network_relation.h"
#include "support/private_dynamics.h"
#include "support/run_options.h"
#include "utilities/common/options.h"
#include "utilities/detection/search/move_search.h"
#include "utilities/detection/search/reachability.h"
#include "utilities/detection/search/strong_basin.h"

using namespace test_networks;

namespace {

using membership = std::vector<bool>;  // indexed by state

// Reference state graph for the checks below: states are the integers 0 to 2^n - 1, and succ[s]
// lists the asynchronous successors of s as async_successors gives them, for every state.
struct explicit_graph {
  int n;
  std::vector<std::vector<uint32_t>> succ;
  explicit explicit_graph(const boolean_network& net) : n(net.size()), succ(1u << n) {
    for (uint32_t s = 0; s < succ.size(); ++s) succ[s] = async_successors(net, s);
  }
  uint32_t count() const { return 1u << n; }
  // States of `within` with a move into `into`.
  membership pre(const membership& into, const membership& within) const {
    membership out(count());
    for (uint32_t s = 0; s < count(); ++s)
      for (uint32_t t : succ[s]) out[s] = out[s] || (within[s] && into[t]);
    return out;
  }
  // The mirror of pre: a successor t is kept when some state of `from` moves to it and t is in
  // `within`; the `from` states need not be in `within`.
  membership post(const membership& from, const membership& within) const {
    membership out(count());
    for (uint32_t s = 0; s < count(); ++s)
      if (from[s])
        for (uint32_t t : succ[s]) out[t] = out[t] || within[t];
    return out;
  }
};

// Set difference; `a` is taken by value, so the caller's set is left as it was.
membership minus(membership a, const membership& b) {
  for (size_t i = 0; i < a.size(); ++i) a[i] = a[i] && !b[i];
  return a;
}

bool any(const membership& a) { return std::find(a.begin(), a.end(), true) != a.end(); }

// Layer by layer: the first layer leaves out `seed`, later ones what was found before;
// `max_layers` 0 means until nothing is new.
membership layers(const explicit_graph& g, const membership& seed, const membership& within, bool backward,
                  size_t max_layers = 0) {
  auto step = [&](const membership& s) { return backward ? g.pre(s, within) : g.post(s, within); };
  // The first layer is the image of the seed without the seed. A seed state returns only if a
  // later layer reaches it again: with seed {0} and moves 0→1→0, the layers are {1} and then {0},
  // giving {0, 1}.
  membership found = minus(step(seed), seed), frontier = found;
  // k counts the layers already taken, so max_layers 2 runs this loop once, at k = 1, and gives
  // exactly two layers.
  for (size_t k = 1; any(frontier) && (max_layers == 0 || k < max_layers); ++k) {
    // Only states not found before form the next frontier, which is what makes the loop end once
    // nothing new appears.
    frontier = minus(step(frontier), found);
    for (size_t i = 0; i < found.size(); ++i) found[i] = found[i] || frontier[i];
  }
  return found;
}

// Each state is in the set independently with probability p, so p = 1.0 gives every state.
membership random_set(uint32_t count, std::mt19937& rng, double p) {
  std::bernoulli_distribution coin(p);
  membership out(count);
  for (uint32_t s = 0; s < count; ++s) out[s] = coin(rng);
  return out;
}

// Ascending state indices, the form the decoded BDD results are compared against.
state_set listed(const membership& m) {
  state_set out;
  for (uint32_t s = 0; s < m.size(); ++s)
    if (m[s]) out.push_back(s);
  return out;
}

// Each test starts from the options test_options::use() sets, because MatchesExplicitSearch
// changes the newpred and enableLimit entries.
class ReachabilityTest : public ::testing::TestWithParam<unsigned> {
 protected:
  void SetUp() override { test_options::use(); }
};

TEST_P(ReachabilityTest, MatchesExplicitSearch) {
  // The network and all sets come from one generator seeded by the parameter, so each seed is one
  // fixed case.
  std::mt19937 rng(GetParam());
  boolean_network net = random_network(7, 3, rng);
  encoded_network enc(net);
  explicit_graph g(net);
  membership target = random_set(g.count(), rng, 0.05), source = random_set(g.count(), rng, 0.05);
  // Odd seeds search through every state; even ones through about 80% of them.
  membership within = random_set(g.count(), rng, GetParam() % 2 ? 1.0 : 0.8);
  BDD t = enc.states(listed(target)), s = enc.states(listed(source)), r = enc.states(listed(within));
  // The empty set goes as the excluded set in every call, so nothing is kept out; the split test
  // below gives it a nonempty value.
  BDD none = enc.manager.bddZero();
  auto* v = &enc.v;
  auto* pv = &enc.pv;
  const transitions rel = enc.moves();
  Cudd* m = &enc.manager;
  EXPECT_EQ(enc.decode(compute_onestep_predecessors(t, none, v, pv, rel, m, r)),
            listed(g.pre(target, within)));
  EXPECT_EQ(enc.decode(compute_onestep_successors_new(s, none, v, pv, rel, m, r)),
            listed(g.post(source, within)));
  EXPECT_EQ(enc.decode(compute_predecessors_new(t, none, v, pv, rel, m, r)),
            listed(layers(g, target, within, true)));
  EXPECT_EQ(enc.decode(compute_successors_new(s, none, v, pv, rel, m, r)),
            listed(layers(g, source, within, false)));
  // With newpred set to 0, compute_predecessors, which also takes enc.a, must reach the same set
  // as the layered search.
  options["newpred"] = 0;
  EXPECT_EQ(enc.decode(compute_predecessors(t, none, v, pv, &enc.a, rel, m, r)),
            listed(layers(g, target, within, true)));
  // With the iteration limit on, one iteration after the first layer.
  options["enableLimit"] = 1;
  num_of_iteration = 1;
  time_of_iteration = 0;
  // One further iteration after the first layer means two layers, hence max_layers 2.
  EXPECT_EQ(enc.decode(compute_predecessors_new(t, none, v, pv, rel, m, r)),
            listed(layers(g, target, within, true, 2)));
  // The global limit is turned off and the globals are set unlike the settings given to `limited`,
  // so the next check can pass only through the dynamics' own settings.
  options["enableLimit"] = 0;
  num_of_iteration = 0;
  time_of_iteration = 5;
  // The limits are those the dynamics' settings carry, read once with the options, whatever the
  // options say later.
  dynamics limited = private_dynamics(m, *v, *pv, rel);
  limited.settings.limits = true;
  limited.settings.iteration_count = 1;
  limited.settings.iteration_seconds = 0;
  // iteration_count 1 again stops the search after two layers.
  EXPECT_EQ(enc.decode(predecessors(limited, t, r)), listed(layers(g, target, within, true, 2)));
  // Where the lines print each layer the search takes them one by one, and ends with the set the
  // quiet search finds.
  for (const int verbosity : {4, 5}) {
    // A fresh dynamics for each pass, so only the verbosity differs from the quiet search.
    dynamics traced = private_dynamics(m, *v, *pv, rel);
    traced.settings.verbosity = verbosity;
    testing::internal::CaptureStdout();
    const BDD found = predecessors(traced, t, r);
    const std::string lines = testing::internal::GetCapturedStdout();
    EXPECT_EQ(enc.decode(found), listed(layers(g, target, within, true))) << "verbosity " << verbosity;
    // At verbosity 4 and 5 each layer prints an "Exists source" step, as prints_layers in the
    // trace test requires.
    EXPECT_NE(lines.find("Exists source"), std::string::npos) << lines;
  }
}

// Searches without limits saturate, trying the lines from the bottom of the order up: under
// any order, also one that puts current and next values apart, they reach the layers' set.
TEST_P(ReachabilityTest, SaturationUnderShuffledOrdersMatchesLayers) {
  // Seeded 100 above the parameter, so this test draws from a different generator seed than
  // MatchesExplicitSearch for the same parameter.
  std::mt19937 rng(100 + GetParam());
  boolean_network net = random_network(6, 2, rng);
  encoded_network enc(net);
  explicit_graph g(net);
  Cudd* m = &enc.manager;
  for (int round = 0; round < 3; ++round) {
    // One entry per variable of the manager, current and next alike, so the shuffle can place a
    // current variable far from its next copy.
    std::vector<int> order(static_cast<size_t>(m->ReadSize()));
    for (size_t l = 0; l < order.size(); ++l) order[l] = static_cast<int>(l);
    std::shuffle(order.begin(), order.end(), rng);
    // ShuffleHeap moves the variable at order[i] to level i; the BDDs of this round are built
    // after it, under the new order.
    m->ShuffleHeap(order.data());
    membership target = random_set(g.count(), rng, 0.03);
    // The first round is unrestricted, later ones keep about 70% of the states.
    membership within = random_set(g.count(), rng, round == 0 ? 1.0 : 0.7);
    BDD t = enc.states(listed(target)), r = enc.states(listed(within));
    BDD none = m->bddZero();
    EXPECT_EQ(enc.decode(compute_predecessors_new(t, none, &enc.v, &enc.pv, enc.moves(), m, r)),
              listed(layers(g, target, within, true)));
    // The forward search also starts from `target`, so a single random set drives both directions.
    EXPECT_EQ(enc.decode(compute_successors_new(t, none, &enc.v, &enc.pv, enc.moves(), m, r)),
              listed(layers(g, target, within, false)));
  }
}

// Range excludes its end, so the seeds are 1 to 12, each named "seed" with its number.
INSTANTIATE_TEST_SUITE_P(RandomNetworks, ReachabilityTest, ::testing::Range(1u, 13u),
                         [](const ::testing::TestParamInfo<unsigned>& info) {
                           return "seed" + std::to_string(info.param);
                         });

TEST(Reachability, SplitTakesTheExcludedSetOutOfTheFirstLayer) {
  test_options::use();
  // a = 1 and b = b: the state a=0,b=0 (0) moves to a=1,b=0 (1), which only loops.
  boolean_network net{{"a", "b"}, {{1}, {1}}, {{true, true}, {false, true}}};
  encoded_network enc(net);
  BDD target = enc.state(1);  // a=1, b=0
  BDD excluded = enc.state(0);
  BDD all = enc.all_states();
  // With split on, state 0, the only predecessor of the target besides the target itself, is left
  // out of the first layer, so nothing remains.
  options["split"] = 1;
  EXPECT_TRUE(
      compute_predecessors_new(target, excluded, &enc.v, &enc.pv, enc.moves(), &enc.manager, all).IsZero());
  // With split off, the excluded state is still found, and the result is exactly it.
  options["split"] = 0;
  EXPECT_EQ(compute_predecessors_new(target, excluded, &enc.v, &enc.pv, enc.moves(), &enc.manager, all),
            excluded);
}

TEST(Reachability, EmptySetsAndSelfLoops) {
  test_options::use({"-v", "3"});
  // a = a: every state is a fixed point with a self-loop.
  boolean_network net{{"a"}, {{0}}, {{false, true}}};
  encoded_network enc(net);
  BDD x = enc.state(1), all = enc.all_states(), none = enc.manager.bddZero();
  // An empty target gives an empty result and prints nothing, even at verbosity 3.
  testing::internal::CaptureStdout();
  EXPECT_TRUE(compute_predecessors_new(none, none, &enc.v, &enc.pv, enc.moves(), &enc.manager, all).IsZero());
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  // The self-loop makes x its own one-step predecessor.
  EXPECT_EQ(compute_onestep_predecessors(x, none, &enc.v, &enc.pv, enc.moves(), &enc.manager, all), x);
  testing::internal::CaptureStdout();
  // The closure starts by removing the target and no other state moves into x, so it is empty, yet
  // unlike the empty search it prints its timing line.
  EXPECT_TRUE(compute_predecessors_new(x, none, &enc.v, &enc.pv, enc.moves(), &enc.manager, all).IsZero());
  std::string out = testing::internal::GetCapturedStdout();
  EXPECT_EQ(out.rfind("    New computing predecessors ............ ", 0), 0u) << out;
  EXPECT_EQ(out.substr(out.size() - 9), " seconds\n") << out;
}

// The strong basin of an attractor: the states from which it is the only reachable attractor.
TEST(StrongBasin, IsWhereTheAttractorIsTheOnlyOneReachable) {
  test_options::use();
  for (unsigned seed = 1; seed <= 8; ++seed) {
    std::mt19937 rng(seed);
    boolean_network net = random_network(6, 3, rng);
    encoded_network enc(net);
    explicit_graph g(net);
    std::vector<state_set> attractors = exhaustive_attractors(net);
    // owner[s] is the index of the attractor holding s, or -1 for states in none.
    std::vector<int> owner(g.count(), -1);
    for (size_t k = 0; k < attractors.size(); ++k)
      for (uint32_t s : attractors[k]) owner[s] = static_cast<int>(k);
    for (size_t k = 0; k < attractors.size(); ++k) {
      state_set expected;
      for (uint32_t s = 0; s < g.count(); ++s) {
        membership start(g.count());
        start[s] = true;
        // The forward closure over all states; s itself is added, since layers leaves out the seed
        // unless it comes back.
        membership reach = layers(g, start, membership(g.count(), true), false);
        reach[s] = true;
        bool only = true;
        for (uint32_t t = 0; t < g.count(); ++t)
          if (reach[t] && owner[t] >= 0 && owner[t] != static_cast<int>(k)) only = false;
        if (only) expected.push_back(s);
      }
      BDD target = enc.states(attractors[k]);
      BDD none = enc.manager.bddZero();
      EXPECT_EQ(enc.decode(compute_asy_basin(target, none, &enc.v, &enc.pv, enc.moves(), &enc.manager,
                                             enc.all_states())),
                expected)
          << "seed " << seed << " attractor " << k;
      // The general strong basin must equal compute_asy_basin as a BDD, not only in its decoded
      // states.
      EXPECT_EQ(
          compute_strong_basin_general(target, none, &enc.v, &enc.pv, enc.moves(), &enc.manager,
                                       enc.all_states()),
          compute_asy_basin(target, none, &enc.v, &enc.pv, enc.moves(), &enc.manager, enc.all_states()));
    }
  }
}

}  // namespace
