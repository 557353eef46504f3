// Operations that walk a BDD's nodes: counting, picking, cubes, printing, closest cube.

#include "dd/engine.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>
#include <unordered_map>
#include <unordered_set>

#include "dd/layer.h"

using dd_layer::fail;

namespace {

constexpr int kNoLevel = INT_MAX;  // the level of the constants, below every variable

int level(int node) { return node < 2 ? kNoLevel : bdd_var2level(bdd_var(node)); }

std::uint64_t pair_key(int f, int g) {
  return (static_cast<std::uint64_t>(static_cast<std::uint32_t>(f)) << 32) | static_cast<std::uint32_t>(g);
}

BDD literal(int index, bool positive) {
  return BddAccess::adopt(positive ? bdd_ithvar(index) : bdd_nithvar(index));
}

// The conjunction of literals (variable index, value), built from the bottom level up.
BDD cube_of(std::vector<std::pair<int, bool>> literals) {
  std::sort(literals.begin(), literals.end(),
            [](const auto& a, const auto& b) { return bdd_var2level(a.first) > bdd_var2level(b.first); });
  BDD cube = BddAccess::adopt(1);
  for (const auto& [index, value] : literals) cube = literal(index, value) & cube;
  return cube;
}

void require_handle(const BDD& f, const char* operation) {
  if (BddAccess::node(f) < 0) fail((std::string(operation) + " on an empty BDD handle").c_str());
}

// Calls `visit` once for every node (not a constant) reached from `root`. The nodes met are
// marked in a table of the manager indexed by node id, under a stamp of this walk's own: a set
// of node ids would allocate for every node.
template <typename Visit>
void for_each_node(int root, Visit visit) {
  DdManager& m = dd_layer::manager();
  const auto nodes = static_cast<std::size_t>(bdd_getallocnum());
  if (m.support_marks.size() < nodes) m.support_marks.resize(nodes, 0);
  if (++m.support_stamp == 0) {
    std::fill(m.support_marks.begin(), m.support_marks.end(), 0);
    std::fill(m.support_variable_marks.begin(), m.support_variable_marks.end(), 0);
    m.support_stamp = 1;
  }
  const unsigned stamp = m.support_stamp;
  std::vector<int> stack{root};
  while (!stack.empty()) {
    const int node = stack.back();
    stack.pop_back();
    if (node < 2 || m.support_marks[static_cast<std::size_t>(node)] == stamp) continue;
    m.support_marks[static_cast<std::size_t>(node)] = stamp;
    visit(node);
    stack.push_back(bdd_low(node));
    stack.push_back(bdd_high(node));
  }
}

// The fraction of all assignments that satisfy each node, kept as a mantissa and an exponent
// of two: a set of a few states over thousands of variables is a fraction far below the
// smallest double, and `minterms` scales it back by the count of every assignment.
class Density {
 public:
  // The number of assignments of `nvars` variables that satisfy `node` (infinite past the
  // largest double).
  double minterms(int node, int nvars) {
    const Fraction f = (*this)(node);
    return std::ldexp(f.mantissa, static_cast<int>(std::max<long>(f.exponent + nvars, INT_MIN)));
  }

 private:
  struct Fraction {
    double mantissa;  // in [0.5, 1), or 0
    long exponent;
  };

  Fraction operator()(int node) {
    if (node < 2) return {node == 1 ? 0.5 : 0.0, node == 1 ? 1 : 0};
    auto found = memo_.find(node);
    if (found != memo_.end()) return found->second;
    const Fraction low = (*this)(bdd_low(node)), high = (*this)(bdd_high(node));
    // Half the sum, the smaller term scaled to the larger one's exponent.
    const long top = low.mantissa == 0    ? high.exponent
                     : high.mantissa == 0 ? low.exponent
                                          : std::max(low.exponent, high.exponent);
    const double sum = std::ldexp(low.mantissa, static_cast<int>(std::max(low.exponent - top, -2000L))) +
                       std::ldexp(high.mantissa, static_cast<int>(std::max(high.exponent - top, -2000L)));
    int shift = 0;
    const double mantissa = std::frexp(sum, &shift);
    const Fraction value{mantissa, mantissa == 0 ? 0 : top + shift - 1};
    memo_.emplace(node, value);
    return value;
  }

  std::unordered_map<int, Fraction> memo_;
};

bool implies(int f, int g, std::unordered_set<std::uint64_t>& known) {
  if (f == 0 || g == 1 || f == g) return true;
  if (f == 1 || g == 0) return false;
  std::uint64_t key = pair_key(f, g);
  if (known.count(key)) return true;
  int lf = level(f), lg = level(g), top = std::min(lf, lg);
  int f0 = lf == top ? bdd_low(f) : f, f1 = lf == top ? bdd_high(f) : f;
  int g0 = lg == top ? bdd_low(g) : g, g1 = lg == top ? bdd_high(g) : g;
  if (!implies(f0, g0, known) || !implies(f1, g1, known)) return false;
  known.insert(key);
  return true;
}

// Whether a conjunction of up to four factors (ConjunctionIsZero) is false: the factors'
// nodes are walked together, a flipped factor taking its branches the other way round at the
// flipped variable. A satisfying path ends the walk at once; the tuples found false are kept,
// so that no tuple is walked twice. They are kept for one walk only, in a table of the manager
// that a new stamp empties: a walk visits a few thousand tuples, which then stay in the
// processor's caches, where a table shared by every walk would be read from memory at every
// step. The nodes' levels and children are kept for every walk, by node id, while the engine
// neither collects nor reorders (DdManager::zero_nodes): the walks of one search meet the same
// nodes of the moves' functions and of the sets, and asking the engine costs several calls per
// node.
class FlipConjunction {
 public:
  static constexpr std::size_t kMax = 4;
  using Tuple = std::array<int, kMax>;

  FlipConjunction(const std::vector<FlipFactor>& factors, unsigned int flip_index)
      : count_(factors.size()),
        manager_(dd_layer::manager()),
        table_(manager_.zero_tuples),
        nodes_(manager_.zero_nodes) {
    if (count_ == 0 || count_ > kMax) fail("ConjunctionIsZero: between one and four factors");
    flip_level_ = bdd_var2level(static_cast<int>(flip_index));
    for (std::size_t k = 0; k < count_; ++k) {
      require_handle(*factors[k].f, "ConjunctionIsZero");
      flipped_[k] = factors[k].flipped;
      negated_[k] = factors[k].negated;
    }
    // A walk starts with the slots the last one ended with: walks of one search are alike.
    size_ = std::max(kFirstEntries, manager_.zero_slots);
    if (table_.size() < size_) table_.resize(size_, ZeroTuple{});
    stamp_ = next_stamp();
    start_node_table();
  }

  ~FlipConjunction() {
    std::size_t slots = kFirstEntries;
    while (slots < 4 * kept_) slots *= 2;
    manager_.zero_slots = slots;
  }
  FlipConjunction(const FlipConjunction&) = delete;
  FlipConjunction& operator=(const FlipConjunction&) = delete;

  bool is_zero(const Tuple& nodes) {
    ++manager_.test_steps;
    std::array<ZeroNode, kMax> read{};  // copies: two nodes of the tuple may share a slot
    int top = kNoLevel;
    for (std::size_t k = 0; k < count_; ++k) {
      if (nodes[k] >= 2) {
        read[k] = node(nodes[k]);
        top = std::min(top, read[k].level);
      } else if ((nodes[k] == 1) == negated_[k]) {
        return true;
      } else {
        read[k].level = kNoLevel;
      }
    }
    if (top == kNoLevel) return false;
    if (known(nodes)) return true;
    Tuple low = nodes, high = nodes;
    for (std::size_t k = 0; k < count_; ++k) {
      if (read[k].level != top) continue;
      low[k] = read[k].low;
      high[k] = read[k].high;
      if (flipped_[k] && top == flip_level_) std::swap(low[k], high[k]);
    }
    if (!is_zero(low) || !is_zero(high)) return false;
    keep(nodes);
    return true;
  }

 private:
  static constexpr std::size_t kFirstEntries = std::size_t{1} << 9;
  static constexpr std::size_t kNodeSlots = std::size_t{1} << 15;
  unsigned next_stamp() {
    if (++manager_.zero_stamp == 0) {
      for (ZeroTuple& entry : table_) entry.stamp = 0;
      manager_.zero_stamp = 1;
    }
    return manager_.zero_stamp;
  }
  // Empties the nodes' table when the engine collected or reordered since it was filled.
  void start_node_table() {
    if (nodes_.empty()) nodes_.resize(kNodeSlots, ZeroNode{});
    const long changes = manager_.gc_count + manager_.reorderings + manager_.order_changes;
    if (changes == manager_.zero_nodes_for) return;
    manager_.zero_nodes_for = changes;
    if (++manager_.zero_node_stamp == 0) {
      for (ZeroNode& entry : nodes_) entry.stamp = 0;
      manager_.zero_node_stamp = 1;
    }
  }
  // The node's entry, read from the engine unless an entry of the current stamp holds it (one
  // slot per node id modulo the table's size).
  const ZeroNode& node(int id) {
    ZeroNode& entry = nodes_[static_cast<std::size_t>(id) & (kNodeSlots - 1)];
    if (entry.node != id || entry.stamp != manager_.zero_node_stamp)
      entry = {id, manager_.zero_node_stamp, level(id), bdd_low(id), bdd_high(id)};
    return entry;
  }
  std::size_t slot(const Tuple& nodes) const {
    std::uint64_t h = 0;
    for (int node : nodes) h = (h ^ static_cast<std::uint32_t>(node)) * 0x9E3779B97F4A7C15ULL;
    return static_cast<std::size_t>(h >> 32) & (size_ - 1);
  }
  // Element by element: the library's comparison of arrays calls memcmp.
  static bool same(const Tuple& a, const Tuple& b) {
    return a[0] == b[0] && a[1] == b[1] && a[2] == b[2] && a[3] == b[3];
  }
  // Open addressing over the first `size_` slots; a slot of another stamp is empty.
  bool known(const Tuple& nodes) const {
    for (std::size_t at = slot(nodes);; at = (at + 1) & (size_ - 1)) {
      const ZeroTuple& entry = table_[at];
      if (entry.stamp != stamp_) return false;
      if (same(entry.nodes, nodes)) return true;
    }
  }
  void keep(const Tuple& nodes) {
    if (2 * (kept_ + 1) > size_) grow();
    std::size_t at = slot(nodes);
    while (table_[at].stamp == stamp_) at = (at + 1) & (size_ - 1);
    table_[at] = ZeroTuple{nodes, stamp_};
    ++kept_;
  }
  // Doubles the slots this walk uses, its entries taken over under a new stamp.
  void grow() {
    std::vector<Tuple> entries;
    for (std::size_t at = 0; at < size_; ++at)
      if (table_[at].stamp == stamp_) entries.push_back(table_[at].nodes);
    size_ *= 2;
    if (table_.size() < size_) table_.resize(size_, ZeroTuple{});
    stamp_ = next_stamp();
    kept_ = 0;
    for (const Tuple& entry : entries) keep(entry);
  }
  std::size_t count_;
  int flip_level_ = 0;
  DdManager& manager_;
  std::vector<ZeroTuple>& table_;
  std::vector<ZeroNode>& nodes_;
  unsigned stamp_ = 0;
  std::size_t size_ = kFirstEntries;  // the slots this walk uses: a prefix of the table
  std::size_t kept_ = 0;
  std::array<bool, kMax> flipped_{}, negated_{};
};

// Depth-first walk of the paths to true, else branch first: `assign(index, value)` gives the
// value (0, 1, or 2 when the path leaves the variable free) each variable takes on the way,
// `reach_true()` marks each path's end.
template <class Assign, class ReachTrue>
void for_each_path(int node, Assign& assign, ReachTrue& reach_true) {
  if (node < 2) {
    if (node == 1) reach_true();
    return;
  }
  int index = dd_layer::index_of(bdd_var(node));
  assign(index, 0);
  for_each_path(bdd_low(node), assign, reach_true);
  assign(index, 1);
  for_each_path(bdd_high(node), assign, reach_true);
  assign(index, 2);
}

// Closest cube: the distance and the cube of f nearest to g, for every pair met.
class ClosestCube {
 public:
  static constexpr int kNone = INT_MAX;
  struct Result {
    int distance;
    BDD cube;
  };

  Result operator()(int f, int g) {
    if (f == 0 || g == 0) return {kNone, BddAccess::adopt(0)};
    if (f == 1 && g == 1) return {0, BddAccess::adopt(1)};
    std::uint64_t key = pair_key(f, g);
    auto found = memo_.find(key);
    if (found != memo_.end()) return found->second;

    int lf = level(f), lg = level(g), top = std::min(lf, lg);
    int index = bdd_level2var(top);
    int f0 = lf == top ? bdd_low(f) : f, f1 = lf == top ? bdd_high(f) : f;
    int g0 = lg == top ? bdd_low(g) : g, g1 = lg == top ? bdd_high(g) : g;

    Result then_then = (*this)(f1, g1);
    Result else_else = (*this)(f0, g0);
    const Result* best = &then_then;
    bool branch = true;
    if (else_else.distance < best->distance) best = &else_else, branch = false;
    int distance = best->distance;
    Result then_else{kNone, BDD()}, else_then{kNone, BDD()};
    if (lf == top && lg == top && distance > 1) {
      then_else = (*this)(f1, g0);
      if (then_else.distance != kNone && then_else.distance + 1 < distance)
        best = &then_else, branch = true, distance = then_else.distance + 1;
      else_then = (*this)(f0, g1);
      if (else_then.distance != kNone && else_then.distance + 1 < distance)
        best = &else_then, branch = false, distance = else_then.distance + 1;
    }
    Result result{distance, BDD()};
    if (best == &then_then && else_else.distance == then_then.distance && else_else.cube == then_then.cube)
      result.cube = then_then.cube;
    else
      result.cube = literal(index, branch) & best->cube;
    memo_.emplace(key, result);
    return result;
  }

 private:
  std::unordered_map<std::uint64_t, Result> memo_;
};

}  // namespace

bool BDD::Leq(const BDD& other) const {
  require_handle(*this, "Leq");
  require_handle(other, "Leq");
  std::unordered_set<std::uint64_t> known;
  return implies(node_, other.node_, known);
}

bool BDD::Eval(const std::vector<char>& values) const {
  require_handle(*this, "Eval");
  int node = node_;
  while (node > 1) {
    const auto index = static_cast<size_t>(dd_layer::index_of(bdd_var(node)));
    if (index >= values.size()) fail("Eval: the assignment misses a variable of the function");
    node = values[index] != 0 ? bdd_high(node) : bdd_low(node);
  }
  return node == 1;
}

int BDD::EvalPartial(const std::vector<signed char>& values) const {
  require_handle(*this, "EvalPartial");
  int node = node_;
  while (node > 1) {
    const auto index = static_cast<size_t>(dd_layer::index_of(bdd_var(node)));
    if (index >= values.size() || values[index] < 0) return -1;
    node = values[index] != 0 ? bdd_high(node) : bdd_low(node);
  }
  return node;
}

BddTable::BddTable(const BDD& f) : f_(f) {
  require_handle(f, "BddTable");
  std::unordered_map<int, int> entry;  // engine node -> table entry
  // Entries in the order the walk closes them: children before parents.
  std::vector<std::pair<int, bool>> open{{BddAccess::node(f), false}};
  while (!open.empty()) {
    auto [node, children_done] = open.back();
    open.pop_back();
    if (node < 2 || entry.count(node) != 0) continue;
    const int low = bdd_low(node), high = bdd_high(node);
    if (!children_done) {
      open.emplace_back(node, true);
      open.emplace_back(high, false);
      open.emplace_back(low, false);
      continue;
    }
    auto at = [&entry](int child) { return child < 2 ? ~child : entry.at(child); };
    entry.emplace(node, static_cast<int>(nodes_.size()));
    nodes_.push_back({static_cast<unsigned int>(dd_layer::index_of(bdd_var(node))), at(low), at(high)});
  }
  const int root = BddAccess::node(f);
  root_ = root < 2 ? ~root : entry.at(root);
}

bool BddTable::Eval(const std::vector<char>& values) const {
  int at = root_;
  while (at >= 0) {
    const Node& node = nodes_[static_cast<size_t>(at)];
    if (node.index >= values.size()) fail("Eval: the assignment misses a variable of the function");
    at = values[node.index] != 0 ? node.high : node.low;
  }
  return at == ~1;
}

double BDD::CountMinterm(int nvars) const {
  require_handle(*this, "CountMinterm");
  Density density;
  return density.minterms(node_, nvars);
}

BDD BDD::PickOneMinterm(const std::vector<BDD>& vars) const {
  require_handle(*this, "PickOneMinterm");
  if (node_ == 0) fail("PickOneMinterm of the constant false");
  std::unordered_map<int, bool> path;
  for (int node = node_; node > 1;) {
    int low = bdd_low(node);
    bool take_then = low == 0;
    path[bdd_var(node)] = take_then;
    node = take_then ? bdd_high(node) : low;
  }
  std::vector<std::pair<int, bool>> literals;
  literals.reserve(vars.size());
  for (const BDD& v : vars) {
    if (v.node_ < 2 || bdd_low(v.node_) != 0 || bdd_high(v.node_) != 1)
      fail("PickOneMinterm: a list entry is not a variable");
    int index = bdd_var(v.node_);
    auto found = path.find(index);
    literals.emplace_back(index, found != path.end() && found->second);
  }
  return cube_of(std::move(literals));
}

BDD BDD::SplitSet(const std::vector<BDD>& vars, double m) const {
  require_handle(*this, "SplitSet");
  std::vector<int> order;  // levels of vars, top first
  for (const BDD& v : vars) {
    if (v.node_ < 2 || bdd_low(v.node_) != 0 || bdd_high(v.node_) != 1)
      fail("SplitSet: a list entry is not a variable");
    order.push_back(bdd_var2level(bdd_var(v.node_)));
  }
  std::sort(order.begin(), order.end());
  order.erase(std::unique(order.begin(), order.end()), order.end());
  for (unsigned int index : SupportIndices())
    if (!std::binary_search(order.begin(), order.end(),
                            bdd_var2level(dd_layer::engine_var(static_cast<int>(index)))))
      fail("SplitSet: the set depends on a variable outside the list");
  int k = static_cast<int>(order.size());
  Density density;
  if (m < 0 || m != std::floor(m) || m > density.minterms(node_, k))
    fail("SplitSet: the number of minterms is not a whole number within the set's size");

  ReorderHold hold;
  // Subset of `node` (over the variables from position pos on) with exactly m minterms,
  // taking minterms with the variable at 0 first.
  auto split = [&](auto& self, int node, int pos, double wanted) -> BDD {
    if (wanted == 0) return BddAccess::adopt(0);
    if (wanted == density.minterms(node, k - pos)) return BddAccess::adopt(node);
    int index = bdd_level2var(order[pos]);
    bool splits = level(node) == order[pos];
    int f0 = splits ? bdd_low(node) : node, f1 = splits ? bdd_high(node) : node;
    double in_else = density.minterms(f0, k - pos - 1);
    if (wanted <= in_else) return literal(index, false) & self(self, f0, pos + 1, wanted);
    return (literal(index, false) & BddAccess::adopt(f0)) |
           (literal(index, true) & self(self, f1, pos + 1, wanted - in_else));
  };
  return split(split, node_, 0, m);
}

bool BDD::IsCube() const {
  require_handle(*this, "IsCube");
  int node = node_;
  while (node > 1) {
    const int low = bdd_low(node), high = bdd_high(node);
    if (low != 0 && high != 0) return false;
    node = low == 0 ? high : low;
  }
  return node == 1;
}

std::vector<std::pair<unsigned int, bool>> BDD::CubeLiterals() const {
  require_handle(*this, "CubeLiterals");
  std::vector<std::pair<unsigned int, bool>> literals;
  for (int node = node_; node > 1;) {
    const int low = bdd_low(node);
    literals.emplace_back(static_cast<unsigned int>(dd_layer::index_of(bdd_var(node))), low == 0);
    node = low == 0 ? bdd_high(node) : low;
  }
  return literals;
}

BDD BDD::LargestCube() const {
  require_handle(*this, "LargestCube");
  if (node_ == 0) return *this;
  std::unordered_map<int, int> length;  // fewest literals from a node to true
  auto shortest = [&](auto& self, int node) -> int {
    if (node < 2) return node == 1 ? 0 : kNoLevel;
    auto found = length.find(node);
    if (found != length.end()) return found->second;
    int best = std::min(self(self, bdd_low(node)), self(self, bdd_high(node)));
    int value = best == kNoLevel ? kNoLevel : best + 1;
    length.emplace(node, value);
    return value;
  };
  std::vector<std::pair<int, bool>> literals;
  for (int node = node_; node > 1;) {
    bool take_then = shortest(shortest, bdd_high(node)) <= shortest(shortest, bdd_low(node));
    literals.emplace_back(bdd_var(node), take_then);
    node = take_then ? bdd_high(node) : bdd_low(node);
  }
  return cube_of(std::move(literals));
}

int BDD::storedNodeCount() const {
  require_handle(*this, "storedNodeCount");
  return bdd_nodecount(node_);
}

int BDD::nodeCount() const {
  require_handle(*this, "nodeCount");
  if (node_ < 2) return 1;
  ReorderHold hold;
  BDD negation = !*this;
  std::unordered_map<int, int> negation_of;  // every node reached, with its negation
  std::vector<std::pair<int, int>> stack{{node_, negation.node_}};
  while (!stack.empty()) {
    auto [node, negated] = stack.back();
    stack.pop_back();
    if (node < 2 || !negation_of.emplace(node, negated).second) continue;
    stack.emplace_back(bdd_low(node), bdd_low(negated));
    stack.emplace_back(bdd_high(node), bdd_high(negated));
  }
  int count = 1;  // the constant
  for (const auto& [node, negated] : negation_of)
    if (!(negated < node && negation_of.count(negated))) ++count;
  return count;
}

unsigned int BDD::NodeReadIndex() const {
  require_handle(*this, "NodeReadIndex");
  if (node_ < 2) fail("NodeReadIndex of a constant");
  return static_cast<unsigned int>(dd_layer::index_of(bdd_var(node_)));
}

std::vector<unsigned int> BDD::SupportIndices() const {
  require_handle(*this, "SupportIndices");
  // One node over two constants (a variable or its negation), as the callers that turn a
  // variable into its index ask many times: no walk.
  if (node_ > 1 && bdd_low(node_) < 2 && bdd_high(node_) < 2)
    return {static_cast<unsigned int>(dd_layer::index_of(bdd_var(node_)))};
  // A walk of our own: the engine's support operation keeps a buffer that does not survive a
  // restart of the engine. Each index is gathered the first time one of its nodes is met, under
  // the walk's stamp in the manager's table of variables, which no walk clears: on a manager of
  // many variables a small function's support costs its nodes, and only its own indices are
  // sorted.
  DdManager& m = dd_layer::manager();
  std::vector<unsigned int> indices;
  for_each_node(node_, [&m, &indices](int node) {
    const auto index = static_cast<unsigned int>(dd_layer::index_of(bdd_var(node)));
    if (m.support_variable_marks.size() <= index) m.support_variable_marks.resize(index + 1, 0);
    if (m.support_variable_marks[index] == m.support_stamp) return;
    m.support_variable_marks[index] = m.support_stamp;
    indices.push_back(index);
  });
  std::sort(indices.begin(), indices.end());
  return indices;
}

BDD BDD::ImpliedCube(const std::vector<BDD>& vars) const {
  require_handle(*this, "ImpliedCube");
  if (node_ == 0) return *this;
  // A variable is fixed to 1 when no path to true takes its else branch or skips its level, and
  // to 0 alike: one walk of the nodes marks, per level, the values the paths give it, a skipped
  // level (between a node and its child, above the root, below a node's edge to true) taking
  // both, counted over ranges of levels as differences.
  const auto levels = static_cast<std::size_t>(bdd_varnum());
  std::vector<char> takes(levels + 1, 0);  // per level: 1 the value 0, 2 the value 1
  std::vector<int> skipped(levels + 1, 0);
  auto skip = [&skipped, levels](int from, int to) {
    skipped[static_cast<std::size_t>(from)] += 1;
    skipped[std::min(static_cast<std::size_t>(to), levels)] -= 1;
  };
  skip(0, level(node_));
  for_each_node(node_, [&](int node) {
    const int at = level(node);
    for (int value : {0, 1}) {
      const int child = value == 0 ? bdd_low(node) : bdd_high(node);
      if (child == 0) continue;
      takes[static_cast<std::size_t>(at)] |= static_cast<char>(1 << value);
      skip(at + 1, level(child));
    }
  });
  for (std::size_t l = 1; l < levels; ++l) skipped[l] += skipped[l - 1];
  std::vector<std::pair<int, bool>> literals;
  for (const BDD& v : vars) {
    if (v.node_ < 2 || bdd_low(v.node_) != 0 || bdd_high(v.node_) != 1)
      fail("ImpliedCube: a list entry is not a variable");
    const auto l = static_cast<std::size_t>(level(v.node_));
    if (skipped[l] == 0 && takes[l] != 3) literals.emplace_back(bdd_var(v.node_), takes[l] == 2);
  }
  return cube_of(std::move(literals));
}

std::vector<std::vector<int>> BDD::GetMinterm() const {
  require_handle(*this, "GetMinterm");
  std::vector<std::vector<int>> cubes;
  std::vector<int> cube(dd_layer::manager().size, 2);
  auto assign = [&cube](int index, int value) { cube[static_cast<std::size_t>(index)] = value; };
  auto collect = [&cubes, &cube] { cubes.push_back(cube); };
  for_each_path(node_, assign, collect);
  return cubes;
}

void BDD::PrintMinterm() const {
  require_handle(*this, "PrintMinterm");
  CoverLine line;
  auto assign = [&line](int index, int value) { line.Set(static_cast<unsigned int>(index), value); };
  auto write = [&line] { line.Write(); };
  for_each_path(node_, assign, write);
}

CoverLine::CoverLine() : text_(static_cast<std::size_t>(dd_layer::shown_variables()), '-') {
  text_ += "  1\n";
}

void CoverLine::Set(unsigned int index, int value) {
  if (index < text_.size() - 4) text_[index] = "01-"[value];
}

void CoverLine::Write() const { std::cout.write(text_.data(), static_cast<std::streamsize>(text_.size())); }

void BDD::print(int nvars, int verbosity) const {
  if (verbosity <= 0) return;
  if (node_ < 0) {
    std::cout << ": is the NULL DD\n";
  } else if (node_ == 0) {
    std::cout << ": is the zero DD\n";
  } else {
    char line[128];
    std::snprintf(line, sizeof line, ": %d nodes %d leaves %g minterms\n", nodeCount(), 1,
                  CountMinterm(nvars));
    std::cout << line;
    if (verbosity >= 2) {
      PrintMinterm();
      std::cout << '\n';
    }
  }
  std::cout.flush();
}

bool ConjunctionIsZero(const std::vector<FlipFactor>& factors, unsigned int flip_index) {
  FlipConjunction walk(factors,
                       static_cast<unsigned int>(dd_layer::engine_var(static_cast<int>(flip_index))));
  FlipConjunction::Tuple nodes{};
  for (std::size_t k = 0; k < factors.size(); ++k) nodes[k] = BddAccess::node(*factors[k].f);
  return walk.is_zero(nodes);
}

BDD Cudd_bddClosestCube(DdManager*, const BDD& f, const BDD& g, int* distance) {
  require_handle(f, "ClosestCube");
  require_handle(g, "ClosestCube");
  ReorderHold hold;
  ClosestCube closest;
  ClosestCube::Result result = closest(BddAccess::node(f), BddAccess::node(g));
  *distance = result.distance == ClosestCube::kNone ? -1 : result.distance;
  return result.cube;
}
