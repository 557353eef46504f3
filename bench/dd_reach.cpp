// Forward and backward reachability of a synthetic asynchronous Boolean network, timed
// through the decision-diagram layer and through the engine's own C interface, to show
// what the layer costs on top of the engine.
//
// Usage: bench_dd_reach [nodes=60] [seed=1] [repeats=3]

#define BDD buddy_node
#include <bdd.h>
#undef BDD
#undef bdd_init
#undef bdd_ithvar
#undef bdd_nithvar

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <vector>

#include "dd/dd.h"

namespace {

// Modules of five nodes: node k reads 2 or 3 regulators of its own module, and the first
// node of each module also reads the first node of the previous one (a cascade), so the
// diagrams stay moderate at any size while every module's dynamics feed the next. The
// update of a node is an AND or an OR of its regulators' literals.
constexpr int kModule = 5;

// Per node k, regulators[k] and negated[k] run in parallel, with one polarity per regulator, and
// conjunctive[k] chooses AND over OR for its update.
struct Network {
  int size;
  std::vector<std::vector<int>> regulators;
  std::vector<std::vector<bool>> negated;
  std::vector<bool> conjunctive;
};

Network random_network(int size, unsigned seed) {
  std::mt19937 rng(seed);
  Network net{size, {}, {}, {}};
  for (int k = 0; k < size; ++k) {
    // The last module may be shorter: with size 12, node 10 gets base 10 and width min(5, 2) = 2.
    // Regulators are drawn with replacement, so a node can read the same regulator twice or read
    // itself.
    int base = k - k % kModule, width = std::min(kModule, size - base);
    int inputs = std::uniform_int_distribution<int>(2, 3)(rng);
    std::vector<int> regs;
    std::vector<bool> neg;
    for (int r = 0; r < inputs; ++r) regs.push_back(base + std::uniform_int_distribution<int>(0, width - 1)(rng));
    // This is the cascade link to the first node of the previous module. Module 0 has none.
    if (k == base && base > 0) regs.push_back(base - kModule);
    for (std::size_t r = 0; r < regs.size(); ++r) neg.push_back(std::bernoulli_distribution(0.4)(rng));
    net.regulators.push_back(regs);
    net.negated.push_back(neg);
    net.conjunctive.push_back(std::bernoulli_distribution(0.5)(rng));
  }
  return net;
}

// Current and next copies of a node are interleaved: node k uses variables 2k and 2k+1, so each
// pair sits side by side in the order.
int current(int k) { return 2 * k; }
int next(int k) { return 2 * k + 1; }

double seconds_since(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

struct Outcome {
  // Counts are kept as doubles because the state count of 60 nodes overflows any int.
  double forward_seconds, backward_seconds, forward_states, backward_states;
  int forward_steps, backward_steps;
};

// Times reach(forward, states, steps) forward, then backward, from the same set.
template <class Reach>
Outcome time_both_directions(Reach reach) {
  Outcome out{};
  auto start = std::chrono::steady_clock::now();
  reach(true, out.forward_states, out.forward_steps);
  out.forward_seconds = seconds_since(start);
  start = std::chrono::steady_clock::now();
  reach(false, out.backward_states, out.backward_steps);
  out.backward_seconds = seconds_since(start);
  return out;
}

// ------------------------------------------------------------------ through the layer

struct LayerModel {
  // relation[k] ties only node k's next copy to the current state. The one-variable cubes and the
  // one-element variable lists serve the abstraction and the swap of that node alone.
  BDD zero;
  std::vector<BDD> relation;  // x'_k <-> f_k(x)
  std::vector<BDD> current_cube, next_cube;
  std::vector<std::vector<BDD>> current_var, next_var;
};

LayerModel layer_model(const Cudd& mgr, const Network& net) {
  LayerModel m;
  m.zero = mgr.bddZero();
  for (int k = 0; k < net.size; ++k) {
    // Starts from the identity of the chosen operator: true for AND, false for OR.
    BDD f = net.conjunctive[k] ? mgr.bddOne() : mgr.bddZero();
    for (std::size_t r = 0; r < net.regulators[k].size(); ++r) {
      BDD literal = mgr.bddVar(current(net.regulators[k][r]));
      if (net.negated[k][r]) literal = ~literal;
      f = net.conjunctive[k] ? f & literal : f | literal;
    }
    // XNOR, so a pair (x, x') satisfies it exactly when x'_k equals f_k(x).
    m.relation.push_back(~(mgr.bddVar(next(k)) ^ f));
    m.current_cube.push_back(mgr.bddVar(current(k)));
    m.next_cube.push_back(mgr.bddVar(next(k)));
    m.current_var.push_back({mgr.bddVar(current(k))});
    m.next_var.push_back({mgr.bddVar(next(k))});
  }
  return m;
}

// This is the asynchronous image: the union over k of the moves that update node k alone. Forward,
// node k's current value is abstracted and the new value renamed into its place. Backward, the
// set's node k is renamed to the next copy and then matched against the update, so a state is kept
// when updating k lands in the set.
BDD layer_image(const LayerModel& m, const BDD& set, bool forward) {
  BDD result = m.zero;
  for (std::size_t k = 0; k < m.relation.size(); ++k) {
    if (forward)
      result |= set.AndAbstract(m.relation[k], m.current_cube[k]).SwapVariables(m.current_var[k], m.next_var[k]);
    else
      result |= set.SwapVariables(m.current_var[k], m.next_var[k]).AndAbstract(m.relation[k], m.next_cube[k]);
  }
  return result;
}

// Breadth-first search from start. Only new states feed the next image. steps also counts the
// final round that finds nothing, so a start with no new successors gives 1 step.
void layer_reach(const LayerModel& m, const BDD& start, bool forward, double& states, int& steps, int size) {
  BDD reached = start, frontier = start;
  steps = 0;
  while (!frontier.IsZero()) {
    frontier = layer_image(m, frontier, forward) - reached;
    reached |= frontier;
    ++steps;
  }
  states = reached.CountMinterm(size);
}

Outcome run_layer(const Network& net, int& table_nodes, int& cache_entries) {
  // The layer is built on the engine, so its statistics give the node table and cache sizes the
  // layer set up. run_engine reuses them so both sides start from the same sizes.
  Cudd mgr(2 * net.size);
  bddStat stat;
  bdd_stats(&stat);
  table_nodes = stat.nodenum;
  cache_entries = stat.cachesize;
  LayerModel m = layer_model(mgr, net);
  BDD origin = mgr.bddOne();
  // The origin is the state with every node at 0.
  for (int k = 0; k < net.size; ++k) origin &= ~mgr.bddVar(current(k));
  return time_both_directions([&](bool forward, double& states, int& steps) {
    layer_reach(m, origin, forward, states, steps, net.size);
  });
}

// ------------------------------------------------------------------ the engine's C interface

int ref(int node) { return bdd_addref(node); }
// ref returns the node it referenced, so a fresh result can be wrapped and kept alive across later
// operations that may collect garbage.
void unref(int node) { bdd_delref(node); }

// Replaces *slot by value (already referenced), releasing the old value.
void assign(int* slot, int value) {
  // The new value is computed before the call, so the old operand stays referenced while it is
  // used. For example, f in bdd_apply(f, ...) is only released afterwards.
  unref(*slot);
  *slot = value;
}

struct EngineModel {
  std::vector<int> relation, current_cube, next_cube;
  // Each pair maps current k to next k and back, so one replace swaps that node's two copies. The
  // pairs are freed in run_engine.
  std::vector<bddPair*> swap;
};

EngineModel engine_model(const Network& net) {
  EngineModel m;
  for (int k = 0; k < net.size; ++k) {
    // The constant nodes 1 and 0 play the role of the layer's bddOne and bddZero.
    int f = net.conjunctive[k] ? 1 : 0;
    for (std::size_t r = 0; r < net.regulators[k].size(); ++r) {
      int literal = net.negated[k][r] ? bdd_nithvar(current(net.regulators[k][r])) : bdd_ithvar(current(net.regulators[k][r]));
      assign(&f, ref(bdd_apply(f, literal, net.conjunctive[k] ? bddop_and : bddop_or)));
    }
    m.relation.push_back(ref(bdd_apply(bdd_ithvar(next(k)), f, bddop_biimp)));
    // The relation now holds f, so this node's own reference can go.
    unref(f);
    m.current_cube.push_back(bdd_ithvar(current(k)));
    m.next_cube.push_back(bdd_ithvar(next(k)));
    bddPair* pair = bdd_newpair();
    bdd_setpair(pair, current(k), next(k));
    bdd_setpair(pair, next(k), current(k));
    m.swap.push_back(pair);
  }
  return m;
}

// This mirrors layer_image step by step. Every intermediate is referenced until it has been folded
// in. The result comes back with one reference that the caller must release, as engine_reach does.
int engine_image(const EngineModel& m, int set, bool forward) {
  int result = 0;
  for (std::size_t k = 0; k < m.relation.size(); ++k) {
    int step;
    if (forward) {
      int product = ref(bdd_appex(set, m.relation[k], bddop_and, m.current_cube[k]));
      step = ref(bdd_replace(product, m.swap[k]));
      unref(product);
    } else {
      int renamed = ref(bdd_replace(set, m.swap[k]));
      step = ref(bdd_appex(renamed, m.relation[k], bddop_and, m.next_cube[k]));
      unref(renamed);
    }
    assign(&result, ref(bdd_apply(result, step, bddop_or)));
    unref(step);
  }
  return result;
}

// Works like layer_reach, but with explicit references: start stays the caller's, and reached and
// frontier hold their own. The satcount covers all 2*size variables, so a reached set of just the
// origin gives 2^60 / 2^60 = 1 state at 60 nodes.
void engine_reach(const EngineModel& m, int start, bool forward, double& states, int& steps, int size) {
  int reached = ref(start), frontier = ref(start);
  steps = 0;
  while (frontier != 0) {
    int image = engine_image(m, frontier, forward);
    // The frontier is taken against reached before reached grows, as on the layer side.
    assign(&frontier, ref(bdd_apply(image, reached, bddop_diff)));
    unref(image);
    assign(&reached, ref(bdd_apply(reached, frontier, bddop_or)));
    ++steps;
  }
  // Count over the current-state variables: every next-state variable is free in reached.
  states = bdd_satcount(reached) / std::ldexp(1.0, size);
  unref(reached);
  unref(frontier);
}

// An empty collection hook, so collections during timing do nothing besides collecting.
void silent_collection(int, bddGbcStat*) {}

Outcome run_engine(const Network& net, int table_nodes, int cache_entries) {
  // bdd_init must come before every other engine call. The matching bdd_done comes only after
  // origin and the pairs are released.
  bdd_init(table_nodes, cache_entries);
  bdd_gbc_hook(silent_collection);
  bdd_setvarnum(2 * net.size);
  bdd_setmaxincrease(std::max(table_nodes, 1 << 20));
  bdd_setminfreenodes(33);
  // The ratio follows the layer's sizes: a table of 1,000,000 nodes with 100,000 cache entries
  // gives 10, never less than 1.
  bdd_setcacheratio(std::max(1, table_nodes / cache_entries));
  EngineModel m = engine_model(net);
  // Builds the same all-zero origin as the layer side, one negated literal at a time.
  int origin = 1;
  for (int k = 0; k < net.size; ++k) assign(&origin, ref(bdd_apply(origin, bdd_nithvar(current(k)), bddop_and)));
  Outcome out = time_both_directions([&](bool forward, double& states, int& steps) {
    engine_reach(m, origin, forward, states, steps, net.size);
  });
  unref(origin);
  for (bddPair* pair : m.swap) bdd_freepair(pair);
  bdd_done();
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  // atoi gives 0 for text that is not a number, so a bad node count or repeat count fails the
  // check below.
  int nodes = argc > 1 ? std::atoi(argv[1]) : 60;
  unsigned seed = argc > 2 ? static_cast<unsigned>(std::atoi(argv[2])) : 1;
  int repeats = argc > 3 ? std::atoi(argv[3]) : 3;
  if (nodes < 4 || repeats < 1) {
    std::fprintf(stderr, "usage: bench_dd_reach [nodes>=4] [seed] [repeats>=1]\n");
    return 1;
  }
  // Line buffering makes each result line appear as soon as it is printed.
  std::setvbuf(stdout, nullptr, _IOLBF, 0);
  Network net = random_network(nodes, seed);
  std::printf("network: %d nodes, seed %u, %d repeats (best time of each)\n", nodes, seed, repeats);
  // best[v][d] holds the best time for v (0 layer, 1 engine) and d (0 forward, 1 backward). 1e300
  // lets the first measurement win the first min.
  double best[2][2] = {{1e300, 1e300}, {1e300, 1e300}};
  Outcome last[2];
  for (int r = 0; r < repeats; ++r) {
    int table_nodes = 0, cache_entries = 0;
    // Each repeat builds both managers afresh. The layer runs first because the engine takes its
    // table and cache sizes.
    last[0] = run_layer(net, table_nodes, cache_entries);
    last[1] = run_engine(net, table_nodes, cache_entries);
    for (int v = 0; v < 2; ++v) {
      best[v][0] = std::min(best[v][0], last[v].forward_seconds);
      best[v][1] = std::min(best[v][1], last[v].backward_seconds);
    }
    if (r == 0) std::printf("node table %d, cache %d entries per operation\n", table_nodes, cache_entries);
  }
  const char* names[2] = {"layer ", "engine"};
  for (int v = 0; v < 2; ++v)
    std::printf("%s  forward %8.3f s (%d steps, %g states)  backward %8.3f s (%d steps, %g states)\n", names[v],
                best[v][0], last[v].forward_steps, last[v].forward_states, best[v][1], last[v].backward_steps,
                last[v].backward_states);
  // Both sides count the same set, so their counts must match exactly. Any difference ends the run
  // with status 1.
  if (last[0].forward_states != last[1].forward_states || last[0].backward_states != last[1].backward_states) {
    std::printf("the two computations disagree\n");
    return 1;
  }
  // For example, 1.2 s through the layer against 1.0 s for the engine prints +20.0 %.
  std::printf("layer cost: forward %+.1f %%, backward %+.1f %%\n", 100 * (best[0][0] / best[1][0] - 1),
              100 * (best[0][1] / best[1][1] - 1));
  return 0;
}
