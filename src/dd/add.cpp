// ADDs as partitions: one BDD per distinct value, sorted by value.

#include "dd/engine.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <unordered_map>

#include "dd/layer.h"

using dd_layer::fail;
using Parts = std::vector<ADD::Part>;

// Gives this file's helpers access to an ADD's private list of parts. parts() fails, naming the
// operation, when the handle holds no list.
struct AddAccess {
  static const Parts& parts(const ADD& f, const char* operation) {
    if (!f.parts_) fail((std::string(operation) + " on an empty ADD handle").c_str());
    return *f.parts_;
  }
  // The parts go into a shared const vector, so copies of the resulting ADD share one partition
  // that nothing changes afterwards.
  static ADD make(Parts parts) { return ADD(std::make_shared<const Parts>(std::move(parts))); }
};

namespace {

// Collects (value, set) pieces, merging equal values, into a sorted partition.
class PartitionBuilder {
 public:
  // Empty sets are dropped. Values with the same value_key merge by union: add(2, A), add(3, B),
  // add(2, C) leaves [(2, A|C), (3, B)]. A zero is stored as +0.0.
  void add(double value, const BDD& set) {
    if (set.IsZero()) return;
    auto [slot, fresh] = position_.emplace(dd_layer::value_key(value), parts_.size());
    if (fresh)
      parts_.push_back({value == 0 ? 0.0 : value, set});
    else
      parts_[slot->second].set |= set;
  }
  ADD build() {
    // Sorts ascending, with NaN after every number: the comparator is true only when a is a number
    // and b is NaN.
    std::sort(parts_.begin(), parts_.end(), [](const ADD::Part& a, const ADD::Part& b) {
      if (std::isnan(a.value) || std::isnan(b.value)) return !std::isnan(a.value) && std::isnan(b.value);
      return a.value < b.value;
    });
    return AddAccess::make(std::move(parts_));
  }

 private:
  Parts parts_;
  // Maps each value's key to that value's index in parts_.
  std::unordered_map<std::uint64_t, std::size_t> position_;
};

// Compares by value_key, the same key PartitionBuilder merges on.
bool same_value(double a, double b) { return dd_layer::value_key(a) == dd_layer::value_key(b); }

// The unions of the sets of consecutive parts i..j-1 of a partition, from prefix unions made
// on first need (the parts are disjoint, so a range is one prefix minus another).
class RangeUnions {
 public:
  explicit RangeUnions(const Parts& parts) : parts_(parts) {}
  // A single part is returned as it is, with no prefixes built. Otherwise prefix_[k] is the union
  // of parts 0..k-1. With parts A, B, C, of(1, 3) is (A|B|C) - A = B|C.
  BDD of(std::size_t i, std::size_t j) {
    if (j == i + 1) return parts_[i].set;
    if (prefix_.empty()) {
      prefix_.push_back(BddAccess::adopt(0));
      for (const ADD::Part& p : parts_) prefix_.push_back(prefix_.back() | p.set);
    }
    return prefix_[j] - prefix_[i];
  }

 private:
  // A reference: the partition must outlive this object.
  const Parts& parts_;
  std::vector<BDD> prefix_;
};

// Pointwise combination: op(i, j) is asked once for the values of part i of f and part j of
// g. For each part of f, the parts of g (sorted by value) that give the same result in a row
// are joined before they meet f's part, so a comparison costs a few set operations per value
// of f instead of one per pair.
template <class IndexOp>
ADD combine_parts(const Parts& left, const Parts& right, IndexOp op) {
  RangeUnions right_ranges(right);
  PartitionBuilder result;
  for (std::size_t k = 0; k < left.size(); ++k) {
    const ADD::Part& a = left[k];
    // The result for right part 0 opens the first run.
    double value = op(k, 0);
    // Each pass covers right parts i..j-1, all giving the same result. With right values 1, 2, 3
    // and a left value of 0 under Times, every result is 0, so j reaches 3 and there is one add.
    for (std::size_t i = 0, j; i < right.size(); i = j) {
      double next = value;
      for (j = i + 1; j < right.size(); ++j)
        if (!same_value(next = op(k, j), value)) break;
      const BDD run = right_ranges.of(i, j);
      // A partition of one part holds every assignment, so the intersection with it is skipped.
      result.add(value, left.size() == 1 ? run : right.size() == 1 ? a.set : a.set & run);
      // The result that ended the run starts the next run, so op is not asked twice for that pair.
      value = next;
    }
  }
  return result.build();
}

template <class Op>
ADD combine(const ADD& f, const ADD& g, const char* operation, Op op) {
  const Parts& left = AddAccess::parts(f, operation);
  const Parts& right = AddAccess::parts(g, operation);
  return combine_parts(left, right,
                       [&](std::size_t i, std::size_t j) { return op(left[i].value, right[j].value); });
}

template <class Op>
ADD transform(const ADD& f, const char* operation, Op op) {
  PartitionBuilder result;
  // Each value is mapped by op, and parts whose results are equal merge in the builder.
  for (const ADD::Part& a : AddAccess::parts(f, operation)) result.add(op(a.value), a.set);
  return result.build();
}

// Unions the sets of every part whose value passes keep against bound.
BDD select(const ADD& f, const char* operation, bool (*keep)(double, double), double bound) {
  BDD result = BddAccess::adopt(0);
  for (const ADD::Part& a : AddAccess::parts(f, operation))
    if (keep(a.value, bound)) result |= a.set;
  return result;
}

// The BDD variable behind a 0/1 ADD variable.
BDD variable_of(const ADD& v, const char* operation) {
  // Accepts only a 0/1 ADD of two parts whose 1-part is one node with else 0 and then 1, that is,
  // a positive literal. That literal is returned.
  const Parts& parts = AddAccess::parts(v, operation);
  const BDD& set = parts.back().set;
  int node = BddAccess::node(set);
  if (parts.size() != 2 || parts[0].value != 0 || parts[1].value != 1 || bdd_low(node) != 0 ||
      bdd_high(node) != 1)
    fail((std::string(operation) + ": a list entry is not an ADD variable").c_str());
  return set;
}

std::vector<BDD> variables_of(const std::vector<ADD>& vars, const char* operation) {
  std::vector<BDD> result;
  result.reserve(vars.size());
  for (const ADD& v : vars) result.push_back(variable_of(v, operation));
  return result;
}

// Sum of f over one variable: f with it at 0 plus f with it at 1.
ADD sum_over(const ADD& f, int index) {
  // Restricts each part's set to the variable at 0 and at 1. This gives two partitions without the
  // variable, whose pointwise sum is the result. For f = 3 on x and 5 on !x, low is 5 everywhere,
  // high is 3 everywhere, and the sum is 8.
  BDD positive = BddAccess::adopt(dd_layer::var_node(index));
  BDD negative = !positive;
  PartitionBuilder low, high;
  bool depends = false;
  for (const ADD::Part& a : AddAccess::parts(f, "ExistAbstract")) {
    BDD at0 = BddAccess::adopt(bdd_restrict(BddAccess::node(a.set), BddAccess::node(negative)));
    BDD at1 = BddAccess::adopt(bdd_restrict(BddAccess::node(a.set), BddAccess::node(positive)));
    depends = depends || at0 != a.set || at1 != a.set;
    low.add(a.value, at0);
    high.add(a.value, at1);
  }
  // If no set mentions the variable, both halves equal f, so the sum is f doubled.
  if (!depends) return transform(f, "ExistAbstract", [](double x) { return 2 * x; });
  return low.build().Plus(high.build());
}

}  // namespace

// The same shared list means equal at once. Otherwise, because parts are sorted by value, a
// positional match of value keys and sets decides.
bool ADD::operator==(const ADD& other) const {
  if (parts_ == other.parts_) return true;
  if (!parts_ || !other.parts_ || parts_->size() != other.parts_->size()) return false;
  for (std::size_t i = 0; i < parts_->size(); ++i) {
    const Part &a = (*parts_)[i], &b = (*other.parts_)[i];
    if (!same_value(a.value, b.value) || a.set != b.set) return false;
  }
  return true;
}

ADD ADD::Plus(const ADD& other) const {
  return combine(*this, other, "Plus", [](double a, double b) { return a + b; });
}

ADD ADD::Minus(const ADD& other) const {
  // Values with the same key give exactly 0, so two equal infinities give 0 rather than NaN.
  return combine(*this, other, "Minus", [](double a, double b) { return same_value(a, b) ? 0.0 : a - b; });
}

ADD ADD::Times(const ADD& other) const {
  // Zero wins: 0 times infinity or NaN gives 0.
  return combine(*this, other, "Times", [](double a, double b) { return a == 0 || b == 0 ? 0.0 : a * b; });
}

ADD ADD::Divide(const ADD& other) const {
  return combine(*this, other, "Divide", [](double a, double b) {
    // A zero numerator gives 0 even when the divisor is 0. A divisor of 1 returns a unchanged.
    return a == 0 ? 0.0 : b == 1 ? a : a / b;
  });
}

ADD ADD::Or(const ADD& other) const {
  // 1 when either value is 1; otherwise the right-hand value, whatever the left one is.
  return combine(*this, other, "Or", [](double a, double b) { return a == 1 || b == 1 ? 1.0 : b; });
}

ADD ADD::Cmpl() const {
  // Maps 0 to 1 and every other value, NaN included, to 0.
  return transform(*this, "Cmpl", [](double a) { return a == 0 ? 1.0 : 0.0; });
}

BDD ADD::BddThreshold(double value) const {
  // Keeps values at or above the bound. NaN never passes.
  return select(
      *this, "BddThreshold", [](double a, double bound) { return a >= bound; }, value);
}

BDD ADD::BddPattern() const {
  // Keeps every nonzero value, NaN included.
  return select(
      *this, "BddPattern", [](double a, double) { return a != 0; }, 0);
}

ADD ADD::SwapVariables(const std::vector<ADD>& x, const std::vector<ADD>& y) const {
  std::vector<BDD> bx = variables_of(x, "SwapVariables"), by = variables_of(y, "SwapVariables");
  PartitionBuilder result;
  for (const Part& a : AddAccess::parts(*this, "SwapVariables"))
    result.add(a.value, a.set.SwapVariables(bx, by));
  return result.build();
}

ADD ADD::ExistAbstract(const ADD& cube) const {
  const Parts& parts = AddAccess::parts(cube, "ExistAbstract");
  const Part& ones = parts.back();
  // The cube must be one part of value 1, or two parts of values 0 and 1.
  if (parts.size() > 2 || ones.value != 1 || (parts.size() == 2 && parts[0].value != 0))
    fail("ExistAbstract: the cube must be a product of ADD variables");
  BDD set = ones.set;
  BDD support = BddAccess::adopt(1);
  for (unsigned int index : set.SupportIndices())
    support &= BddAccess::adopt(dd_layer::var_node(static_cast<int>(index)));
  // The set equals the conjunction of its support variables only when it is a cube of positive
  // literals.
  if (set != support) fail("ExistAbstract: the cube must be a product of ADD variables");
  ADD result = *this;
  // Variables are summed out one at a time, each step working on the previous result.
  for (unsigned int index : set.SupportIndices()) result = sum_over(result, static_cast<int>(index));
  return result;
}

ADD ADD::MatrixMultiply(const ADD& other, const std::vector<ADD>& z) const {
  BDD cube = BddAccess::adopt(1);
  for (const BDD& v : variables_of(z, "MatrixMultiply")) cube &= v;
  // The pointwise product, summed over every z variable.
  return Times(other).ExistAbstract(cube.Add());
}

// Only a single part, which covers every assignment, makes a constant.
bool ADD::IsZero() const { return parts_ && parts_->size() == 1 && parts_->front().value == 0; }
bool ADD::IsOne() const { return parts_ && parts_->size() == 1 && parts_->front().value == 1; }

ADD BDD::Add() const {
  if (node_ < 0) fail("Add on an empty BDD handle");
  PartitionBuilder result;
  // 0 on the complement and 1 on the set itself; an empty side is dropped by the builder.
  result.add(0, !*this);
  result.add(1, *this);
  return result.build();
}

ADD Cudd::addVar(int index) const { return bddVar(index).Add(); }
ADD Cudd::addOne() const { return constant(1); }
ADD Cudd::addZero() const { return constant(0); }

ADD Cudd::constant(double value) const {
  PartitionBuilder result;
  // Goes through the builder, so a -0.0 constant is stored as 0.
  result.add(value, bddOne());
  return result.build();
}

ADD Cudd_addApply(DdManager* manager, DD_AOP op, const ADD& f, const ADD& g) {
  const Parts& left = AddAccess::parts(f, "Cudd_addApply");
  const Parts& right = AddAccess::parts(g, "Cudd_addApply");
  // The operator takes constant nodes: each value's node is looked up once.
  auto nodes = [](const Parts& parts) {
    std::vector<DdNode*> result;
    for (const ADD::Part& p : parts) result.push_back(dd_layer::constant_node(p.value));
    return result;
  };
  // Each distinct value's constant node is looked up once per side, not once per pair.
  std::vector<DdNode*> left_nodes = nodes(left), right_nodes = nodes(right);
  return combine_parts(left, right, [&](std::size_t i, std::size_t j) {
    DdNode* result = op(manager, &left_nodes[i], &right_nodes[j]);
    if (result == nullptr) fail("an ADD operator gave no result for two constants");
    // Combined through combine_parts, so the operator is called once per part pair at most, and
    // runs of equal results are joined.
    return result->value;
  });
}

DdNode* Cudd_ReadOne(DdManager*) { return dd_layer::constant_node(1); }
DdNode* Cudd_ReadZero(DdManager*) { return dd_layer::constant_node(0); }
DdNode* Cudd_addConst(DdManager*, double value) { return dd_layer::constant_node(value); }
// Every non-null node here is a constant.
bool Cudd_IsConstant(const DdNode* node) { return node != nullptr; }
double Cudd_V(const DdNode* node) { return node->value; }
