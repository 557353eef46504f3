// BDD operations checked against brute-force truth tables over 10 variables, in the initial
// variable order and after a forced reordering with variable groups, with the variables made
// in the order of their indices or in another order.

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <numeric>
#include <limits>
#include <map>
#include <set>
#include <tuple>

#include "dd/dd.h"
#include "dd/layer.h"
#include "dd/truth_table.h"

using truth::bit;
using truth::Table;

namespace {

constexpr int n = 10;
constexpr int rounds = 12;

// How a test's manager starts: its variables made in a random order (each group's members
// together, in the order of their indices) or in the order of their indices, and scrambled.
struct start {
  bool made_in_order;
  bool scrambled;
};

class BddProperties : public ::testing::TestWithParam<start> {
 protected:
  std::mt19937 rng{20261212};
  Cudd mgr{n, 0, CUDD_UNIQUE_SLOTS, CUDD_CACHE_SLOTS, 0, made_order(GetParam())};

  void SetUp() override {
    if (GetParam().scrambled) scramble_order(mgr, rng);
  }

  // The order to make the variables in (none: the order of their indices), drawn apart from
  // the tests' own draws.
  static std::vector<int> made_order(const start& how) {
    std::mt19937 own{7};
    return how.made_in_order ? unit_order(own, false) : std::vector<int>{};
  }

  // The units of the groups of `scramble_order` (a pair 2-3, a triple 5-7) and the other
  // variables in a random order, the triple's members shuffled when asked.
  static std::vector<int> unit_order(std::mt19937& rng, bool shuffle_triple) {
    std::vector<std::vector<int>> units{{0}, {1}, {2, 3}, {4}, {5, 6, 7}, {8}, {9}};
    std::shuffle(units.begin(), units.end(), rng);
    std::vector<int> order;
    for (auto& unit : units) {
      if (unit.size() == 3 && shuffle_triple) std::shuffle(unit.begin(), unit.end(), rng);
      order.insert(order.end(), unit.begin(), unit.end());
    }
    return order;
  }

  // Declares groups (a fixed pair 2-3, a free triple 5-7), imposes a random order that
  // keeps them together, and sifts with a function that favours yet another order, so
  // that the checks run on a thoroughly changed order.
  static void scramble_order(Cudd& mgr, std::mt19937& rng) {
    Cudd_MakeTreeNode(mgr.getManager(), 2, 2, MTR_FIXED);
    Cudd_MakeTreeNode(mgr.getManager(), 5, 3, MTR_DEFAULT);
    std::vector<int> order = unit_order(rng, true);
    mgr.ShuffleHeap(order.data());
    for (int level = 0; level < n; ++level) ASSERT_EQ(mgr.ReadInvPerm(level), order[level]);
    BDD pull = mgr.bddZero();
    for (int i = 0; i + 5 < n; ++i) pull |= mgr.bddVar(i) & mgr.bddVar(i + 5);
    std::vector<int> before = levels(mgr);
    mgr.ReduceHeap(CUDD_REORDER_GROUP_SIFT, 0);
    ASSERT_NE(levels(mgr), before);
    // The fixed pair stays adjacent in its order; the free triple stays together.
    EXPECT_EQ(mgr.ReadPerm(3), mgr.ReadPerm(2) + 1);
    std::vector<int> triple{mgr.ReadPerm(5), mgr.ReadPerm(6), mgr.ReadPerm(7)};
    std::sort(triple.begin(), triple.end());
    EXPECT_EQ(triple[2] - triple[0], 2);
  }

  static std::vector<int> levels(const Cudd& mgr) {
    std::vector<int> result;
    for (int i = 0; i < n; ++i) result.push_back(mgr.ReadPerm(i));
    return result;
  }

  Table random_table() {
    return std::bernoulli_distribution(0.3)(rng) ? truth::random_sparse_table(rng, n, 4)
                                                 : truth::random_table(rng, n);
  }
  BDD build(const Table& t) { return truth::build(mgr, t, n); }
  Table table(const BDD& f) { return truth::table_of(mgr, f, n); }

  std::vector<int> random_subset() {
    std::vector<int> vars;
    for (int i = 0; i < n; ++i)
      if (std::bernoulli_distribution(0.4)(rng)) vars.push_back(i);
    return vars;
  }
  std::vector<BDD> var_list(const std::vector<int>& indices) {
    std::vector<BDD> list;
    for (int i : indices) list.push_back(mgr.bddVar(i));
    return list;
  }
  BDD positive_cube(const std::vector<int>& indices) {
    BDD cube = mgr.bddOne();
    for (int i : indices) cube &= mgr.bddVar(i);
    return cube;
  }
  // Assignment numbers as read in level order (level 0 most significant), for order checks.
  std::uint32_t level_rank(std::uint32_t a) {
    std::uint32_t rank = 0;
    for (int level = 0; level < n; ++level) rank = (rank << 1) | bit(a, mgr.ReadInvPerm(level));
    return rank;
  }
};

TEST_P(BddProperties, AlgebraAndComparisons) {
  for (int round = 0; round < rounds; ++round) {
    Table tf = random_table(), tg = round == 0 ? tf : random_table();
    BDD f = build(tf), g = build(tg);
    Table t_and(tf.size()), t_or(tf.size()), t_xor(tf.size()), t_diff(tf.size()), t_not(tf.size());
    Table t_ite(tf.size());  // where f, g; elsewhere g's negation
    bool implies = true;
    for (std::size_t a = 0; a < tf.size(); ++a) {
      t_ite[a] = tf[a] ? tg[a] : !tg[a];
      t_and[a] = tf[a] && tg[a];
      t_or[a] = tf[a] || tg[a];
      t_xor[a] = tf[a] != tg[a];
      t_diff[a] = tf[a] && !tg[a];
      t_not[a] = !tf[a];
      implies = implies && (!tf[a] || tg[a]);
    }
    EXPECT_EQ(table(f & g), t_and);
    EXPECT_EQ(table(f | g), t_or);
    EXPECT_EQ(table(f ^ g), t_xor);
    EXPECT_EQ(table(f - g), t_diff);
    EXPECT_EQ(table(!f), t_not);
    EXPECT_EQ(!f, ~f);
    EXPECT_EQ(table(f.Ite(g, ~g)), t_ite);
    BDD h = f;
    h &= g;
    EXPECT_EQ(h, f & g);
    h |= g;
    EXPECT_EQ(h, (f & g) | g);
    h ^= f;
    EXPECT_EQ(h, ((f & g) | g) ^ f);
    h -= g;
    EXPECT_EQ(h, (((f & g) | g) ^ f) - g);
    EXPECT_EQ(f.Leq(g), implies);
    EXPECT_EQ(f <= g, implies);
    EXPECT_EQ(g >= f, implies);
    EXPECT_EQ(f < g, implies && tf != tg);
    EXPECT_EQ(f == g, tf == tg);
    EXPECT_EQ(f != g, tf != tg);
    EXPECT_EQ(build(tf), f) << "equal functions have one identity";
    EXPECT_EQ(build(tf).getNode(), f.getNode());
  }
  EXPECT_TRUE(mgr.bddZero().IsZero());
  EXPECT_TRUE(mgr.bddOne().IsOne());
  EXPECT_FALSE(mgr.bddVar(3).IsZero());
  EXPECT_FALSE(mgr.bddVar(3).IsOne());
}

TEST_P(BddProperties, QuantificationAndRelationalProduct) {
  for (int round = 0; round < rounds; ++round) {
    Table tf = random_table(), tg = random_table();
    std::vector<int> vars = random_subset();
    std::uint32_t mask = 0;
    for (int i : vars) mask |= 1u << i;
    Table t_exist(tf.size()), t_relprod(tf.size());
    for (std::uint32_t a = 0; a < tf.size(); ++a)
      for (std::uint32_t b = 0; b < tf.size(); ++b)
        if ((a & ~mask) == (b & ~mask)) {
          t_exist[a] = t_exist[a] || tf[b];
          t_relprod[a] = t_relprod[a] || (tf[b] && tg[b]);
        }
    BDD f = build(tf), g = build(tg), cube = positive_cube(vars);
    EXPECT_EQ(table(f.ExistAbstract(cube)), t_exist);
    EXPECT_EQ(table(f.AndAbstract(g, cube)), t_relprod);
    EXPECT_EQ(f.ExistAbstract(mgr.bddOne()), f);
    // The same through a list of variables, in any order, with repeats and the empty cube.
    std::vector<BDD> list{mgr.bddOne()};
    for (auto i = vars.rbegin(); i != vars.rend(); ++i) list.push_back(mgr.bddVar(*i));
    if (!vars.empty()) list.push_back(mgr.bddVar(vars.front()));
    EXPECT_EQ(table(f.ExistAbstractVars(list)), t_exist);
    EXPECT_EQ(f.ExistAbstractVars({}), f);
    // The same through a test of the indices.
    const auto listed = [&](unsigned int index) {
      return std::count(vars.begin(), vars.end(), static_cast<int>(index)) > 0;
    };
    EXPECT_EQ(table(f.ExistAbstractWhere(listed)), t_exist);
  }
}

TEST_P(BddProperties, ComputeCubeOfAnyListOfVariables) {
  for (int round = 0; round < rounds; ++round) {
    std::vector<int> vars = random_subset();
    Table expected(std::size_t{1} << n);
    for (std::uint32_t a = 0; a < expected.size(); ++a)
      expected[a] = std::all_of(vars.begin(), vars.end(), [&](int i) { return bit(a, i); });
    // Listed in any order, with a repeat.
    std::shuffle(vars.begin(), vars.end(), rng);
    if (!vars.empty()) vars.push_back(vars.front());
    EXPECT_EQ(table(mgr.bddComputeCube(var_list(vars))), expected);
    // With a phase per variable; a variable listed with both phases gives false.
    std::vector<int> phase;
    for (size_t i = 0; i < vars.size(); ++i) phase.push_back(vars[i] % 2);
    if (!vars.empty()) phase.back() = phase.front();
    Table with_phases(expected.size());
    for (std::uint32_t a = 0; a < expected.size(); ++a)
      with_phases[a] =
          std::all_of(vars.begin(), vars.end(), [&](int i) { return bit(a, i) == (i % 2 == 1); });
    EXPECT_EQ(table(mgr.bddComputeCube(var_list(vars), phase)), with_phases);
    if (!vars.empty()) {
      phase.back() = 1 - phase.front();
      EXPECT_TRUE(mgr.bddComputeCube(var_list(vars), phase).IsZero());
    }
  }
}

TEST_P(BddProperties, SwapVariablesBothWays) {
  for (int round = 0; round < rounds; ++round) {
    std::vector<int> perm(n);
    std::iota(perm.begin(), perm.end(), 0);
    std::shuffle(perm.begin(), perm.end(), rng);
    int pairs = 1 + round % (n / 2);
    std::vector<int> x(perm.begin(), perm.begin() + pairs), y(perm.begin() + pairs, perm.begin() + 2 * pairs);
    Table tf = random_table(), expected(tf.size());
    for (std::uint32_t a = 0; a < tf.size(); ++a) {
      std::uint32_t b = a;
      for (int k = 0; k < pairs; ++k) {
        b &= ~((1u << x[k]) | (1u << y[k]));
        b |= static_cast<std::uint32_t>(bit(a, y[k])) << x[k];
        b |= static_cast<std::uint32_t>(bit(a, x[k])) << y[k];
      }
      expected[a] = tf[b];
    }
    BDD f = build(tf);
    BDD swapped = f.SwapVariables(var_list(x), var_list(y));
    EXPECT_EQ(table(swapped), expected);
    EXPECT_EQ(swapped.SwapVariables(var_list(y), var_list(x)), f);
  }
}

TEST_P(BddProperties, FlipNegatesOneVariableAndEvalReadsAnAssignment) {
  for (int round = 0; round < rounds; ++round) {
    const int var = round % n;
    Table tf = random_table(), expected(tf.size());
    for (std::uint32_t a = 0; a < tf.size(); ++a) expected[a] = tf[a ^ (1u << var)];
    BDD f = build(tf);
    EXPECT_EQ(table(f.Flip(static_cast<unsigned>(var))), expected);
    // The table of the nodes, the function's and its constants', reads the same values.
    const BddTable nodes(f), one(build(Table(tf.size(), 1))), zero(build(Table(tf.size(), 0)));
    for (std::uint32_t a = 0; a < tf.size(); a += 7) {
      std::vector<char> values(n);
      for (int i = 0; i < n; ++i) values[i] = bit(a, i);
      EXPECT_EQ(f.Eval(values), static_cast<bool>(tf[a]));
      EXPECT_EQ(nodes.Eval(values), static_cast<bool>(tf[a]));
      // With the flipped variable left without a value, a value is given only where the path
      // does not read it, and then holds for both of its values; always where f never reads it.
      std::vector<signed char> partial(values.begin(), values.end());
      EXPECT_EQ(f.EvalPartial(partial), static_cast<int>(tf[a]));
      partial[static_cast<size_t>(var)] = -1;
      const int value = f.EvalPartial(partial);
      if (f == f.Flip(static_cast<unsigned>(var))) EXPECT_GE(value, 0);
      if (value >= 0) {
        EXPECT_EQ(value, static_cast<int>(tf[a]));
        EXPECT_EQ(value, static_cast<int>(tf[a ^ (1u << var)]));
      }
      EXPECT_TRUE(one.Eval(values));
      EXPECT_FALSE(zero.Eval(values));
    }
  }
}

TEST_P(BddProperties, ConjunctionIsZeroWithFlippedAndNegatedFactors) {
  int zero = 0, not_zero = 0;
  for (int round = 0; round < 20 * rounds; ++round) {
    const int var = round % n;
    const std::size_t count = 1 + round % 4;
    std::vector<Table> tables;
    std::vector<BDD> functions;
    std::vector<FlipFactor> factors;
    for (std::size_t k = 0; k < count; ++k) {
      // Sparse factors and negated dense ones make false conjunctions common.
      const bool dense = std::bernoulli_distribution(0.4)(rng);
      tables.push_back(dense ? truth::random_table(rng, n) : truth::random_sparse_table(rng, n, 6));
      functions.push_back(build(tables.back()));
    }
    for (std::size_t k = 0; k < count; ++k) {
      const bool negated = truth::count(tables[k]) > tables[k].size() / 4;
      factors.push_back({&functions[k], std::bernoulli_distribution(0.5)(rng), negated});
    }
    bool expected = true;
    for (std::uint32_t a = 0; a < tables[0].size() && expected; ++a) {
      bool all = true;
      for (std::size_t k = 0; k < count && all; ++k)
        all = tables[k][factors[k].flipped ? a ^ (1u << var) : a] != factors[k].negated;
      expected = !all;
    }
    EXPECT_EQ(ConjunctionIsZero(factors, static_cast<unsigned>(var)), expected) << "round " << round;
    // Asked again, the same answer: nothing a walk keeps outlives it.
    EXPECT_EQ(ConjunctionIsZero(factors, static_cast<unsigned>(var)), expected) << "round " << round;
    (expected ? zero : not_zero)++;
  }
  EXPECT_GT(zero, 10);
  EXPECT_GT(not_zero, 10);
}

TEST_P(BddProperties, PickOneMintermTakesTheElseBranchFirst) {
  for (int round = 0; round < rounds; ++round) {
    Table tf = random_table();
    if (truth::count(tf) == 0) continue;
    std::vector<int> vars = round % 2 ? random_subset() : std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
    // Smallest satisfying assignment in level order, restricted to vars.
    std::uint32_t best = 0;
    bool found = false;
    for (std::uint32_t a = 0; a < tf.size(); ++a)
      if (tf[a] && (!found || level_rank(a) < level_rank(best))) best = a, found = true;
    BDD expected = mgr.bddOne();
    for (int i : vars) expected &= bit(best, i) ? mgr.bddVar(i) : !mgr.bddVar(i);
    EXPECT_EQ(build(tf).PickOneMinterm(var_list(vars)), expected);
  }
}

// The cube of the literals a set implies, against the values its assignments give each variable:
// on random sets narrowed by random literals (so that some are implied), single assignments, and
// the constants.
TEST_P(BddProperties, ImpliedCubeHoldsTheValuesEveryAssignmentGives) {
  for (int round = 0; round < 4 * rounds; ++round) {
    Table tf = round == 0 ? Table(std::size_t{1} << n, true) : random_table();
    if (round % 4 == 1) {
      const auto only = static_cast<std::uint32_t>(rng() % tf.size());
      for (std::uint32_t a = 0; a < tf.size(); ++a) tf[a] = a == only;
    }
    for (int i : round % 4 == 2 ? std::vector<int>{} : random_subset())
      if (std::bernoulli_distribution(0.6)(rng)) {
        const bool value = std::bernoulli_distribution(0.5)(rng);
        for (std::uint32_t a = 0; a < tf.size(); ++a) tf[a] = tf[a] && bit(a, i) == value;
      }
    const std::vector<int> vars =
        round % 2 ? random_subset() : std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
    BDD expected = truth::count(tf) == 0 ? mgr.bddZero() : mgr.bddOne();
    for (int i : vars)
      for (bool value : {false, true}) {
        bool every = truth::count(tf) > 0;
        for (std::uint32_t a = 0; a < tf.size(); ++a) every = every && (!tf[a] || bit(a, i) == value);
        if (every) expected &= value ? mgr.bddVar(i) : !mgr.bddVar(i);
      }
    EXPECT_EQ(build(tf).ImpliedCube(var_list(vars)), expected) << "round " << round;
  }
}

// A random cube's literals, from the top of the order down: every literal it was built from,
// each once, at ascending levels; true has none.
TEST_P(BddProperties, CubeLiteralsListACubeFromTheTop) {
  for (int round = 0; round < 4 * rounds; ++round) {
    std::map<unsigned, bool> built;
    BDD cube = mgr.bddOne();
    for (int i : round == 0 ? std::vector<int>{} : random_subset()) {
      const bool value = std::bernoulli_distribution(0.5)(rng);
      built[static_cast<unsigned>(i)] = value;
      cube &= value ? mgr.bddVar(i) : !mgr.bddVar(i);
    }
    const std::vector<std::pair<unsigned, bool>> literals = cube.CubeLiterals();
    const std::map<unsigned, bool> listed(literals.begin(), literals.end());
    EXPECT_EQ(listed, built) << "round " << round;
    EXPECT_EQ(literals.size(), built.size()) << "round " << round;
    for (size_t k = 1; k < literals.size(); ++k)
      EXPECT_LT(mgr.ReadPerm(static_cast<int>(literals[k - 1].first)),
                mgr.ReadPerm(static_cast<int>(literals[k].first)))
          << "round " << round;
  }
}

TEST_P(BddProperties, CountsSupportAndNodes) {
  for (int round = 0; round < rounds; ++round) {
    Table tf = random_table();
    BDD f = build(tf);
    int c = truth::count(tf);
    EXPECT_EQ(f.CountMinterm(n), c);
    EXPECT_EQ(f.CountMinterm(n + 3), c * 8.0);
    EXPECT_EQ(f.CountMinterm(n - 2), c / 4.0);

    std::vector<unsigned int> support;
    for (int i = 0; i < n; ++i) {
      bool depends = false;
      for (std::uint32_t a = 0; a < tf.size(); ++a) depends = depends || tf[a] != tf[a ^ (1u << i)];
      if (depends) support.push_back(static_cast<unsigned int>(i));
    }
    EXPECT_EQ(f.SupportIndices(), support);
    if (!support.empty()) {  // the top node's variable: the support's variable of least level
      unsigned int top = support.front();
      for (unsigned int i : support)
        if (mgr.ReadPerm(static_cast<int>(i)) < mgr.ReadPerm(static_cast<int>(top))) top = i;
      EXPECT_EQ(f.NodeReadIndex(), top);
    }

    // Nodes with complemented edges: distinct non-constant cofactors under the level order,
    // a function and its negation counted once, plus the constant.
    std::set<Table> classes, stored;
    for (int depth = 0; depth < n; ++depth) {
      for (std::uint32_t prefix = 0; prefix < (1u << depth); ++prefix) {
        std::uint32_t fixed_mask = 0, fixed_bits = 0;
        for (int level = 0; level < depth; ++level) {
          int i = mgr.ReadInvPerm(level);
          fixed_mask |= 1u << i;
          fixed_bits |= static_cast<std::uint32_t>(bit(prefix, level)) << i;
        }
        Table cofactor(tf.size());
        for (std::uint32_t b = 0; b < tf.size(); ++b) cofactor[b] = tf[(b & ~fixed_mask) | fixed_bits];
        int ones = truth::count(cofactor);
        if (ones == 0 || ones == static_cast<int>(tf.size())) continue;
        Table negation(cofactor.size());
        for (std::size_t b = 0; b < cofactor.size(); ++b) negation[b] = !cofactor[b];
        classes.insert(std::min(cofactor, negation));
        stored.insert(cofactor);
      }
    }
    EXPECT_EQ(f.nodeCount(), static_cast<int>(classes.size()) + 1);
    // Without complemented edges, every distinct non-constant cofactor is a node of its own.
    EXPECT_EQ(f.storedNodeCount(), static_cast<int>(stored.size()));
  }
  EXPECT_EQ(mgr.bddOne().nodeCount(), 1);
  EXPECT_EQ(mgr.bddZero().nodeCount(), 1);
  EXPECT_EQ(mgr.bddVar(4).nodeCount(), 2);
  EXPECT_EQ(mgr.bddOne().storedNodeCount(), 0);
  EXPECT_EQ(mgr.bddVar(4).storedNodeCount(), 1);
}

TEST_P(BddProperties, CubeListingIsDepthFirstElseFirst) {
  for (int round = 0; round < rounds; ++round) {
    Table tf = random_table();
    BDD f = build(tf);
    std::vector<std::vector<int>> cubes = f.GetMinterm();
    Table covered(tf.size(), false);
    for (const std::vector<int>& cube : cubes) {
      ASSERT_EQ(cube.size(), static_cast<std::size_t>(n));
      for (std::uint32_t a = 0; a < tf.size(); ++a) {
        bool inside = true;
        for (int i = 0; i < n; ++i) inside = inside && (cube[i] == 2 || cube[i] == bit(a, i));
        if (!inside) continue;
        EXPECT_FALSE(covered[a]) << "cubes overlap";
        covered[a] = true;
      }
    }
    EXPECT_EQ(covered, tf);
    // Consecutive cubes part at their first differing level: the earlier takes 0, the later 1.
    for (std::size_t k = 1; k < cubes.size(); ++k) {
      int level = 0;
      while (cubes[k - 1][mgr.ReadInvPerm(level)] == cubes[k][mgr.ReadInvPerm(level)]) ++level;
      int i = mgr.ReadInvPerm(level);
      EXPECT_EQ(cubes[k - 1][i], 0);
      EXPECT_EQ(cubes[k][i], 1);
    }
    // The largest cube has as few literals as the shortest path.
    if (cubes.empty()) continue;
    auto literals = [](const std::vector<int>& cube) {
      return static_cast<int>(std::count_if(cube.begin(), cube.end(), [](int v) { return v != 2; }));
    };
    int shortest = INT_MAX;
    for (const auto& cube : cubes) shortest = std::min(shortest, literals(cube));
    BDD largest = f.LargestCube();
    EXPECT_TRUE(largest <= f);
    ASSERT_EQ(largest.GetMinterm().size(), 1u);
    EXPECT_EQ(literals(largest.GetMinterm()[0]), shortest);
  }
  EXPECT_TRUE(mgr.bddZero().GetMinterm().empty());
  EXPECT_EQ(mgr.bddOne().GetMinterm(), std::vector<std::vector<int>>{std::vector<int>(n, 2)});
}

TEST_P(BddProperties, SplitSetTakesExactlyTheAskedNumber) {
  std::vector<int> all(n);
  std::iota(all.begin(), all.end(), 0);
  for (int round = 0; round < rounds; ++round) {
    BDD f = build(random_table());
    double total = f.CountMinterm(n);
    double m = std::floor(std::uniform_real_distribution<double>(0, total)(rng));
    for (double wanted : {0.0, m, total}) {
      BDD part = f.SplitSet(var_list(all), wanted);
      EXPECT_TRUE(part <= f);
      EXPECT_EQ(part.CountMinterm(n), wanted);
    }
  }
}

TEST_P(BddProperties, XeqyRelatesVariablePairs) {
  std::vector<int> x{0, 2, 4}, y{7, 8, 9};
  Table expected(std::size_t{1} << n);
  for (std::uint32_t a = 0; a < expected.size(); ++a)
    expected[a] = bit(a, 0) == bit(a, 7) && bit(a, 2) == bit(a, 8) && bit(a, 4) == bit(a, 9);
  EXPECT_EQ(table(mgr.Xeqy(var_list(x), var_list(y))), expected);
  EXPECT_TRUE(mgr.Xeqy({}, {}).IsOne());
}

// The closest-cube recursion on truth tables: distance and cube (0/1/2 per variable) of
// the f nearest to g, cofactoring on the variables in level order.
struct Closest {
  int distance;
  std::vector<int> cube;
};

class ClosestReference {
 public:
  explicit ClosestReference(const Cudd& mgr) : mgr_(mgr) {}

  Closest solve(int level, const Table& f, const Table& g) {
    auto key = std::make_tuple(level, f, g);
    auto found = memo_.find(key);
    if (found != memo_.end()) return found->second;
    return memo_[key] = compute(level, f, g);
  }

 private:
  static Table cofactor(const Table& t, int i, bool value) {
    Table result(t.size());
    for (std::uint32_t b = 0; b < t.size(); ++b) result[b] = t[value ? b | (1u << i) : b & ~(1u << i)];
    return result;
  }

  Closest compute(int level, const Table& f, const Table& g) {
    if (truth::count(f) == 0 || truth::count(g) == 0) return {INT_MAX, {}};
    if (level == n) return {0, std::vector<int>(n, 2)};
    int i = mgr_.ReadInvPerm(level);
    Table f1 = cofactor(f, i, true), f0 = cofactor(f, i, false);
    Table g1 = cofactor(g, i, true), g0 = cofactor(g, i, false);
    bool df = f1 != f0, dg = g1 != g0;
    if (!df && !dg) return solve(level + 1, f, g);
    Closest tt = solve(level + 1, f1, g1), ee = solve(level + 1, f0, g0);
    Closest best = tt;
    int branch = 1;
    if (ee.distance < best.distance) best = ee, branch = 0;
    if (df && dg && best.distance > 0) {
      Closest te = solve(level + 1, f1, g0), et = solve(level + 1, f0, g1);
      if (te.distance != INT_MAX && te.distance + 1 < best.distance) best = te, best.distance++, branch = 1;
      if (et.distance != INT_MAX && et.distance + 1 < best.distance) best = et, best.distance++, branch = 0;
    }
    bool omit = best.cube == tt.cube && best.distance == tt.distance && ee.distance == tt.distance &&
                ee.cube == tt.cube;
    if (!omit) best.cube[i] = branch;
    return best;
  }

  const Cudd& mgr_;
  std::map<std::tuple<int, Table, Table>, Closest> memo_;
};

TEST_P(BddProperties, ClosestCubeFollowsTheFourWayRecursion) {
  for (int round = 0; round < 2 * rounds; ++round) {
    Table tf = random_table(), tg = random_table();
    if (round % 3 == 0) {  // sparse sets far apart
      tf = truth::random_sparse_table(rng, n, 6);
      for (std::size_t a = 0; a < tf.size(); ++a) tf[a] = tf[a] && std::bernoulli_distribution(0.05)(rng);
      tg = truth::random_sparse_table(rng, n, 6);
      for (std::size_t a = 0; a < tg.size(); ++a)
        tg[a] = tg[a] && !tf[a] && std::bernoulli_distribution(0.05)(rng);
    }
    if (truth::count(tf) == 0 || truth::count(tg) == 0) continue;
    std::vector<std::uint32_t> in_g;
    for (std::uint32_t b = 0; b < tg.size(); ++b)
      if (tg[b]) in_g.push_back(b);
    auto nearest_in_g = [&in_g](std::uint32_t a) {
      int nearest = INT_MAX;
      for (std::uint32_t b : in_g) nearest = std::min(nearest, truth::hamming(a, b));
      return nearest;
    };
    int minimum = INT_MAX;
    for (std::uint32_t a = 0; a < tf.size(); ++a)
      if (tf[a]) minimum = std::min(minimum, nearest_in_g(a));
    int distance = -2;
    BDD cube = Cudd_bddClosestCube(mgr.getManager(), build(tf), build(tg), &distance);
    EXPECT_EQ(distance, minimum);
    ASSERT_FALSE(cube.IsZero());
    EXPECT_TRUE(cube <= build(tf));
    Table tc = table(cube);
    for (std::uint32_t a = 0; a < tc.size(); ++a) {
      if (tc[a]) {
        EXPECT_EQ(nearest_in_g(a), minimum) << "every minterm of the cube lies at the minimal distance";
      }
    }
    Closest expected = ClosestReference(mgr).solve(0, tf, tg);
    EXPECT_EQ(expected.distance, minimum);
    ASSERT_EQ(cube.GetMinterm().size(), 1u);
    EXPECT_EQ(cube.GetMinterm()[0], expected.cube);
  }
}

TEST_P(BddProperties, HandlesSurviveAForcedReordering) {
  std::vector<Table> tables;
  std::vector<BDD> functions;
  for (int k = 0; k < 8; ++k) {
    tables.push_back(random_table());
    functions.push_back(build(tables.back()));
  }
  std::vector<DdNode*> identities;
  for (const BDD& f : functions) identities.push_back(f.getNode());
  if (!GetParam().scrambled) Cudd_MakeTreeNode(mgr.getManager(), 2, 2, MTR_DEFAULT);
  BDD pull = mgr.bddZero();
  for (int i = 0; i + 5 < n; ++i) pull |= mgr.bddVar(i) & mgr.bddVar(n - 1 - i);
  EXPECT_EQ(Cudd_ReduceHeap(mgr.getManager(), CUDD_REORDER_SIFT, 0), 1);
  for (std::size_t k = 0; k < functions.size(); ++k) {
    EXPECT_EQ(table(functions[k]), tables[k]);
    EXPECT_EQ(functions[k].getNode(), identities[k]);
    EXPECT_EQ(build(tables[k]), functions[k]);
  }
  for (int level = 0; level < n; ++level) EXPECT_EQ(mgr.ReadPerm(mgr.ReadInvPerm(level)), level);
  EXPECT_EQ(Cudd_ReadInvPerm(mgr.getManager(), 0), mgr.ReadInvPerm(0));
}

// Cubes built from the variables' levels (bddComputeCube, ExistAbstractVars) with an automatic
// reordering due at the first node they make: the reordering moves every variable, and the
// cube must still be over the listed ones.
TEST(AutomaticReordering, DueWhileACubeIsBuiltKeepsItsVariables) {
  constexpr int half = 12, vars = 2 * half;
  Cudd mgr(vars);
  std::vector<BDD> x;
  for (int i = 0; i < vars; ++i) x.push_back(mgr.bddVar(i));
  // Pairs (i, i + half) far apart: thousands of nodes, and sifting interleaves them.
  BDD pairs = mgr.bddZero();
  for (int i = 0; i < half; ++i) pairs |= x[i] & x[i + half];
  ASSERT_GT(pairs.storedNodeCount(), 4004);
  BDD all = mgr.bddOne();
  for (const BDD& v : x) all &= v;
  const std::vector<BDD> listed(x.begin(), x.begin() + half);
  BDD rest = mgr.bddOne(), first = mgr.bddOne();
  for (int i = 0; i < half; ++i) first &= x[i], rest &= x[i + half];
  std::vector<int> natural(vars);
  std::iota(natural.begin(), natural.end(), 0);
  mgr.AutodynEnable(CUDD_REORDER_SIFT);
  for (const bool by_quantification : {false, true}) {
    mgr.ShuffleHeap(natural.data());
    dd_layer::reorder_due = true;
    const BDD cube = by_quantification ? all.ExistAbstractVars(listed) : mgr.bddComputeCube(listed);
    EXPECT_NE(mgr.ReadInvPerm(1), 1) << "no reordering took place";
    EXPECT_EQ(cube, by_quantification ? rest : first);
  }
}

// Variables made after other nodes: nodes made later may take lower ids than the variables'
// own, and the engine, which visits the nodes by id to learn which variables meet, then misses
// some that do and would swap their levels without rebuilding the nodes. Every function keeps
// its value and its node across the reorderings asked for afterwards, and a new order, which
// could not be imposed soundly, is refused.
TEST(LateVariables, FunctionsKeepTheirValuesAcrossReorderings) {
  constexpr int early = 4;
  Cudd mgr(early);
  std::mt19937 rng(51);
  std::vector<BDD> dropped;
  for (int k = 0; k < 400; ++k) dropped.push_back(truth::build(mgr, truth::random_table(rng, early), early));
  mgr.bddVar(n - 1);  // the late variables, with node ids above those of the nodes just made
  dropped.clear();
  mgr.AutodynEnable(CUDD_REORDER_SIFT);
  dd_layer::reorder_when_due();  // collects the dropped nodes: their ids are taken again below
  std::vector<Table> tables;
  std::vector<BDD> functions;
  for (int k = 0; k < 40; ++k) {
    tables.push_back(truth::random_sparse_table(rng, n, 3));
    functions.push_back(truth::build(mgr, tables.back(), n));
  }
  BDD pull = mgr.bddZero();
  for (int i = 0; i + 5 < n; ++i) pull |= mgr.bddVar(i) & mgr.bddVar(n - 1 - i);
  Cudd_ReduceHeap(mgr.getManager(), CUDD_REORDER_SIFT, 0);
  dd_layer::reorder_due = true;
  pull |= mgr.bddVar(0);  // adopting the result runs the automatic reordering that is due
  for (std::size_t k = 0; k < functions.size(); ++k) {
    EXPECT_EQ(truth::table_of(mgr, functions[k], n), tables[k]) << k;
    EXPECT_EQ(truth::build(mgr, tables[k], n), functions[k]) << k;
  }
  std::vector<int> reversed(n);
  std::iota(reversed.rbegin(), reversed.rend(), 0);
  EXPECT_EXIT(mgr.ShuffleHeap(reversed.data()), testing::ExitedWithCode(1), "made after other diagrams");
}

// The walk on functions of a thousand nodes and more, whose tests keep many more tuples than the first
// table of a walk holds (so the table grows within a walk and is reused by the next), against
// the conjunction built: the step tests of a saturation, the set found flipped, a move's guard
// and the set found negated, where the set found sometimes holds the guard's step (false) and
// sometimes not.
TEST(ConjunctionIsZero, AgreesWithTheBuiltConjunctionOnLargeFunctions) {
  constexpr int vars = 24;
  Cudd mgr(vars);
  std::mt19937 rng(43);
  auto random_cube = [&](int literals) {
    BDD cube = mgr.bddOne();
    for (int k = 0; k < literals; ++k) {
      const BDD var = mgr.bddVar(static_cast<int>(rng() % vars));
      cube &= rng() % 2 ? var : !var;
    }
    return cube;
  };
  int zero = 0, not_zero = 0, large = 0;
  for (int round = 0; round < 16; ++round) {
    BDD found = mgr.bddZero(), guard = mgr.bddZero();
    for (int k = 0; k < 150; ++k) found |= random_cube(9 + static_cast<int>(rng() % 4));
    for (int k = 0; k < 20; ++k) guard |= random_cube(4);
    const unsigned var = static_cast<unsigned>(rng() % vars);
    if (round % 2 == 0) found |= (found & guard).Flip(var);
    large += found.storedNodeCount() > 1000;
    for (const bool forward : {false, true}) {
      const BDD built = forward ? (found & guard).Flip(var) - found : found.Flip(var) & guard & !found;
      const std::vector<FlipFactor> factors{{&found, !forward, false}, {&guard}, {&found, forward, true}};
      const bool expected = built.IsZero();
      EXPECT_EQ(ConjunctionIsZero(factors, var), expected) << "round " << round;
      (expected ? zero : not_zero)++;
    }
  }
  EXPECT_GT(zero, 5);
  EXPECT_GT(not_zero, 5);
  EXPECT_GT(large, 10);
}

// The walks keep the nodes they read from one walk to the next: the answers hold across what
// moves or frees nodes between two walks (a new order set, a sifting, collections whose freed
// node ids new functions take).
TEST(ConjunctionIsZero, AgreesAcrossOrderChangesAndCollections) {
  constexpr int vars = 16;
  Cudd mgr(vars);
  std::mt19937 rng(7);
  auto random_set = [&](int cubes, int literals) {
    BDD set = mgr.bddZero();
    for (int c = 0; c < cubes; ++c) {
      BDD cube = mgr.bddOne();
      for (int k = 0; k < literals; ++k) {
        const BDD var = mgr.bddVar(static_cast<int>(rng() % vars));
        cube &= rng() % 2 ? var : !var;
      }
      set |= cube;
    }
    return set;
  };
  int zero = 0, not_zero = 0;
  auto check = [&](const BDD& found, const BDD& guard, unsigned var, const char* after) {
    for (const bool forward : {false, true}) {
      const BDD built = forward ? (found & guard).Flip(var) - found : found.Flip(var) & guard & !found;
      const std::vector<FlipFactor> factors{{&found, !forward, false}, {&guard}, {&found, forward, true}};
      EXPECT_EQ(ConjunctionIsZero(factors, var), built.IsZero()) << after;
      (built.IsZero() ? zero : not_zero)++;
    }
  };
  const std::vector<std::pair<const char*, std::function<void()>>> events{
      {"a reversed order",
       [&] {
         std::vector<int> reversed;
         for (int level = vars; level-- > 0;) reversed.push_back(mgr.ReadInvPerm(level));
         mgr.ShuffleHeap(reversed.data());
       }},
      {"a sifting", [&] { mgr.ReduceHeap(CUDD_REORDER_SIFT, 0); }},
      {"collections",
       [&] {
         for (int k = 0; k < 200; ++k) random_set(60, 6);
       }},
  };
  for (int round = 0; round < 12; ++round) {
    const unsigned var = static_cast<unsigned>(rng() % vars);
    BDD found = random_set(40, 6), guard = random_set(8, 3);
    // Closed under the guarded flip both ways, the set makes both tests false.
    for (BDD before; round % 2 == 0 && found != before;) {
      before = found;
      found |= (found & guard).Flip(var) | (found.Flip(var) & guard);
    }
    check(found, guard, var, "before");
    const auto& [event, run] = events[static_cast<std::size_t>(round) % events.size()];
    run();
    check(found, guard, var, event);
    const BDD fresh_found = random_set(40, 6), fresh_guard = random_set(8, 3);
    check(fresh_found, fresh_guard, var, event);
  }
  EXPECT_GT(zero, 5);
  EXPECT_GT(not_zero, 5);
}

INSTANTIATE_TEST_SUITE_P(Orders, BddProperties,
                         ::testing::Values(start{false, false}, start{false, true}, start{true, false},
                                           start{true, true}),
                         [](const ::testing::TestParamInfo<start>& info) {
                           return std::string(info.param.made_in_order ? "MadeInOrder" : "") +
                                  (info.param.scrambled ? "AfterGroupSifting" : "InitialOrder");
                         });

}  // namespace

// Counts of sets over thousands of variables, whose share of all assignments lies far below the
// smallest double: a state, two states, a cube with a few free variables, and with some
// variables the set does not read; the whole space past the largest double is infinite.
TEST(CountMinterm, ExactForFewStatesOverThousandsOfVariables) {
  constexpr int vars = 2400;
  Cudd mgr(vars);
  BDD state = mgr.bddOne(), other = mgr.bddOne(), cube = mgr.bddOne();
  for (int i = vars - 1; i >= 0; --i) {
    state = (i % 3 ? mgr.bddVar(i) : !mgr.bddVar(i)) & state;
    other = (i % 5 ? !mgr.bddVar(i) : mgr.bddVar(i)) & other;
    if (i % 200 != 7) cube = mgr.bddVar(i) & cube;
  }
  EXPECT_EQ(state.CountMinterm(vars), 1.0);
  EXPECT_EQ((state | other).CountMinterm(vars), 2.0);
  EXPECT_EQ(cube.CountMinterm(vars), 4096.0);
  EXPECT_EQ(cube.CountMinterm(vars + 3), 4096.0 * 8);
  EXPECT_EQ((state | cube).CountMinterm(vars), 4097.0);
  EXPECT_EQ(mgr.bddZero().CountMinterm(vars), 0.0);
  EXPECT_EQ(mgr.bddOne().CountMinterm(vars), std::numeric_limits<double>::infinity());
}

// On a manager of many variables a short list is swapped through one scratch table set for the
// call: each swap renames exactly its own pairs, whatever the swaps before it renamed, as the
// long lists (tables of their own) do.
TEST(SwapVariables, ShortListsOfALargeManagerSwapOnlyTheirPairs) {
  constexpr int vars = 5000;
  Cudd mgr(vars);
  std::mt19937 rng(23);
  std::vector<int> used;
  for (int i = 0; i < 24; ++i) used.push_back(static_cast<int>(rng() % vars));
  std::sort(used.begin(), used.end());
  used.erase(std::unique(used.begin(), used.end()), used.end());
  for (int round = 0; round < 30; ++round) {
    BDD f = mgr.bddZero();
    for (int c = 0; c < 4; ++c) {
      BDD cube = mgr.bddOne();
      for (int i : used)
        if (rng() % 3 == 0) cube &= rng() % 2 ? mgr.bddVar(i) : !mgr.bddVar(i);
      f |= cube;
    }
    // Disjoint pairs among the used variables, then, for a long list, pairs of unused ones.
    std::vector<int> shuffled = used;
    std::shuffle(shuffled.begin(), shuffled.end(), rng);
    const size_t pairs = 1 + rng() % (shuffled.size() / 2);
    std::vector<BDD> x, y;
    std::vector<int> swapped(vars);
    for (int i = 0; i < vars; ++i) swapped[static_cast<size_t>(i)] = i;
    for (size_t k = 0; k < pairs; ++k) {
      const int a = shuffled[2 * k], b = shuffled[2 * k + 1];
      x.push_back(mgr.bddVar(a));
      y.push_back(mgr.bddVar(b));
      std::swap(swapped[static_cast<size_t>(a)], swapped[static_cast<size_t>(b)]);
    }
    if (round % 3 == 0)
      for (int i = 0, extra = 0; extra < 200; ++i)
        if (!std::binary_search(used.begin(), used.end(), i) &&
            !std::binary_search(used.begin(), used.end(), i + 1)) {
          x.push_back(mgr.bddVar(i));
          y.push_back(mgr.bddVar(i + 1));
          std::swap(swapped[static_cast<size_t>(i)], swapped[static_cast<size_t>(i + 1)]);
          ++i;
          ++extra;
        }
    const BDD g = f.SwapVariables(x, y);
    for (int probe = 0; probe < 40; ++probe) {
      std::vector<char> values(vars, 0), renamed(vars, 0);
      for (int i : used) values[static_cast<size_t>(i)] = static_cast<char>(rng() % 2);
      for (int i = 0; i < vars; ++i)
        renamed[static_cast<size_t>(swapped[static_cast<size_t>(i)])] = values[i];
      EXPECT_EQ(g.Eval(values), f.Eval(renamed));
    }
  }
}
