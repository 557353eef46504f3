// BDD handles: reference counting, the Boolean algebra, quantification and renaming.

#include "dd/engine.h"

#include <algorithm>
#include <cstdint>
#include <string>

#include "dd/layer.h"

using dd_layer::fail;

namespace {

// The engine reports misuse (an empty handle, -1) through its error hook.
inline int apply(int f, int g, int op) { return bdd_apply(f, g, op); }

// Checks that a cube is a conjunction of positive literals (what quantification expects).
void require_positive_cube(int cube, const char* operation) {
  for (int node = cube; node > 1; node = bdd_high(node))
    if (bdd_low(node) != 0)
      fail((std::string(operation) + ": the cube must be a conjunction of positive variables").c_str());
  if (cube == 0) fail("quantification over the constant false");
}

// Engine variable indices of a list of projection functions.
std::vector<int> indices_of(const std::vector<BDD>& vars, const char* operation) {
  std::vector<int> indices;
  indices.reserve(vars.size());
  for (const BDD& v : vars) {
    int node = BddAccess::node(v);
    if (node < 2 || bdd_low(node) != 0 || bdd_high(node) != 1)
      fail((std::string(operation) + ": a list entry is not a variable").c_str());
    indices.push_back(bdd_var(node));
  }
  return indices;
}

// The rename table that swaps x[i] and y[i], made once per pair of lists and found
// again by the lists' node ids (variables keep their nodes for the engine's lifetime).
bddPair* swap_pair(const std::vector<BDD>& x, const std::vector<BDD>& y) {
  if (x.size() != y.size()) fail("SwapVariables: the two variable lists differ in length");
  std::size_t hash = x.size();
  for (const BDD& v : x) hash = hash * 1000003u ^ static_cast<std::size_t>(BddAccess::node(v));
  for (const BDD& v : y) hash = hash * 1000003u ^ static_cast<std::size_t>(BddAccess::node(v));
  std::vector<SwapTable>& bucket = dd_layer::manager().swap_tables[hash];
  std::size_t n = x.size();
  for (const SwapTable& table : bucket) {
    bool same = true;
    for (std::size_t i = 0; same && i < n; ++i)
      same = table.nodes[i] == BddAccess::node(x[i]) && table.nodes[n + i] == BddAccess::node(y[i]);
    if (same) return static_cast<bddPair*>(table.pair);
  }
  std::vector<int> first = indices_of(x, "SwapVariables"), second = indices_of(y, "SwapVariables");
  bddPair* pair = bdd_newpair();
  for (std::size_t i = 0; i < n; ++i) {
    bdd_setpair(pair, first[i], second[i]);
    bdd_setpair(pair, second[i], first[i]);
  }
  SwapTable table{{}, pair};
  for (const BDD& v : x) table.nodes.push_back(BddAccess::node(v));
  for (const BDD& v : y) table.nodes.push_back(BddAccess::node(v));
  bucket.push_back(std::move(table));
  return pair;
}

}  // namespace

BDD::BDD(int adopted) : node_(adopted) {
  bdd_addref(node_);
  if (dd_layer::budget_active) dd_layer::check_budget();
  if (dd_layer::reorder_due || bdd_getnodenum() >= dd_layer::check_at) dd_layer::reorder_when_due();
}
BDD::BDD(const BDD& other) : node_(other.node_) { bdd_addref(node_); }
BDD::~BDD() { bdd_delref(node_); }

BDD& BDD::operator=(const BDD& other) {
  bdd_addref(other.node_);
  bdd_delref(node_);
  node_ = other.node_;
  return *this;
}

BDD& BDD::operator=(BDD&& other) noexcept {
  if (this != &other) {
    bdd_delref(node_);
    node_ = other.node_;
    other.node_ = -1;
  }
  return *this;
}

DdNode* BDD::getNode() const {
  if (node_ < 0) return nullptr;
  return reinterpret_cast<DdNode*>((static_cast<std::uintptr_t>(node_) << 1) | 1u);
}

BDD BDD::operator&(const BDD& other) const { return BDD(apply(node_, other.node_, bddop_and)); }
BDD BDD::operator|(const BDD& other) const { return BDD(apply(node_, other.node_, bddop_or)); }
BDD BDD::operator^(const BDD& other) const { return BDD(apply(node_, other.node_, bddop_xor)); }
BDD BDD::operator-(const BDD& other) const { return BDD(apply(node_, other.node_, bddop_diff)); }
BDD BDD::operator!() const { return BDD(bdd_not(node_)); }
BDD BDD::operator~() const { return BDD(bdd_not(node_)); }
// Two conjunctions joined (one where a branch is false): the engine's own if-then-else, called
// while the order changed between calls, left some runs with a corrupted node table.
BDD BDD::Ite(const BDD& then, const BDD& otherwise) const {
  if (otherwise.IsZero()) return *this & then;
  if (then.IsZero()) return otherwise - *this;
  return (*this & then) | (otherwise - *this);
}
BDD& BDD::operator&=(const BDD& other) { return *this = *this & other; }
BDD& BDD::operator|=(const BDD& other) { return *this = *this | other; }
BDD& BDD::operator^=(const BDD& other) { return *this = *this ^ other; }
BDD& BDD::operator-=(const BDD& other) { return *this = *this - other; }

bool BDD::IsZero() const { return node_ == 0; }
bool BDD::IsOne() const { return node_ == 1; }

BDD BDD::ExistAbstract(const BDD& cube, unsigned int) const {
  require_positive_cube(cube.node_, "ExistAbstract");
  return BDD(bdd_exist(node_, cube.node_));
}

BDD BDD::AndAbstract(const BDD& g, const BDD& cube, unsigned int) const {
  require_positive_cube(cube.node_, "AndAbstract");
  return BDD(bdd_appex(node_, g.node_, bddop_and, cube.node_));
}

BDD BDD::Flip(unsigned int index) const {
  if (index >= static_cast<unsigned int>(bdd_varnum())) fail("Flip: variable index out of range");
  const int var = dd_layer::engine_var(static_cast<int>(index));
  return BDD(bdd_compose(node_, bdd_nithvar(var), var));
}

BDD BDD::SwapVariables(const std::vector<BDD>& x, const std::vector<BDD>& y) const {
  if (x.empty() && y.empty()) return *this;
  return BDD(bdd_replace(node_, swap_pair(x, y)));
}

BDD BDD::ExistAbstractVars(const std::vector<BDD>& vars) const {
  // Only the variables this depends on are quantified, their cube built from the deepest level
  // up so that every conjunction adds one node: lists of every variable of a large network
  // cost no more than the function.
  std::vector<unsigned int> support = SupportIndices();
  std::vector<int> levels;
  for (const BDD& entry : vars) {
    require_positive_cube(entry.node_, "ExistAbstractVars");
    for (int node = entry.node_; node > 1; node = bdd_high(node))
      if (std::binary_search(support.begin(), support.end(),
                             static_cast<unsigned int>(dd_layer::index_of(bdd_var(node)))))
        levels.push_back(bdd_var2level(bdd_var(node)));
  }
  if (levels.empty()) return *this;
  return BDD(bdd_exist(node_, BddAccess::node(dd_layer::cube_of_levels(std::move(levels)))));
}

namespace dd_layer {

BDD cube_of_levels(std::vector<int> levels) {
  std::sort(levels.begin(), levels.end());
  levels.erase(std::unique(levels.begin(), levels.end()), levels.end());
  // The levels are read as variables before any node is made: a conjunction may set off a
  // reordering, after which the same levels hold other variables.
  std::vector<int> indices;
  for (auto level = levels.rbegin(); level != levels.rend(); ++level)
    indices.push_back(bdd_level2var(*level));
  BDD cube = BddAccess::adopt(1);
  for (int index : indices) cube &= BddAccess::adopt(bdd_ithvar(index));
  return cube;
}

}  // namespace dd_layer
