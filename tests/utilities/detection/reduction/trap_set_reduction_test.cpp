// The reduction to a trap set against an exhaustive search of the state graph taken from the
// relation: on random networks and random models with multi-bit variables, from every state and
// from the closure of random states, under budgets that stop it anywhere, the reduced set is
// forward closed, holds every attractor state, and keeps exactly the moves that fire inside it.
// The budget stops a reduction at the same point in every run.
#include "utilities/detection/reduction/trap_set_reduction.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "support/loaded_model.h"
#include "support/random_model.h"
#include "support/random_network.h"
#include "support/run_options.h"
#include "support/private_dynamics.h"
#include "utilities/detection/search/move_search.h"

using test_models::loaded_model;

namespace {

// The state graph of a loaded model through its relation parts, states as bit masks over the
// state bits (bit k: state bit k).
class relation_graph {
 public:
  explicit relation_graph(loaded_model& model)
      : model(model),
        parts(relation_parts(&model.params)),
        post(private_dynamics(model.manager, model.state_vars, model.next_state_vars, transitions(*parts),
                              model.action_vars),
             direction::forward, true) {
    for (uint32_t s = 0; s < count(); ++s) successors.push_back(states_in(image(state(s))));
  }

  uint32_t count() const { return 1u << model.state_vars.size(); }
  BDD state(uint32_t s) const {
    BDD cube = model.manager->bddOne();
    for (size_t k = 0; k < model.state_vars.size(); ++k)
      cube &= (s >> k) & 1 ? model.state_vars[k] : !model.state_vars[k];
    return cube;
  }
  bool holds(const BDD& set, uint32_t s) const { return state(s) <= set; }
  BDD set_of(const std::vector<uint32_t>& states) const {
    BDD set = model.manager->bddZero();
    for (uint32_t s : states) set |= state(s);
    return set;
  }

  std::vector<std::vector<uint32_t>> successors;

 private:
  BDD image(const BDD& set) const { return post.image(set) - set; }
  std::vector<uint32_t> states_in(const BDD& set) const {
    std::vector<uint32_t> out;
    for (uint32_t s = 0; s < count(); ++s)
      if (holds(set, s)) out.push_back(s);
    return out;
  }

  loaded_model& model;
  std::vector<BDD>* parts;
  move_search post;
};

// The states reached from `start` in zero or more moves.
std::vector<uint32_t> closure(const relation_graph& graph, std::vector<uint32_t> start) {
  std::vector<bool> seen(graph.count(), false);
  for (uint32_t s : start) seen[s] = true;
  for (size_t i = 0; i < start.size(); ++i)
    for (uint32_t t : graph.successors[start[i]])
      if (!seen[t]) {
        seen[t] = true;
        start.push_back(t);
      }
  return start;
}

// How many of the moves take some state of `states` to another state.
size_t moving_moves(loaded_model& model, const relation_graph& graph, const network_functions& functions,
                    const BDD& states) {
  size_t moving = 0;
  for (const network_move& move : functions.moves) {
    network_functions single = functions;
    single.moves = {move};
    const move_search image(private_dynamics(model.manager, model.state_vars, model.next_state_vars,
                                             transitions(std::make_shared<const network_functions>(single))),
                            direction::forward, false);
    bool moves = false;
    for (uint32_t s = 0; s < graph.count() && !moves; ++s) {
      if (!graph.holds(states, s)) continue;
      const BDD here = graph.state(s);
      moves = !(image.image(here) - here).IsZero();
    }
    moving += moves;
  }
  return moving;
}

// A budget no reduction of these tests reaches.
constexpr long unbounded = 1L << 50;

// How often the reductions of a test discarded states, and stopped on their budget.
struct reduction_tally {
  int reduced = 0, stopped = 0;
};

// Reduces `start` under several budgets and checks each result against the graph.
void check_reductions(reduction_tally& tally, loaded_model& model, const relation_graph& graph,
                      const std::vector<uint32_t>& start) {
  std::vector<bool> included(graph.count(), false);
  for (uint32_t s : start) included[s] = true;
  const auto attractors = test_networks::bottom_components(
      graph.count(), [&](uint32_t s) { return graph.successors[s]; }, included);
  const BDD start_set = graph.set_of(start);
  const dynamics moves = private_dynamics(model.manager, model.state_vars, model.next_state_vars,
                                          transitions(model.params.functions), model.action_vars);
  for (const reduction_budget budget :
       {reduction_budget{0, 0}, reduction_budget{100}, reduction_budget{300, 0}, reduction_budget{1000},
        reduction_budget{unbounded}}) {
    const long least = budget.least_work;
    SCOPED_TRACE("least work " + std::to_string(least) + ", since discard " +
                 std::to_string(budget.since_discard));
    const trap_set trap = reduce_to_trap_set(start_set, moves, budget);
    EXPECT_TRUE(trap.states <= start_set);
    tally.reduced += trap.states != start_set;
    tally.stopped += trap.stopped;
    if (least == unbounded) EXPECT_FALSE(trap.stopped);
    for (uint32_t s = 0; s < graph.count(); ++s) {
      if (!graph.holds(trap.states, s)) continue;
      for (uint32_t t : graph.successors[s]) EXPECT_TRUE(graph.holds(trap.states, t)) << s << " -> " << t;
    }
    for (const auto& attractor : attractors)
      for (uint32_t s : attractor) EXPECT_TRUE(graph.holds(trap.states, s)) << "attractor state " << s;
    // The moves kept are those that take some state of the set to another state.
    EXPECT_EQ(moving_moves(model, graph, trap.moves, trap.states), trap.moves.moves.size());
    EXPECT_EQ(moving_moves(model, graph, *model.params.functions, trap.states), trap.moves.moves.size());
  }
}

void check_model(reduction_tally& tally, const std::string& file_name, const std::string& text,
                 std::mt19937& rng) {
  loaded_model model(file_name, text);
  if (!encode_network_functions(&model.params)) return;
  const relation_graph graph(model);
  std::vector<uint32_t> every(graph.count());
  for (uint32_t s = 0; s < graph.count(); ++s) every[s] = s;
  check_reductions(tally, model, graph, every);
  std::vector<uint32_t> some;
  for (uint32_t s = 0; s < graph.count(); ++s)
    if (rng() % 8 == 0) some.push_back(s);
  check_reductions(tally, model, graph, closure(graph, some));
  // The subspace with the bits no move changes at random values, which no move leaves.
  const network_functions& functions = *model.params.functions;
  uint32_t values = 0, fixed = 0;
  for (size_t bit = 0; bit < functions.fixed.size(); ++bit)
    if (functions.fixed[bit] != 0) {
      fixed |= 1u << bit;
      values |= (rng() % 2) << bit;
    }
  if (fixed == 0) return;
  std::vector<uint32_t> subspace;
  for (uint32_t s = 0; s < graph.count(); ++s)
    if ((s & fixed) == values) subspace.push_back(s);
  check_reductions(tally, model, graph, subspace);
}

TEST(TrapSetReduction, RandomNetworksKeepEveryAttractorInAClosedSet) {
  test_options::use({"-q"});
  std::mt19937 rng(32);
  reduction_tally tally;
  for (int round = 0; round < 40; ++round) {
    SCOPED_TRACE("network " + std::to_string(round));
    const test_networks::boolean_network net = test_networks::random_network(3 + round % 5, 3, rng);
    check_model(tally, "net.bnet", test_networks::to_bnet(net), rng);
  }
  // The checks saw reductions that removed states and reductions that the budget stopped.
  EXPECT_GT(tally.reduced, 100);
  EXPECT_GT(tally.stopped, 20);
}

TEST(TrapSetReduction, RandomModelsWithMultiBitVariablesKeepEveryAttractor) {
  test_options::use({"-q"});
  std::mt19937 rng(33);
  reduction_tally tally;
  for (int round = 0; round < 40; ++round) {
    SCOPED_TRACE("model " + std::to_string(round));
    check_model(tally, "net.tovl", test_models::random_tovl_model(false, rng).text(), rng);
  }
  EXPECT_GT(tally.reduced, 50);
  EXPECT_GT(tally.stopped, 10);
}

// What a reduction of a network's states gives, in figures that can be compared between
// managers.
struct reduction_figures {
  double states;
  int nodes;
  size_t moves;
  long steps, discards, work;
  bool stopped;
  bool operator==(const reduction_figures& o) const {
    return states == o.states && nodes == o.nodes && moves == o.moves && steps == o.steps &&
           discards == o.discards && work == o.work && stopped == o.stopped;
  }
};

std::ostream& operator<<(std::ostream& out, const reduction_figures& f) {
  return out << f.states << " states, " << f.nodes << " nodes, " << f.moves << " moves, " << f.steps
             << " steps, " << f.discards << " discards, work " << f.work << (f.stopped ? ", stopped" : "");
}

// Reduces the states of a network that `start` gives (every state when it gives none).
reduction_figures reduce_states(const std::string& bnet, long least_work,
                                const std::function<BDD(const loaded_model&)>& start = nullptr) {
  loaded_model model("net.bnet", bnet);
  EXPECT_TRUE(encode_network_functions(&model.params));
  const dynamics moves = private_dynamics(model.manager, model.state_vars, model.next_state_vars,
                                          transitions(model.params.functions), model.action_vars);
  const BDD states = start ? start(model) : model.manager->bddOne();
  const trap_set trap = reduce_to_trap_set(states, moves, reduction_budget{least_work});
  return {trap.states.CountMinterm(static_cast<int>(model.state_vars.size())),
          trap.states.storedNodeCount(),
          trap.moves.moves.size(),
          trap.steps,
          trap.discards,
          trap.work,
          trap.stopped};
}

// A network whose first `inputs` nodes keep their values (`n, n`) and whose other nodes each read
// 1 to 3 nodes before them through a random table; with `loop`, two nodes read each other as
// well, and the nodes after them read bits that may keep moving.
test_networks::boolean_network feed_forward_network(int inputs, int n, bool loop, std::mt19937& rng) {
  test_networks::boolean_network net;
  for (int i = 0; i < n; ++i) {
    net.names.push_back("n" + std::to_string(i));
    std::vector<int> regs;
    if (i < inputs) {
      regs.push_back(i);
    } else {
      const int reads = 1 + static_cast<int>(rng() % 3);
      for (int k = 0; k < reads; ++k) {
        const int r = static_cast<int>(rng() % static_cast<uint32_t>(i));
        if (std::find(regs.begin(), regs.end(), r) == regs.end()) regs.push_back(r);
      }
      // The loop: n-4 and n-3 read each other, and the last two nodes read n-3.
      const int partner = i == n - 4 ? n - 3 : i == n - 3 ? n - 4 : i > n - 3 ? n - 3 : -1;
      if (loop && partner >= 0 && std::find(regs.begin(), regs.end(), partner) == regs.end())
        regs.push_back(partner);
    }
    std::vector<bool> table(size_t{1} << regs.size());
    for (size_t row = 0; row < table.size(); ++row) table[row] = i < inputs ? row == 1 : rng() % 2 == 1;
    net.regulators.push_back(regs);
    net.tables.push_back(table);
  }
  return net;
}

// Below bits that keep their values, every bit settles to a function of them, found without a
// single saturation step: from every state the reduction leaves exactly the fixed points, one per
// value of the inputs. With two nodes that read each other among them, the reductions still keep
// every attractor in a closed set.
TEST(TrapSetReduction, BitsBelowStillOnesSettleToFunctionsOfThem) {
  test_options::use({"-q"});
  std::mt19937 rng(35);
  reduction_tally tally;
  for (int round = 0; round < 18; ++round) {
    SCOPED_TRACE("network " + std::to_string(round));
    const bool loop = round % 3 == 2;
    const test_networks::boolean_network net = feed_forward_network(1 + round % 3, 5 + round % 4, loop, rng);
    const std::string bnet = test_networks::to_bnet(net);
    check_model(tally, "net.bnet", bnet, rng);
    if (loop) continue;
    const auto attractors = test_networks::exhaustive_attractors(net);
    const reduction_figures figures = reduce_states(bnet, 0);
    EXPECT_EQ(figures.states, static_cast<double>(attractors.size()));
    EXPECT_EQ(figures.steps, 0);
    EXPECT_EQ(figures.moves, 0u);
  }
  EXPECT_GT(tally.reduced, 100);
}

// The budget counts the work the engine does, never time: the same network reduced under the
// same budget in a new manager stops at the same point, with the same set and figures. The
// budgets stop the reductions before, between and after their discards.
TEST(TrapSetReduction, TheBudgetStopsAtTheSamePointInEveryRun) {
  test_options::use({"-q"});
  std::mt19937 rng(34);
  int stopped_after_discards = 0, finished = 0;
  for (int round = 0; round < 8; ++round) {
    const std::string bnet = test_networks::to_bnet(test_networks::random_network(14, 3, rng));
    for (long least : {0L, 3000L, 30000L, unbounded}) {
      SCOPED_TRACE("network " + std::to_string(round) + ", least work " + std::to_string(least));
      const reduction_figures first = reduce_states(bnet, least);
      EXPECT_EQ(first, reduce_states(bnet, least));
      // A reduction stops only once its work passes the budget.
      if (first.stopped) {
        EXPECT_GT(first.work, least);
      }
      stopped_after_discards += first.stopped && first.discards > 0;
      finished += !first.stopped;
    }
  }
  EXPECT_GT(stopped_after_discards, 3);
  EXPECT_GT(finished, 8);
}

// In a chain of copies each bit settles once the one before it has, without a single saturation
// step however small the budget: the reduction fixes the bits one after another. With a
// constant head (`n0, 1`, then `n{i}, n{i-1}`), from the states with the constant node 1 (it
// holds in every initial state), down to the one attractor state; written the other way round
// (`n{i}, n{i+1}`, the last node constant) alike. With a head that reads itself (`n0, n0`) and
// copies or negations after it, from every state, down to its two fixed points: a bit settles
// once the bits its function reads no longer move, whatever values they keep.
TEST(TrapSetReduction, ChainsOfCopiesSettleWithoutASearchWhateverTheirHead) {
  test_options::use({"-q"});
  const int n = 40;
  auto node = [](int i) { return "n" + std::to_string(i); };
  std::string forward = "targets, factors\nn0, 1\n", backward = "targets, factors\n";
  std::string self_head = "targets, factors\nn0, n0\n", mixed = self_head;
  for (int i = 1; i < n; ++i) {
    forward += node(i) + ", " + node(i - 1) + "\n";
    self_head += node(i) + ", " + node(i - 1) + "\n";
    mixed += node(i) + (i % 3 == 0 ? ", !" : ", ") + node(i - 1) + "\n";
  }
  for (int i = 0; i + 1 < n; ++i) backward += node(i) + ", " + node(i + 1) + "\n";
  backward += node(n - 1) + ", 1\n";
  struct chain_case {
    std::string bnet;
    bool from_constants;  // from the states with every constant node 1, else from every state
    int states;
  };
  for (const chain_case& c : {chain_case{forward, true, 1}, chain_case{backward, true, 1},
                              chain_case{self_head, false, 2}, chain_case{mixed, false, 2}}) {
    SCOPED_TRACE(c.bnet.substr(0, 40));
    const reduction_figures figures = reduce_states(c.bnet, 0, [&c](const loaded_model& model) {
      const network_functions& functions = *model.params.functions;
      BDD start = model.manager->bddOne();
      for (size_t bit = 0; bit < functions.fixed.size() && c.from_constants; ++bit)
        if (functions.fixed[bit] != 0) start &= functions.state_vars[bit];
      return start;
    });
    EXPECT_EQ(figures.states, c.states);
    EXPECT_EQ(figures.moves, 0u);
    EXPECT_EQ(figures.steps, 0);
    EXPECT_EQ(figures.discards, n - 1);
    EXPECT_FALSE(figures.stopped);
  }
}

}  // namespace
