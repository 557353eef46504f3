// Transition relations known as a union of line relations.
#include "utilities/encoding/union_relation.h"

#include <algorithm>
#include <memory>

namespace {

// Compares the two lists as sets of variables, ignoring order: each entry is taken to be a single
// variable, named by its first support index. Lists of different length differ at once; for
// example, [x2, x0] and [x0, x2] match.
bool same_variables(const std::vector<BDD>& a, const std::vector<BDD>& b) {
  if (a.size() != b.size()) return false;
  std::vector<unsigned> x, y;
  for (const BDD& var : a) x.push_back(var.SupportIndices().front());
  for (const BDD& var : b) y.push_back(var.SupportIndices().front());
  std::sort(x.begin(), x.end());
  std::sort(y.begin(), y.end());
  return x == y;
}

// The lines of `relation` when their frame is exactly the variables (v, pv), else null: only
// then do conditions on the next values of v stay within the frame.
const union_form* form_over(const line_relation& relation, const std::vector<BDD>& v,
                            const std::vector<BDD>& pv) {
  const union_form* form = relation.lines.get();
  // With no form, or a form over another frame, the result is null: the callers then transform
  // only the BDD, and the result has no known lines.
  if (form == nullptr || !same_variables(form->from, v) || !same_variables(form->to, pv)) return nullptr;
  return form;
}

// A copy of `form` with every line relation and the stay part replaced; null without a form.
template <typename LineMap, typename StayMap>
std::shared_ptr<const union_form> transformed(const union_form* form, LineMap line_map, StayMap stay_map) {
  // A null form stays null, so an unknown union form is never made up.
  if (form == nullptr) return nullptr;
  union_form result{form->from, form->to, {}, stay_map(form->stay)};
  for (const union_line& line : form->lines) {
    BDD relation = line_map(line);
    // Lines whose transformed relation is zero are dropped. Frame and changed bits are copied as
    // they are, so the copy keeps the original frame.
    if (!relation.IsZero()) result.lines.push_back({relation, line.changed, line.changed_next});
  }
  return std::make_shared<const union_form>(std::move(result));
}

}  // namespace

// The stay part starts as false, so each add_stay call can OR its states into it.
union_form_builder::union_form_builder(Cudd* manager, std::vector<BDD> from, std::vector<BDD> to)
    : form{std::move(from), std::move(to), {}, manager->bddZero()} {}

void union_form_builder::add_line(const BDD& relation, const std::vector<size_t>& bits) {
  // A line that changes no bit has only self-loops, so it joins the stay part.
  if (bits.empty()) {
    add_stay(relation);
    return;
  }
  // Sorting and deduplicating make {2,0,2} and {0,2} the same key. emplace either records the
  // index of a new line or finds the existing one, whose relation is then ORed with this one; so
  // each set of changed bits has at most one line.
  std::vector<size_t> key = bits;
  std::sort(key.begin(), key.end());
  key.erase(std::unique(key.begin(), key.end()), key.end());
  const auto [at, added] = line_of.emplace(key, lines.size());
  if (!added) {
    lines[at->second].relation |= relation;
    return;
  }
  lines.push_back({relation, std::move(key)});
}

void union_form_builder::add_stay(const BDD& states) { form.stay |= states; }

// Turns frame positions into variables: bits {1,3} give changed {from[1], from[3]} and
// changed_next {to[1], to[3]}. The pending tables are cleared and the form is moved out, so call
// this once.
union_form union_form_builder::take() {
  for (const pending_line& pending : lines) {
    union_line line{pending.relation, {}, {}};
    for (size_t bit : pending.bits) {
      line.changed.push_back(form.from[bit]);
      line.changed_next.push_back(form.to[bit]);
    }
    form.lines.push_back(std::move(line));
  }
  lines.clear();
  line_of.clear();
  return std::move(form);
}

std::shared_ptr<const union_form> group_lines(Cudd* manager, const BDD& relation,
                                              const std::vector<BDD>& from, const std::vector<BDD>& to,
                                              const std::vector<std::vector<size_t>>& groups) {
  union_form_builder form(manager, from, to);
  BDD covered = manager->bddZero();
  for (const std::vector<size_t>& group : groups) {
    std::vector<BDD> kept_from, kept_to;
    BDD kept_next = manager->bddOne();
    for (size_t bit = 0; bit < from.size(); ++bit) {
      if (std::find(group.begin(), group.end(), bit) != group.end()) continue;
      kept_from.push_back(from[bit]);
      kept_to.push_back(to[bit]);
      kept_next &= to[bit];
    }
    // keep says that every bit outside the group holds its value. AndAbstract conjoins the
    // relation with keep and quantifies the kept next bits, which leaves the group's line over the
    // current bits and the group's next bits.
    const BDD keep = manager->Xeqy(kept_from, kept_to);
    const BDD line = relation.AndAbstract(keep, kept_next);
    // covered collects the moves that the lines rebuild. If the union differs from the relation,
    // some move changes bits of two groups, or bits outside every group, and there is no form.
    covered |= line & keep;
    form.add_line(line, group);
  }
  if (covered != relation) return nullptr;
  return std::make_shared<const union_form>(form.take());
}

// The guard reads only current bits and parameters, so it applies to each line and to the stay
// part without the frame check.
line_relation relation_with_guard(const line_relation& relation, const BDD& guard) {
  return {relation.relation & guard,
          transformed(
              relation.lines.get(), [&](const union_line& line) { return line.relation & guard; },
              [&](const BDD& stay) { return stay & guard; })};
}

line_relation relation_within(const line_relation& relation, const BDD& set, const std::vector<BDD>& v,
                              const std::vector<BDD>& pv) {
  // Within a line every bit it does not change keeps its value, so the next state lies in the
  // set when the set holds with only the changed bits read at their next values.
  return {relation.relation & set & set.SwapVariables(v, pv),
          transformed(
              form_over(relation, v, pv),
              [&](const union_line& line) {
                // A line keeps every bit outside changed, so the next state is in the set when the
                // set holds with just those bits read at their next values. Stay moves keep all
                // bits, so testing the current state is enough.
                return line.relation & set & set.SwapVariables(line.changed, line.changed_next);
              },
              [&](const BDD& stay) { return stay & set; })};
}

line_relation relation_with_move_guard(const line_relation& relation, const BDD& whole,
                                       const std::function<BDD(const std::vector<BDD>& changed)>& line_guard,
                                       const std::vector<BDD>& v, const std::vector<BDD>& pv) {
  // Stay moves change no bit, so they pass as they are; each line gets the guard built for its own
  // changed bits.
  return {relation.relation & whole,
          transformed(
              form_over(relation, v, pv),
              [&](const union_line& line) { return line.relation & line_guard(line.changed); },
              [&](const BDD& stay) { return stay; })};
}

line_relation relation_without_self_loops(Cudd* manager, const line_relation& relation,
                                          const std::vector<BDD>& v, const std::vector<BDD>& pv) {
  return {relation.relation & !manager->Xeqy(v, pv),
          transformed(
              form_over(relation, v, pv),
              [&](const union_line& line) {
                // Inside a line the other bits are kept, so a move is a self-loop exactly when its
                // changed bits keep their values. The stay part holds only self-loops and becomes
                // zero.
                return line.relation & !manager->Xeqy(line.changed, line.changed_next);
              },
              [&](const BDD&) { return manager->bddZero(); })};
}

line_relation reversed_relation(const line_relation& relation, const std::vector<BDD>& v,
                                const std::vector<BDD>& pv) {
  // The BDD is always reversed; its lines are reversed only when the frame matches.
  line_relation result{relation.relation.SwapVariables(v, pv), nullptr};
  if (const union_form* form = form_over(relation, v, pv)) {
    // The reversed line moves from its next values back to the current ones: its frame is
    // the next-state variables, its changed bits their next-state twins' partners.
    union_form reversed{form->to, form->from, {}, form->stay.SwapVariables(v, pv)};
    for (const union_line& line : form->lines)
      reversed.lines.push_back({line.relation.SwapVariables(v, pv), line.changed_next, line.changed});
    result.lines = std::make_shared<const union_form>(std::move(reversed));
  }
  return result;
}
