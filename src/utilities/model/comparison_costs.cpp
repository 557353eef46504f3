// The nodes that comparisons of integers' bit functions make, foreseen from the order.
#include "utilities/model/comparison_costs.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <optional>
#include <utility>
#include <vector>

#include "utilities/model/conditions.h"
#include "utilities/model/domains.h"
#include "utilities/model/linear_forms.h"
#include "utilities/model/terms.h"

namespace {

// A bit as the counts read it: a constant, or a single variable (or its negation).
struct bit_read {
  bool constant;
  bool value;          // a constant's value
  unsigned int index;  // a variable's index and level
  int level;
};

std::optional<bit_read> read_bit(const Cudd& manager, const BDD& bit) {
  if (bit.IsZero() || bit.IsOne()) return bit_read{true, bit.IsOne(), 0, 0};
  if (bit.storedNodeCount() != 1) return std::nullopt;
  const unsigned int index = bit.NodeReadIndex();
  return bit_read{false, false, index, manager.ReadPerm(static_cast<int>(index))};
}

// ---------------------------------------------------------------------------
// Equalities.

// The levels of a pair of single-variable bits of an equality, the upper one first.
using level_pair = std::pair<int, int>;

// The nodes of the conjunction of the equalities of the first `count` pairs at the levels of
// their variables down to `deepest`. The pairs are conditions on disjoint variables, so the
// conjunction has, at the level of a pair's variable, a node for every value of the pairs open
// there (one variable above the level, the other at or below it): 2^k nodes with k open.
double conjunction_nodes(const std::vector<level_pair>& pairs, size_t count, int deepest) {
  double nodes = 0;
  for (size_t p = 0; p < count; ++p)
    for (const int level : {pairs[p].first, pairs[p].second}) {
      if (level > deepest) continue;
      int open = 0;
      for (size_t q = 0; q < count; ++q) open += pairs[q].first < level && level <= pairs[q].second;
      nodes += std::ldexp(1.0, open);
    }
  return nodes;
}

// The nodes an equality of x and y (or its negation) makes. They are counted for the pairs of
// single-variable bits (a variable or its negation on each side, each variable in one such
// bit): the equality conjoins the bits from the top one down, and each conjunction keeps the
// nodes of the one before at the levels below the pair it adds and makes those at and above
// that pair's lower variable; a negation makes the equality's nodes once more. The other bits
// (the top bit of a split code) read the same variables and add their own conditions.
double equality_nodes(const Cudd& manager, const std::vector<BDD>& x, const std::vector<BDD>& y,
                      bool negated) {
  const auto single = [&manager](const BDD& bit) {
    const std::optional<bit_read> read = read_bit(manager, bit);
    return read && !read->constant;
  };
  std::vector<int> singles(static_cast<size_t>(manager.ReadSize()), 0);  // single bits of each variable
  for (const std::vector<BDD>* side : {&x, &y})
    for (const BDD& bit : *side)
      if (single(bit)) ++singles[bit.NodeReadIndex()];
  std::vector<level_pair> pairs;  // in the order the equality conjoins them
  for (size_t i = x.size(); i-- > 0;) {
    if (!single(x[i]) || !single(y[i])) continue;
    const unsigned int u = x[i].NodeReadIndex(), v = y[i].NodeReadIndex();
    if (singles[u] != 1 || singles[v] != 1) continue;
    const int lu = manager.ReadPerm(static_cast<int>(u)), lv = manager.ReadPerm(static_cast<int>(v));
    pairs.emplace_back(std::min(lu, lv), std::max(lu, lv));
  }
  double made = 0;
  for (size_t count = 1; count <= pairs.size(); ++count)
    made += conjunction_nodes(pairs, count, pairs[count - 1].second);
  if (negated) made += conjunction_nodes(pairs, pairs.size(), INT_MAX);
  return made;
}

// ---------------------------------------------------------------------------
// Orders.
//
// x < y (or x <= y) is built as a chain from the least significant position up: with f the
// chain over the positions below i, h = (x_i == y_i) & f and then f' = (x_i < y_i) | h, the
// sign position deciding the other way round; f starts false, or true for x <= y. A node of a
// function at the level of a variable v stands for one of its distinct restrictions by the
// variables above v that still reads v. Restricted by the variables above a cut of the order,
// each position of the chain is settled (both its bits above the cut or constant: the values
// above allow some of "less", "equal" and "greater"), open (one bit above: where the other
// differs from it the position decides, to true or to false by the value above) or free (both
// below). A restriction of the chain is then read from the most significant position down:
// equal settled positions fall away and the first unequal one ends it with its result (or the
// chain's end, false or true, when none does); open positions whose decision is that result
// just before it fall away too. What remains is the list of the open and free positions from
// the top down to the lowest one kept, the values above of the open ones, and the result they
// lead to, and distinct lists are distinct functions, but for one thing: when the lowest
// position kept is open, the function is the same for either result (the bit below the cut
// equal to one value gives true, the other false). So the restrictions can be counted from
// the positions alone, and so the nodes each step of the chain makes.

// What the variables above a cut leave of one position of the chain.
struct position_at_cut {
  enum kind_t { settled, open, free } kind;
  bool decides[2];  // it can decide the comparison to false, to true
  bool passes;      // settled: it can be equal
};

// Whether a bit above the cut can hold `value`: a constant holds its own, a variable both.
bool can_hold(const bit_read& bit, bool value) { return !bit.constant || bit.value == value; }

position_at_cut position_at(const bit_read& x, const bit_read& y, int cut, bool sign) {
  const auto above = [cut](const bit_read& b) { return b.constant || b.level < cut; };
  // Where the two bits differ, x < y when x's is 0 (1 in the sign position).
  const auto less = [sign](bool x_value) { return x_value == sign; };
  position_at_cut at{position_at_cut::free, {false, false}, false};
  if (above(x) && above(y)) {
    at.kind = position_at_cut::settled;
    for (const bool a : {false, true})
      for (const bool b : {false, true}) {
        if (!can_hold(x, a) || !can_hold(y, b)) continue;
        if (a == b)
          at.passes = true;
        else
          at.decides[less(a)] = true;
      }
  } else if (above(x) || above(y)) {
    at.kind = position_at_cut::open;
    for (const bool a : {false, true})
      if (can_hold(above(x) ? x : y, a)) at.decides[less(above(x) ? a : !a)] = true;
  }
  return at;
}

// The restrictions of the chain over `positions` (the least significant first) by the
// variables above a cut: how many are not constant, how many of those read position `read`
// (the nodes at the level of a variable of that position), and whether true is one of them.
struct restrictions {
  double varying = 0;
  double reading = 0;
  bool can_be_true = false;
};

restrictions restrictions_at(const std::vector<position_at_cut>& positions, size_t read, bool end) {
  // ends[q][r]: the positions below q can lead to result r, every open one falling away.
  std::vector<std::array<bool, 2>> ends{{!end, end}};
  for (const position_at_cut& at : positions) {
    const std::array<bool, 2>& below = ends.back();
    std::array<bool, 2> here{};
    for (const int r : {0, 1})
      here[r] = at.kind == position_at_cut::open      ? below[r] && at.decides[r]
                : at.kind == position_at_cut::settled ? at.decides[r] || (at.passes && below[r])
                                                      : false;
    ends.push_back(here);
  }
  restrictions counted;
  counted.can_be_true = ends.back()[1];
  double above = 1;  // the choices of the positions above the lowest one kept
  for (size_t q = positions.size(); q-- > 0 && above > 0;) {
    const position_at_cut& at = positions[q];
    const std::array<bool, 2>& below = ends[q];
    double kept = 0;  // the lists whose lowest position is q
    if (at.kind == position_at_cut::open)
      kept = (below[0] && at.decides[1]) || (below[1] && at.decides[0]) ? above : 0;
    if (at.kind == position_at_cut::free) kept = above * (below[0] + below[1]);
    counted.varying += kept;
    if (q <= read) counted.reading += kept;
    if (at.kind == position_at_cut::open) above *= at.decides[0] + at.decides[1];
    if (at.kind == position_at_cut::settled && !at.passes) above = 0;
  }
  return counted;
}

// The nodes the chain of x < y (x <= y when `or_equal`) makes, counted for its positions
// from the least significant one up to the first whose bits are not constants or single
// variables each read at no other position.
double chain_nodes(const Cudd& manager, const std::vector<BDD>& x, const std::vector<BDD>& y, bool or_equal) {
  std::vector<std::pair<bit_read, bit_read>> chain;
  std::vector<std::pair<int, size_t>> variables;  // the level of each variable and its position
  std::vector<bool> used(static_cast<size_t>(manager.ReadSize()), false);
  for (size_t i = 0; i < x.size(); ++i) {
    const std::optional<bit_read> a = read_bit(manager, x[i]), b = read_bit(manager, y[i]);
    if (!a || !b) break;
    if ((!a->constant && used[a->index]) || (!b->constant && used[b->index]) ||
        (!a->constant && !b->constant && a->index == b->index))
      break;
    for (const bit_read& bit : {*a, *b})
      if (!bit.constant) {
        used[bit.index] = true;
        variables.emplace_back(bit.level, i);
      }
    chain.emplace_back(*a, *b);
  }
  std::sort(variables.begin(), variables.end());
  double made = 0;
  for (size_t i = 0; i < chain.size(); ++i) {
    const auto& [a, b] = chain[i];
    if (a.constant && b.constant) continue;  // a constant step makes nothing
    // Where both bits are variables, x_i < y_i, x_i ^ y_i and its negation make a node each.
    if (!a.constant && !b.constant) made += 3;
    const int lower = std::max(a.constant ? -1 : a.level, b.constant ? -1 : b.level);
    // Below the lower variable of position i, h and f' restrict to f; at and above it, each
    // restriction of h is new, and so is each of f' but those where position i is open with a
    // decision to false, which are h's.
    for (const auto& [level, j] : variables) {
      if (level > lower) break;
      if (j > i) continue;
      std::vector<position_at_cut> positions;
      for (size_t q = 0; q <= i; ++q)
        positions.push_back(position_at(chain[q].first, chain[q].second, level, q + 1 == x.size()));
      const position_at_cut at = positions.back();
      positions.pop_back();
      const restrictions f = restrictions_at(positions, j, or_equal);
      // At a level of position i, every restriction of f but the constants makes a node
      // (position i's bit equal to the value above, with f true, is a variable's own node);
      // at a level of a lower position, those that read it.
      const double each = j == i ? f.varying : f.reading;
      if (at.kind == position_at_cut::open)
        made += each * (at.decides[0] + at.decides[1]) + (at.decides[1] ? each : 0);
      else  // free: with f true, f' is x_i <= y_i; with f false, x_i < y_i, made already
        made += 2 * each + (j == i && f.can_be_true ? 1 : 0);
    }
  }
  return made;
}

// ---------------------------------------------------------------------------
// Sums and differences.
//
// With every bit of the variables of a set U above every bit of the others (D), a comparison
// c + sum over U + sum over D op 0 leaves, for each value s of the sum over U, the function
// "d op -c - s" of the sum d over D. Where every coefficient is 1 or -1, both sums take every
// integer between their least and greatest values, so two values of s leave different
// functions exactly when some d tells their thresholds apart: the functions that are not
// constant are as many as the thresholds within the values of d.

// A variable of the form: the levels of its highest and lowest bits and the least and greatest
// values of its term.
struct placed_term {
  int top, bottom;
  __int128 low, high;
};

// How many integers lie in both [a, b] and [c, d].
__int128 common_integers(__int128 a, __int128 b, __int128 c, __int128 d) {
  const __int128 low = std::max(a, c), high = std::min(b, d);
  return high < low ? 0 : high - low + 1;
}

// The functions that are not constant among "d op t" over d in [d0, d1], for t in [t0, t1].
__int128 distinct_functions(unsigned char op, __int128 t0, __int128 t1, __int128 d0, __int128 d1) {
  switch (op) {
    case CMP_EQ:
    case CMP_NEQ:
      return d0 == d1 ? 0 : common_integers(t0, t1, d0, d1);
    case CMP_LT:  // d < t, and its negation
    case CMP_GE:
      return common_integers(t0, t1, d0 + 1, d1);
    default:  // d <= t, that is d < t + 1, and its negation
      return common_integers(t0, t1, d0, d1 - 1);
  }
}

// The most functions that are not constant left below a cut between the variables of a form
// whose coefficients are all 1 or -1; 0 for other forms.
__int128 functions_below_variables(const Cudd& manager, unsigned char op, const linear_form& form) {
  std::vector<placed_term> terms;
  __int128 least = 0, greatest = 0;  // of the whole sum of the variables
  for (const auto& [value, coefficient] : form.coefficients) {
    const auto& [domain, vars] = value;
    if (coefficient == 0) continue;
    if (coefficient != 1 && coefficient != -1) return 0;
    placed_term placed{INT_MAX, -1, domain->get_lowerbound(), domain->get_upperbound()};
    if (coefficient < 0) placed = {INT_MAX, -1, -placed.high, -placed.low};
    for (int k = domain->get_index_begin(); k <= domain->get_index_end(); ++k) {
      const int level = manager.ReadPerm(static_cast<int>((*vars)[static_cast<size_t>(k)].NodeReadIndex()));
      placed.top = std::min(placed.top, level);
      placed.bottom = std::max(placed.bottom, level);
    }
    least += placed.low;
    greatest += placed.high;
    terms.push_back(placed);
  }
  std::sort(terms.begin(), terms.end(),
            [](const placed_term& a, const placed_term& b) { return a.top < b.top; });
  __int128 most = 0, s0 = 0, s1 = 0;
  int deepest = -1;  // the lowest level of the variables above the cut
  for (size_t i = 0; i + 1 < terms.size(); ++i) {
    s0 += terms[i].low;
    s1 += terms[i].high;
    deepest = std::max(deepest, terms[i].bottom);
    if (deepest >= terms[i + 1].top) continue;  // no cut between them
    const __int128 t0 = -form.constant - s1, t1 = -form.constant - s0;
    most = std::max(most, distinct_functions(op, t0, t1, least - s0, greatest - s1));
  }
  return most;
}

// Within any order, with or without a cut between the variables: fixing every bit of the
// form at 0 but those of two runs, one above a level and one below it (a run: bits of one
// variable on one side, consecutive in significance, the last bit of a split code left out),
// leaves restrictions of the functions below the level, and distinct restrictions, or ones
// that are not constant, come from distinct functions, or ones that are not constant. The
// values a run adds form a progression, and so do the thresholds its values leave the other.

// The values first + i * step, for i from 0 to count - 1 (step > 0).
struct progression {
  __int128 first, step, count;
  __int128 last() const { return first + (count - 1) * step; }
};

// floor(x / y) and ceil(x / y) for y > 0.
__int128 floor_div(__int128 x, __int128 y) { return x >= 0 ? x / y : -((-x + y - 1) / y); }
__int128 ceil_div(__int128 x, __int128 y) { return -floor_div(-x, y); }

// How many of the values of p lie in [low, high].
__int128 values_within(const progression& p, __int128 low, __int128 high) {
  const __int128 from = std::max<__int128>(0, ceil_div(low - p.first, p.step));
  const __int128 to = std::min(p.count - 1, floor_div(high - p.first, p.step));
  return to < from ? 0 : to - from + 1;
}

// The functions that are not constant among "d < t" over the values d of `below`, for the
// values t of `thresholds`. The function of t is the number j(t) of values below t; it moves
// by at least one value from a threshold to the next where the thresholds' step is no shorter
// than the values' step, and by at most one where it is shorter.
__int128 distinct_below(const progression& thresholds, const progression& below) {
  if (below.count < 2) return 0;
  if (thresholds.step >= below.step) return values_within(thresholds, below.first + 1, below.last());
  const auto values_under = [&below](__int128 t) {
    return std::clamp<__int128>(ceil_div(t - below.first, below.step), 0, below.count);
  };
  const __int128 low = std::max<__int128>(1, values_under(thresholds.first));
  const __int128 high = std::min(below.count - 1, values_under(thresholds.last()));
  return high < low ? 0 : high - low + 1;
}

// The functions that are not constant among "d = t": the thresholds that are values of
// `below`. Where one step divides the other, exactly; otherwise the common values are one class
// modulo the least common multiple of the steps (or none), and each span of that many integers
// within both progressions holds one.
__int128 distinct_equal(const progression& thresholds, const progression& below) {
  if (below.count < 2) return 0;
  if (thresholds.step % below.step == 0) {
    if ((thresholds.first - below.first) % below.step != 0) return 0;
    return values_within(thresholds, below.first, below.last());
  }
  if (below.step % thresholds.step == 0) {
    if ((below.first - thresholds.first) % thresholds.step != 0) return 0;
    return values_within(below, thresholds.first, thresholds.last());
  }
  const __int128 divisor = greatest_common_divisor(thresholds.step, below.step);
  if ((below.first - thresholds.first) % divisor != 0) return 0;
  const __int128 low = std::max(thresholds.first, below.first);
  const __int128 high = std::min(thresholds.last(), below.last());
  const __int128 ratio = thresholds.step / divisor;  // the multiple is ratio * below.step
  if (high < low || ratio > (high - low + 1) / below.step) return 0;
  return (high - low + 1) / (ratio * below.step);
}

// One bit of a variable of the form (the last bit of a split code aside): its level, and the
// power of two it adds to the variable's value.
struct form_bit {
  int level;
  int exponent;
};

// Appends to `runs` the progressions of the runs of a variable's bits (listed by exponent) on
// the side of `cut` given by `above`.
void add_runs(std::vector<progression>& runs, const std::vector<form_bit>& bits, __int128 coefficient,
              int cut, bool above) {
  for (size_t i = 0; i < bits.size();) {
    if ((bits[i].level < cut) != above) {
      ++i;
      continue;
    }
    size_t j = i;
    while (j + 1 < bits.size() && (bits[j + 1].level < cut) == above) ++j;
    const __int128 step = (coefficient < 0 ? -coefficient : coefficient) << bits[i].exponent;
    const __int128 count = __int128{1} << (j - i + 1);
    runs.push_back({coefficient < 0 ? -step * (count - 1) : 0, step, count});
    i = j + 1;
  }
}

// The bits a variable's value reads linearly: all of a plain code, all but the last of a split one.
int linear_bits(const rangedint* domain) {
  const int width = domain->get_index_end() - domain->get_index_begin() + 1;
  return domain->is_power_of_two() ? width : width - 1;
}

// The most functions that are not constant left below a level by the pairs of runs, one above
// the level and one below it, or `most` when none leaves more; pairs that cannot leave more
// than `pairs_from` are passed over. A pair leaves no more functions than the upper run has
// values, nor than the lower run has values but one.
__int128 functions_below_runs(const Cudd& manager, unsigned char op, const linear_form& form, __int128 most,
                              __int128 pairs_from) {
  const __int128 worth = std::max(most, pairs_from);
  int widest = 0;
  for (const auto& [value, coefficient] : form.coefficients)
    if (coefficient != 0) widest = std::max(widest, linear_bits(value.first));
  if (widest >= 127 || (__int128{1} << widest) <= worth) return most;
  std::vector<std::vector<form_bit>> variables;  // the bits of each variable, by exponent
  std::vector<__int128> coefficients;
  std::vector<int> levels;
  __int128 constant = form.constant;  // with every bit 0
  for (const auto& [value, coefficient] : form.coefficients) {
    const auto& [domain, vars] = value;
    if (coefficient == 0) continue;
    constant += coefficient * domain->get_lowerbound();
    const int used = linear_bits(domain);
    std::vector<form_bit> bits;
    for (int p = used - 1; p >= 0; --p) {
      const BDD& bit = (*vars)[static_cast<size_t>(domain->get_index_begin() + p)];
      bits.push_back({manager.ReadPerm(static_cast<int>(bit.NodeReadIndex())), used - 1 - p});
      levels.push_back(bits.back().level);
    }
    variables.push_back(std::move(bits));
    coefficients.push_back(coefficient);
  }
  std::sort(levels.begin(), levels.end());
  levels.erase(std::unique(levels.begin(), levels.end()), levels.end());
  std::vector<progression> above, below;
  for (const int cut : levels) {
    above.clear();
    below.clear();
    for (size_t v = 0; v < variables.size(); ++v) {
      add_runs(above, variables[v], coefficients[v], cut, true);
      add_runs(below, variables[v], coefficients[v], cut, false);
    }
    for (const progression& s : above)
      for (const progression& d : below) {
        if (std::min(s.count, d.count - 1) <= std::max(most, worth)) continue;
        // d op t with t = -constant - s; d <= t is d < t + 1.
        progression t{-constant - s.last(), s.step, s.count};
        if (op == CMP_LE || op == CMP_GT) ++t.first;
        most = std::max(most, op == CMP_EQ || op == CMP_NEQ ? distinct_equal(t, d) : distinct_below(t, d));
      }
  }
  return most;
}

}  // namespace

double comparison_nodes_at_least(const Cudd& manager, unsigned char op, expression* left,
                                 const std::vector<BDD>& left_vars, expression* right,
                                 const std::vector<BDD>& right_vars, double pairs_from) {
  const std::optional<linear_form> form = difference_form(left, left_vars, right, right_vars);
  if (!form) return 0;  // left - right op 0
  const __int128 below = functions_below_runs(
      manager, op, *form, functions_below_variables(manager, op, *form), static_cast<__int128>(pairs_from));
  // Each function below a level is a node, reached from a node above it, which reaches two.
  return static_cast<double>(below + below / 2);
}

double comparison_nodes_foreseen(const Cudd& manager, unsigned char op, const std::vector<BDD>& x,
                                 const std::vector<BDD>& y) {
  switch (op) {
    case CMP_EQ:
    case CMP_NEQ:
      return equality_nodes(manager, x, y, op == CMP_NEQ);
    case CMP_LT:
    case CMP_LE:
      return chain_nodes(manager, x, y, op == CMP_LE);
    case CMP_GT:
    case CMP_GE:
      return chain_nodes(manager, y, x, op == CMP_GE);
    default:
      return 0;
  }
}
