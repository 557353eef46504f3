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

// On a manager of many variables, a rename table, which holds every variable, costs more to make
// than a swap of a short list: such a list is swapped through one scratch table, set for the
// call and reset after it, and no table of its own is kept.
constexpr int scratch_from_variables = 4096;
constexpr std::size_t scratch_list_share = 64;

bool swapped_through_scratch(std::size_t listed) {
  const int variables = bdd_varnum();
  return variables >= scratch_from_variables &&
         listed * scratch_list_share < static_cast<std::size_t>(variables);
}

// The scratch table set to swap x[i] and y[i], reset to no renaming when it goes.
class ScratchSwap {
 public:
  ScratchSwap(const std::vector<BDD>& x, const std::vector<BDD>& y)
      : first_(indices_of(x, "SwapVariables")), second_(indices_of(y, "SwapVariables")) {
    if (x.size() != y.size()) fail("SwapVariables: the two variable lists differ in length");
    void*& scratch = dd_layer::manager().scratch_pair;
    if (scratch == nullptr) scratch = bdd_newpair();
    pair_ = static_cast<bddPair*>(scratch);
    for (std::size_t i = 0; i < first_.size(); ++i) {
      bdd_setpair(pair_, first_[i], second_[i]);
      bdd_setpair(pair_, second_[i], first_[i]);
    }
  }
  ~ScratchSwap() {
    for (std::size_t i = 0; i < first_.size(); ++i) {
      bdd_setpair(pair_, first_[i], first_[i]);
      bdd_setpair(pair_, second_[i], second_[i]);
    }
  }
  ScratchSwap(const ScratchSwap&) = delete;
  ScratchSwap& operator=(const ScratchSwap&) = delete;
  bddPair* pair() const { return pair_; }

 private:
  std::vector<int> first_, second_;
  bddPair* pair_ = nullptr;
};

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
  if (swapped_through_scratch(x.size())) {
    const ScratchSwap swap(x, y);
    return BDD(bdd_replace(node_, swap.pair()));
  }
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

BDD BDD::ExistAbstractWhere(const std::function<bool(unsigned int)>& quantified) const {
  std::vector<int> levels;
  for (unsigned int index : SupportIndices())
    if (quantified(index)) levels.push_back(bdd_var2level(dd_layer::engine_var(static_cast<int>(index))));
  if (levels.empty()) return *this;
  return BDD(bdd_exist(node_, BddAccess::node(dd_layer::cube_of_levels(std::move(levels)))));
}

namespace {

// The cube of the variables at `levels` (ascending, without repeats), the literal of position i
// positive when `positive(i)`, built from the deepest level up so that every conjunction adds
// one node.
template <class Positive>
BDD cube_from_levels(const std::vector<int>& levels, Positive positive) {
  // The levels are read as variables before any node is made: a conjunction may set off a
  // reordering, after which the same levels hold other variables.
  std::vector<int> indices;
  indices.reserve(levels.size());
  for (auto level = levels.rbegin(); level != levels.rend(); ++level)
    indices.push_back(bdd_level2var(*level));
  BDD cube = BddAccess::adopt(1);
  for (size_t i = 0; i < indices.size(); ++i) {
    const int index = indices[i];
    cube &= BddAccess::adopt(positive(levels.size() - 1 - i) ? bdd_ithvar(index) : bdd_nithvar(index));
  }
  return cube;
}

}  // namespace

namespace dd_layer {

BDD cube_of_levels(std::vector<int> levels) {
  std::sort(levels.begin(), levels.end());
  levels.erase(std::unique(levels.begin(), levels.end()), levels.end());
  return cube_from_levels(levels, [](size_t) { return true; });
}

BDD cube_of_literals(std::vector<std::pair<int, bool>> literals) {
  std::sort(literals.begin(), literals.end());
  literals.erase(std::unique(literals.begin(), literals.end()), literals.end());
  std::vector<int> levels;
  std::vector<bool> values;
  for (const auto& [level, value] : literals) {
    if (!levels.empty() && levels.back() == level) return BddAccess::adopt(0);  // both values
    levels.push_back(level);
    values.push_back(value);
  }
  return cube_from_levels(levels, [&values](size_t i) { return values[i]; });
}

}  // namespace dd_layer
