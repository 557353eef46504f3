// Comparisons of sums of bounded integers times constants, built from the order of their bits.
#include "utilities/model/linear_relations.h"

#include <algorithm>
#include <iterator>
#include <map>
#include <utility>

#include "utilities/common/large_stack.h"
#include "utilities/model/conditions.h"
#include "utilities/model/domains.h"
#include "utilities/model/linear_forms.h"
#include "utilities/model/term_budget.h"

namespace {

using wide = __int128;

// Far beyond any sum of the forms' weights (coefficients up to 2^62 times bits up to 2^31).
constexpr wide unbounded = wide{1} << 120;

// The functions a comparison may visit, beyond which its diagram is left to the caller.
constexpr double visits_limit = 2 * comparison_node_limit;

// One bit of a sum: its variable, its level and what it adds where it is 1.
struct weighted_bit {
  int level;
  BDD variable;
  wide weight;
};

// A sum of weighted bits and a constant.
struct weighted_sum {
  std::vector<weighted_bit> bits;  // from the top level down
  wide constant = 0;
};

// The form as bits: a variable's value is its lower bound plus its bits in binary, the first
// the most significant (a single value reads no bit). None where a variable has a split code.
std::optional<weighted_sum> weighted_sum_of(const Cudd& manager, const linear_form& form) {
  weighted_sum sum{{}, form.constant};
  std::map<unsigned int, weighted_bit> by_index;
  for (const auto& [value, coefficient] : form.coefficients) {
    const auto& [domain, vars] = value;
    if (coefficient == 0) continue;
    sum.constant += coefficient * domain->get_lowerbound();
    if (domain->get_length() == 1) continue;
    if (!domain->is_power_of_two()) return std::nullopt;
    const int width = domain->get_index_end() - domain->get_index_begin() + 1;
    for (int p = 0; p < width; ++p) {
      const BDD& variable = (*vars)[static_cast<size_t>(domain->get_index_begin() + p)];
      const unsigned int index = variable.NodeReadIndex();
      weighted_bit& bit = by_index.try_emplace(index, weighted_bit{0, variable, 0}).first->second;
      bit.level = manager.ReadPerm(static_cast<int>(index));
      bit.weight += coefficient * (wide{1} << (width - 1 - p));
    }
  }
  for (const auto& entry : by_index)
    if (entry.second.weight != 0) sum.bits.push_back(entry.second);
  std::sort(sum.bits.begin(), sum.bits.end(),
            [](const weighted_bit& a, const weighted_bit& b) { return a.level < b.level; });
  return sum;
}

// The diagrams of "sum <= k" and "sum = k" over a weighted sum, from the top bit down. The
// function left below bit i by the bits above is "sum from i <= k" for some k, and the k that
// leave the same function form an interval, known once its two cofactors are: each interval
// met is kept, so each distinct function is built once. An equality keeps each k met.
class relation_builder {
 public:
  relation_builder(Cudd* manager, std::vector<weighted_bit> bits, const std::function<std::string()>& what)
      : manager_(manager),
        bits_(std::move(bits)),
        what_(what),
        least_(bits_.size() + 1, 0),
        most_(bits_.size() + 1, 0),
        divisor_(bits_.size() + 1, 0),
        intervals_(bits_.size()),
        values_(bits_.size()) {
    for (size_t i = bits_.size(); i-- > 0;) {
      const wide w = bits_[i].weight;
      least_[i] = least_[i + 1] + std::min<wide>(w, 0);
      most_[i] = most_[i + 1] + std::max<wide>(w, 0);
      divisor_[i] = greatest_common_divisor(divisor_[i + 1], w);
    }
  }

  // Where the sum is at most k; none when the visits outgrew the nodes.
  std::optional<BDD> at_most(wide k) {
    BDD result = at_most_from(0, k).function;
    return visits_ > visits_limit ? std::nullopt : std::optional<BDD>(result);
  }

  // Where the sum equals k (differs from it when `negated`); none as above.
  std::optional<BDD> equal_to(wide k, bool negated) {
    match_ = negated ? manager_->bddZero() : manager_->bddOne();
    mismatch_ = ~match_;
    BDD result = equal_from(0, k);
    return visits_ > visits_limit ? std::nullopt : std::optional<BDD>(result);
  }

 private:
  // A function and the interval of the thresholds that leave it.
  struct threshold_function {
    BDD function;
    wide low, high;
  };

  struct interval_end {
    wide high;
    BDD function;
  };

  threshold_function at_most_from(size_t i, wide k) {
    if (k < least_[i]) return {manager_->bddZero(), -unbounded, least_[i] - 1};
    if (k >= most_[i] || visits_ > visits_limit) return {manager_->bddOne(), most_[i], unbounded};
    std::map<wide, interval_end>& known = intervals_[i];
    auto found = known.upper_bound(k);
    if (found != known.begin() && k <= std::prev(found)->second.high)
      return {std::prev(found)->second.function, std::prev(found)->first, std::prev(found)->second.high};
    ensure_nesting_room();
    const wide w = bits_[i].weight;
    const threshold_function clear = at_most_from(i + 1, k), set = at_most_from(i + 1, k - w);
    const threshold_function made{joined(i, set.function, clear.function), std::max(clear.low, set.low + w),
                                  std::min(clear.high, set.high + w)};
    known.emplace(made.low, interval_end{made.high, made.function});
    return made;
  }

  BDD equal_from(size_t i, wide k) {
    if (k < least_[i] || k > most_[i] || (divisor_[i] != 0 && k % divisor_[i] != 0)) return mismatch_;
    if (i == bits_.size() || visits_ > visits_limit) return match_;
    std::map<wide, BDD>& known = values_[i];
    const auto found = known.find(k);
    if (found != known.end()) return found->second;
    ensure_nesting_room();
    const BDD clear = equal_from(i + 1, k), set = equal_from(i + 1, k - bits_[i].weight);
    return known.emplace(k, joined(i, set, clear)).first->second;
  }

  // The function that is `set` where bit i is 1 and `clear` elsewhere; a new one reading bit i
  // is a node of the diagram, so that more than the limit refuse it.
  BDD joined(size_t i, const BDD& set, const BDD& clear) {
    ++visits_;
    if (set == clear) return set;
    if (++nodes_ > comparison_node_limit) refuse_as_too_large(what_);
    return bits_[i].variable.Ite(set, clear);
  }

  Cudd* manager_;
  std::vector<weighted_bit> bits_;
  const std::function<std::string()>& what_;
  std::vector<wide> least_, most_;                       // the least and greatest sums of the bits from i on
  std::vector<wide> divisor_;                            // the greatest common divisor of their weights
  std::vector<std::map<wide, interval_end>> intervals_;  // by the interval's lower end
  std::vector<std::map<wide, BDD>> values_;
  BDD match_, mismatch_;
  double visits_ = 0, nodes_ = 0;
};

}  // namespace

std::optional<BDD> linear_relation(Cudd* manager, unsigned char op, expression* left,
                                   const std::vector<BDD>& left_vars, expression* right,
                                   const std::vector<BDD>& right_vars,
                                   const std::function<std::string()>& what) {
  std::optional<linear_form> form = difference_form(left, left_vars, right, right_vars);
  if (!form || op > CMP_GE) return std::nullopt;
  // sum + c > 0 is -sum - c < 0, and sum + c >= 0 is -sum - c <= 0.
  if (op == CMP_GT || op == CMP_GE) form = combined(linear_form{}, *form, -1);
  const std::optional<weighted_sum> sum = weighted_sum_of(*manager, *form);
  if (!sum) return std::nullopt;
  relation_builder builder(manager, sum->bits, what);
  if (op == CMP_EQ || op == CMP_NEQ) return builder.equal_to(-sum->constant, op == CMP_NEQ);
  // sum + c < 0 is sum <= -c - 1, and sum + c <= 0 is sum <= -c.
  return builder.at_most(-sum->constant - (op == CMP_LT || op == CMP_GT ? 1 : 0));
}
