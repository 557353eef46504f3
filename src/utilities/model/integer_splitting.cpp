// Comparisons and assignments of integer terms built by splitting the variables' values.
#include "utilities/model/integer_splitting.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <limits>
#include <map>

#include "utilities/model/conditions.h"
#include "utilities/model/domains.h"
#include "utilities/model/exact_values.h"
#include "utilities/model/terms.h"

namespace {

// What one box costs, counted in the nodes of the budget: evaluating the bounds of both sides
// and joining the halves take about the time of creating this many nodes.
constexpr long box_cost = 8;

// The splitting foresees its work every this many boxes, once it has spent `foresight_start`:
// the work of the recent half of what it spent, over the share of the values that half
// settled, gives the work of the values left. Half of that still beyond the budget ends the
// run at once (the border of a set is seldom so much denser in the values left).
constexpr long foresight_boxes = 1024;
constexpr long foresight_start = 1L << 20;
constexpr double foresight_margin = 2;

// The work spent and the share of the values settled at one point of the splitting.
struct progress {
  long spent;
  double settled;
};

// A bounded integer over one vector of bits (current or next state).
struct slot {
  const rangedint* domain;
  const std::vector<BDD>* vars;
  std::vector<BDD> offset;  // bit functions of the offset from the lower bound, most significant first
  long long prefix = 0;     // the value of the offset's first `fixed` bits in the present box
  int fixed = 0;
};

// The subterms of an arithmetic term in prefix order: each term before its operands, the left
// operand's subterms before the right one's; extent[i] counts the subterms of the term at i,
// itself included. Walks over the term are loops over these lists, never deeper calls, however
// long a chain of operators or deep a nesting of parentheses the term has.
struct prefix_terms {
  std::vector<expression*> terms;
  std::vector<int> extent;
};

int right_of(const std::vector<int>& extent, int i) { return i + 1 + extent[i + 1]; }

prefix_terms in_prefix_order(expression* term) {
  prefix_terms out;
  std::vector<expression*> pending{term};
  while (!pending.empty()) {
    expression* next = pending.back();
    pending.pop_back();
    out.terms.push_back(next);
    if (!is_arithmetic_term(next->get_type())) continue;
    auto* arithmetic = static_cast<arithmetic_expression*>(next);
    pending.push_back(arithmetic->get_operand(1));
    pending.push_back(arithmetic->get_operand(0));
  }
  out.extent.assign(out.terms.size(), 1);
  for (int i = static_cast<int>(out.terms.size()); i-- > 0;)
    if (is_arithmetic_term(out.terms[i]->get_type()))
      out.extent[i] = 1 + out.extent[i + 1] + out.extent[right_of(out.extent, i)];
  return out;
}

// For each subterm, whether it reads a bounded-integer variable.
std::vector<bool> reading_integers(const prefix_terms& term) {
  std::vector<bool> reads(term.terms.size());
  for (int i = static_cast<int>(reads.size()); i-- > 0;) {
    const unsigned char code = term.terms[i]->get_type();
    if (is_arithmetic_term(code)) {
      reads[i] = reads[i + 1] || reads[right_of(term.extent, i)];
    } else if (code == TERM_VARIABLE) {
      basictype* domain = static_cast<variable*>(term.terms[i])->get_var_type();
      reads[i] = domain != nullptr && domain->get_type() == DOMAIN_RANGEDINT;
    }
  }
  return reads;
}

// A term over slots, as its nodes in prefix order (as prefix_terms): a constant, a slot, or an
// arithmetic operator over the two terms that follow it.
struct node {
  unsigned char code;
  long long constant = 0;
  int slot = -1;
  int extent = 1;
};

// Bounds of a term's values within a box: a single exact value, or finite rational bounds, or
// unknown (an infinity or "not a number" may occur).
struct bounds {
  enum class shape { single, between, unknown } form = shape::unknown;
  exact_value value;   // single
  rational low, high;  // between
};

bounds single(const exact_value& v) { return {bounds::shape::single, v, {}, {}}; }
bounds unknown() { return {}; }
// Finite bounds of b, when it has them.
bool finite_bounds(const bounds& b, rational* low, rational* high) {
  if (b.form == bounds::shape::between) {
    *low = b.low;
    *high = b.high;
    return true;
  }
  if (b.form != bounds::shape::single || b.value.what != exact_value::kind::finite) return false;
  *low = *high = b.value.number;
  return true;
}
bool is_single_zero(const bounds& b) {
  return b.form == bounds::shape::single && b.value.what == exact_value::kind::finite &&
         b.value.number.numerator == 0;
}

class splitter {
 public:
  splitter(Cudd* manager, NodeBudget& budget) : manager(manager), budget(budget) {}

  // Reads a term as nodes over slots; the index of its first node, or -1 for a term the
  // splitting does not cover. Slots are made in the order the variables are read.
  int read(expression* term, const std::vector<BDD>& vars) {
    const prefix_terms subterms = in_prefix_order(term);
    const int root = static_cast<int>(nodes.size());
    for (std::size_t i = 0; i < subterms.terms.size(); ++i) {
      expression* subterm = subterms.terms[i];
      node n{subterm->get_type(), 0, -1, subterms.extent[i]};
      if (n.code == TERM_INT) n.constant = static_cast<int_value*>(subterm)->get_value();
      if (n.code == TERM_VARIABLE) {
        basictype* domain = static_cast<variable*>(subterm)->get_var_type();
        if (domain == nullptr) return covers_not(root);
        if (domain->get_type() == DOMAIN_RANGEDINT)
          n.slot = slot_of(static_cast<rangedint*>(domain), vars);
        else
          n.code = TERM_INT;  // Boolean and enumeration variables count 0
      }
      if (n.code != TERM_INT && n.code != TERM_VARIABLE && !is_arithmetic_term(n.code))
        return covers_not(root);
      nodes.push_back(n);
    }
    return root;
  }

  // A term that is one slot alone.
  int read_slot(int slot) {
    nodes.push_back({TERM_VARIABLE, 0, slot, 1});
    return static_cast<int>(nodes.size()) - 1;
  }

  // Whether the term at `root` reads the slot.
  bool reads_slot(int root, int s) const {
    for (int i = root; i < root + nodes[root].extent; ++i)
      if (nodes[i].code == TERM_VARIABLE && nodes[i].slot == s) return true;
    return false;
  }

  const node& at(int i) const { return nodes[i]; }

  int slot_of(const rangedint* domain, const std::vector<BDD>& vars) {
    for (size_t s = 0; s < slots.size(); ++s)
      if (slots[s].domain == domain && slots[s].vars == &vars) return static_cast<int>(s);
    slots.push_back({domain, &vars, domain->offset_bits(manager, vars)});
    return static_cast<int>(slots.size()) - 1;
  }

  // Where "left op right" holds; `lone` is a slot that forms one side alone and does not
  // occur on the other: it is never split, but compared at once with the other side's value.
  std::optional<BDD> build(unsigned char op, int left, int right, int lone) {
    values.resize(nodes.size());
    const BDD result = split(op, left, right, lone);
    if (failed) return std::nullopt;
    return result;
  }

 private:
  long long low_of(const slot& s) const {
    return s.domain->get_lowerbound() + (s.prefix << (s.offset.size() - s.fixed));
  }
  long long high_of(const slot& s) const {
    const long long top = low_of(s) + (1LL << (s.offset.size() - s.fixed)) - 1;
    return std::min<long long>(top, s.domain->get_upperbound());
  }

  int covers_not(int root) {
    nodes.resize(root);
    return -1;
  }

  // The bounds of the term at `root` within the present box, its subterms' first.
  bounds evaluate(int root) {
    for (int i = root + nodes[root].extent; i-- > root;) {
      const node& term = nodes[i];
      if (term.code == TERM_INT) {
        values[i] = single(exact_integer(term.constant));
      } else if (term.code == TERM_VARIABLE) {
        const slot& s = slots[term.slot];
        const long long low = low_of(s), high = high_of(s);
        values[i] = low == high ? single(exact_integer(low))
                                : bounds{bounds::shape::between, {}, {low, 1}, {high, 1}};
      } else {
        values[i] = combine(term.code, values[i + 1], values[i + 1 + nodes[i + 1].extent]);
      }
    }
    return values[root];
  }

  bounds combine(unsigned char code, const bounds& a, const bounds& b) {
    if (a.form == bounds::shape::single && b.form == bounds::shape::single) {
      const std::optional<exact_value> v = apply_arithmetic(code, a.value, b.value);
      if (!v) failed = true;
      return v ? single(*v) : unknown();
    }
    if (code == TERM_TIMES && (is_single_zero(a) || is_single_zero(b))) return single(exact_integer(0));
    if (code == TERM_DIVIDE && is_single_zero(a)) return single(exact_integer(0));
    rational a_low, a_high, b_low, b_high;
    if (!finite_bounds(a, &a_low, &a_high) || !finite_bounds(b, &b_low, &b_high)) return unknown();
    if (code == TERM_PLUS || code == TERM_MINUS) {
      const bool minus = code == TERM_MINUS;
      const std::optional<rational> low = minus ? subtract(a_low, b_high) : add(a_low, b_low);
      const std::optional<rational> high = minus ? subtract(a_high, b_low) : add(a_high, b_high);
      if (!low || !high) return unknown();
      return {bounds::shape::between, {}, *low, *high};
    }
    // A quotient by a term that may be 0 may be infinite.
    if (code == TERM_DIVIDE && *order(b_low, {0, 1}) <= 0 && *order(b_high, {0, 1}) >= 0) return unknown();
    return corners(code, a_low, a_high, b_low, b_high);
  }

  // The least and greatest of a op b over the four corners of the two intervals.
  static bounds corners(unsigned char code, const rational& a_low, const rational& a_high,
                        const rational& b_low, const rational& b_high) {
    bounds result{bounds::shape::between, {}, {}, {}};
    bool first = true;
    for (const rational& x : {a_low, a_high})
      for (const rational& y : {b_low, b_high}) {
        const std::optional<rational> r = code == TERM_TIMES ? multiply(x, y) : divide(x, y);
        if (!r) return unknown();
        const std::optional<int> below = order(*r, result.low), above = order(*r, result.high);
        if (!below || !above) return unknown();
        if (first || *below < 0) result.low = *r;
        if (first || *above > 0) result.high = *r;
        first = false;
      }
    return result;
  }

  // Whether the bounds settle "a op b" for every value in them.
  static std::optional<bool> settled(unsigned char op, const rational& a_low, const rational& a_high,
                                     const rational& b_low, const rational& b_high) {
    const std::optional<int> below = order(a_high, b_low), above = order(a_low, b_high);
    if (!below || !above) return std::nullopt;
    const bool all_less = *below < 0, all_at_most = *below <= 0;
    const bool all_greater = *above > 0, all_at_least = *above >= 0;
    switch (op) {
      case CMP_EQ:
      case CMP_NEQ:
        if (all_less || all_greater) return op == CMP_NEQ;
        return std::nullopt;
      case CMP_LT:
        return all_less       ? std::optional<bool>(true)
               : all_at_least ? std::optional<bool>(false)
                              : std::nullopt;
      case CMP_LE:
        return all_at_most   ? std::optional<bool>(true)
               : all_greater ? std::optional<bool>(false)
                             : std::nullopt;
      case CMP_GT:
        return all_greater   ? std::optional<bool>(true)
               : all_at_most ? std::optional<bool>(false)
                             : std::nullopt;
      default:
        return all_at_least ? std::optional<bool>(true)
               : all_less   ? std::optional<bool>(false)
                            : std::nullopt;
    }
  }

  BDD constant(bool value) const { return value ? manager->bddOne() : manager->bddZero(); }

  // Where the lone slot's value v satisfies "v <= k", one chain per k.
  BDD at_most(const slot& s, __int128 k) {
    k = std::clamp<__int128>(k, s.domain->get_lowerbound() - 1LL, s.domain->get_upperbound());
    auto [entry, fresh] = chains.try_emplace(static_cast<long long>(k));
    if (fresh) entry->second = s.domain->value_at_most(manager, *s.vars, static_cast<long long>(k));
    return entry->second;
  }

  // Where the lone slot's value v satisfies "v op value".
  BDD compare_lone(const slot& s, unsigned char op, const exact_value& value) {
    using kind = exact_value::kind;
    if (value.what == kind::not_a_number) return constant(op == CMP_NEQ);
    if (value.what != kind::finite) {
      const bool below = value.what == kind::plus_infinity;  // v lies below the value
      return constant(op == CMP_NEQ || (below ? op == CMP_LT || op == CMP_LE : op == CMP_GT || op == CMP_GE));
    }
    const __int128 floor = floor_of(value.number), ceiling = ceiling_of(value.number);
    switch (op) {
      case CMP_EQ:
        return floor == ceiling ? at_most(s, floor) & ~at_most(s, floor - 1) : manager->bddZero();
      case CMP_NEQ:
        return floor == ceiling ? ~at_most(s, floor) | at_most(s, floor - 1) : manager->bddOne();
      case CMP_LT:
        return at_most(s, ceiling - 1);
      case CMP_LE:
        return at_most(s, floor);
      case CMP_GT:
        return ~at_most(s, floor);
      default:
        return ~at_most(s, ceiling - 1);
    }
  }

  // The slot to split next: of those the terms read, other than the lone one, the one with the
  // most values left; -1 when every such slot holds a single value.
  int widest(int root, int lone, int best) const {
    const auto width = [this](const slot& x) { return high_of(x) - low_of(x); };
    for (int i = root; i < root + nodes[root].extent; ++i) {
      const node& term = nodes[i];
      if (term.code != TERM_VARIABLE || term.slot == lone) continue;
      const slot& s = slots[term.slot];
      if (width(s) > 0 && (best < 0 || width(s) > width(slots[best]))) best = term.slot;
    }
    return best;
  }

  // The present box's share of the values of the split slots.
  double share() const { return std::ldexp(1.0, -depth); }

  // Every `foresight_boxes` boxes: ends the run when the work the values left foreseeably need,
  // at the rate of the recent half of the work, cannot fit the budget.
  void foresee() {
    if (++boxes % foresight_boxes != 0) return;
    const progress now{budget.Spent(), settled_share};
    if (now.spent < foresight_start) return;
    marks.push_back(now);
    while (marks.front().spent < now.spent / 2) marks.pop_front();
    const progress& since = marks.front();
    if (now.settled <= since.settled) return;
    const double rate = static_cast<double>(now.spent - since.spent) / (now.settled - since.settled);
    const double ahead = rate * (1 - now.settled) / foresight_margin;
    budget.Foresee(
        static_cast<long>(std::min(ahead, static_cast<double>(std::numeric_limits<long>::max() / 2))));
  }

  // Where "left op right" holds in the present box without splitting it further; none when
  // it must be split.
  std::optional<BDD> settle(unsigned char op, int left, int right, int lone) {
    const bounds a = evaluate(left), b = evaluate(right);
    if (failed) return manager->bddZero();
    if (a.form == bounds::shape::single && b.form == bounds::shape::single) {
      const std::optional<bool> result = holds(op, a.value, b.value);
      if (!result) failed = true;
      return constant(result.value_or(false));
    }
    rational a_low, a_high, b_low, b_high;
    if (finite_bounds(a, &a_low, &a_high) && finite_bounds(b, &b_low, &b_high))
      if (const std::optional<bool> result = settled(op, a_low, a_high, b_low, b_high))
        return constant(*result);
    const auto is_lone = [&](int term) {
      return nodes[term].code == TERM_VARIABLE && nodes[term].slot == lone;
    };
    if (lone >= 0 && is_lone(left) && b.form == bounds::shape::single)
      return compare_lone(slots[lone], op, b.value);
    if (lone >= 0 && is_lone(right) && a.form == bounds::shape::single)
      return compare_lone(slots[lone], mirrored_comparison(op), a.value);
    return std::nullopt;
  }

  BDD split(unsigned char op, int left, int right, int lone) {
    if (failed) return manager->bddZero();
    budget.Charge(box_cost);
    foresee();
    if (const std::optional<BDD> result = settle(op, left, right, lone)) {
      settled_share += share();
      return *result;
    }
    const int chosen = widest(right, lone, widest(left, lone, -1));
    if (chosen < 0) {  // only unsettled bounds of values that are all single: cannot happen
      failed = true;
      return manager->bddZero();
    }
    slot& s = slots[chosen];
    const BDD bit = s.offset[s.fixed];
    const long long prefix = s.prefix;
    ++s.fixed;
    ++depth;
    s.prefix = 2 * prefix + 1;
    const bool set_is_valid = low_of(s) <= s.domain->get_upperbound();
    if (!set_is_valid) settled_share += share();
    const BDD when_set = set_is_valid ? split(op, left, right, lone) : manager->bddZero();
    s.prefix = 2 * prefix;
    const BDD when_clear = split(op, left, right, lone);
    --s.fixed;
    --depth;
    s.prefix = prefix;
    if (when_set == when_clear) return when_set;
    return (bit & when_set) | (~bit & when_clear);
  }

  Cudd* manager;
  NodeBudget& budget;          // charged for every box
  std::vector<node> nodes;     // of every term read
  std::vector<bounds> values;  // the bounds of each node, as evaluate last found them
  std::vector<slot> slots;
  std::map<long long, BDD> chains;  // of the lone slot, by bound
  bool failed = false;
  int depth = 0;               // bits fixed in the present box
  long boxes = 0;              // visited
  double settled_share = 0;    // of the values of the split slots, settled so far
  std::deque<progress> marks;  // of the foresight, since the recent half of the work
};

bool reads_integers(expression* term) { return reading_integers(in_prefix_order(term))[0]; }

// A product of two terms that read variables, or a quotient below the top.
bool has_product_of_variables(expression* term) {
  const prefix_terms subterms = in_prefix_order(term);
  const std::vector<bool> reads = reading_integers(subterms);
  for (std::size_t i = 0; i < subterms.terms.size(); ++i) {
    const unsigned char code = subterms.terms[i]->get_type();
    if (code == TERM_TIMES && reads[i + 1] && reads[right_of(subterms.extent, static_cast<int>(i))])
      return true;
    if (code == TERM_DIVIDE && i > 0) return true;
  }
  return false;
}

// A quotient at the top of one side whose denominator reads variables, beside another side that
// reads variables: comparing them multiplies the two.
bool quotient_times_other_side(expression* quotient, expression* other) {
  if (quotient->get_type() != TERM_DIVIDE) return false;
  auto* arithmetic = static_cast<arithmetic_expression*>(quotient);
  return reads_integers(arithmetic->get_operand(1)) && reads_integers(other);
}

}  // namespace

std::optional<BDD> split_comparison(Cudd* manager, unsigned char op, expression* left, expression* right,
                                    const std::vector<BDD>& vars, NodeBudget& budget) {
  splitter split(manager, budget);
  const int l = split.read(left, vars);
  const int r = l >= 0 ? split.read(right, vars) : -1;
  if (r < 0) return std::nullopt;
  // A variable alone on one side that the other side does not read is compared at once.
  int lone = -1;
  if (split.at(l).code == TERM_VARIABLE && !split.reads_slot(r, split.at(l).slot)) lone = split.at(l).slot;
  if (split.at(r).code == TERM_VARIABLE && !split.reads_slot(l, split.at(r).slot)) lone = split.at(r).slot;
  return split.build(op, l, r, lone);
}

std::optional<BDD> split_assignment(Cudd* manager, const rangedint* target, const std::vector<BDD>& next_vars,
                                    expression* value, const std::vector<BDD>& vars, NodeBudget& budget) {
  splitter split(manager, budget);
  const int r = split.read(value, vars);
  if (r < 0) return std::nullopt;
  const int next = split.slot_of(target, next_vars);
  return split.build(CMP_EQ, split.read_slot(next), r, next);
}

bool multiplies_variables(expression* left, expression* right) {
  return has_product_of_variables(left) || has_product_of_variables(right) ||
         (left->get_type() == TERM_DIVIDE && right->get_type() == TERM_DIVIDE) ||
         quotient_times_other_side(left, right) || quotient_times_other_side(right, left);
}
