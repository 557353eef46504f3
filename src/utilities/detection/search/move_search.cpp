// The search through the moves of a dynamics in one direction: its steps and its loops.
#include "utilities/detection/search/move_search.h"

#include <algorithm>
#include <deque>
#include <iterator>
#include <map>
#include <memory>
#include <stdexcept>
#include <tuple>

#include "utilities/common/clock.h"
#include "utilities/encoding/network_functions.h"

namespace {

std::vector<unsigned> indices_of(const std::vector<BDD>& vars) {
  std::vector<unsigned> indices;
  for (const BDD& var : vars) indices.push_back(var.NodeReadIndex());
  return indices;
}

std::vector<unsigned> sorted(std::vector<unsigned> indices) {
  std::sort(indices.begin(), indices.end());
  return indices;
}

}  // namespace

move_search::move_search(const dynamics& d, direction way, bool any_action)
    : manager(d.manager()),
      forward(way == direction::forward),
      v(d.state_vars()),
      pv(d.next_state_vars()),
      parts(d.moves.has_relation() ? d.moves.relation() : std::vector<BDD>()),
      cubes(parts.size()),
      leading(manager->bddOne()),
      parameters(manager->bddOne()) {
  // Through the functions every image is taken move by move: no part, no cube.
  if (d.moves.functions() != nullptr) {
    take_functions(*d.moves.functions());
    return;
  }
  std::vector<const std::vector<BDD>*> quantified{forward ? &v : &pv};
  if (any_action) quantified.push_back(&d.action_vars());
  // For each variable index, the last part that depends on it.
  std::vector<int> last_part(static_cast<size_t>(manager->ReadSize()), -1);
  for (size_t i = 0; i < parts.size(); ++i)
    for (unsigned index : parts[i].SupportIndices()) last_part[index] = static_cast<int>(i);
  std::vector<char> is_quantified(last_part.size(), 0);
  // The cubes are built once their variables are known: conjoined one by one in the lists'
  // order, a cube over the whole state vector costs quadratic time.
  std::vector<std::vector<BDD>> part_vars(parts.size());
  std::vector<BDD> leading_vars;
  for (const std::vector<BDD>* vars : quantified)
    for (const BDD& var : *vars) {
      unsigned index = var.NodeReadIndex();
      is_quantified[index] = 1;
      int part = last_part[index];
      (part < 0 ? leading_vars : part_vars[static_cast<size_t>(part)]).push_back(var);
    }
  leading = manager->bddComputeCube(leading_vars);
  for (size_t i = 0; i < parts.size(); ++i) cubes[i] = manager->bddComputeCube(part_vars[i]);
  if (d.moves.lines() != nullptr) take_form(*d.moves.lines(), is_quantified);
}

void move_search::take_form(const union_form& form, const std::vector<char>& is_quantified) {
  // The product move by move needs the lines' frame to be the one searched, one side of it
  // quantified and nothing of the other.
  from_indices = sorted(indices_of(form.from));
  to_indices = sorted(indices_of(form.to));
  if (from_indices != sorted(indices_of(v)) || to_indices != sorted(indices_of(pv))) return;
  const std::vector<unsigned>& quantified_side = forward ? from_indices : to_indices;
  const std::vector<unsigned>& other_side = forward ? to_indices : from_indices;
  if (!std::all_of(quantified_side.begin(), quantified_side.end(),
                   [&](unsigned i) { return is_quantified[i]; }) ||
      std::any_of(other_side.begin(), other_side.end(), [&](unsigned i) { return is_quantified[i]; }))
    return;
  by_moves = true;
  from = form.from;
  to = form.to;
  std::vector<char> in_frame(is_quantified.size(), 0);
  for (unsigned i : from_indices) in_frame[i] = 1;
  for (unsigned i : to_indices) in_frame[i] = 1;
  for (size_t i = 0; i < is_quantified.size(); ++i)
    if (is_quantified[i] && !in_frame[i]) parameters &= manager->bddVar(static_cast<int>(i));
  stay = form.stay;
  for (const union_line& line : form.lines) {
    step s{line.relation, false, 0, line.changed, line.changed_next, parameters, indices_of(line.changed)};
    for (const BDD& var : forward ? line.changed : line.changed_next) s.cube &= var;
    steps.push_back(std::move(s));
  }
  index_changers();
}

void move_search::take_functions(const network_functions& functions) {
  by_moves = true;
  from = functions.state_vars;
  to = functions.next_state_vars;
  from_indices = sorted(indices_of(from));
  to_indices = sorted(indices_of(to));
  parameters = functions.parameters;
  stay = manager->bddZero();
  for (size_t bit = 0; bit < from.size(); ++bit)
    if (functions.fixed[bit] != 0) never_changing.push_back(from[bit]);
  for (const network_move& move : functions.moves) {
    step s;
    for (unsigned bit : move.bits) s.changed_indices.push_back(from[bit].NodeReadIndex());
    if (move.changes_one_bit()) {
      s.relation = move.flip;
      s.is_flip = true;
      s.flip_index = s.changed_indices.front();
    } else {
      s.relation = move.line.relation;
      s.changed = move.line.changed;
      s.changed_next = move.line.changed_next;
      s.cube = parameters;
      for (const BDD& var : forward ? s.changed : s.changed_next) s.cube &= var;
    }
    steps.push_back(std::move(s));
  }
  flips_only = std::all_of(steps.begin(), steps.end(), [](const step& s) { return s.is_flip; });
  index_changers();
  link_dependent_flips(functions);
}

void move_search::index_changers() {
  one_move_per_bit = true;
  for (size_t l = 0; l < steps.size(); ++l) {
    one_move_per_bit = one_move_per_bit && steps[l].changed_indices.size() == 1;
    for (unsigned index : steps[l].changed_indices) {
      if (changers.size() <= index) changers.resize(index + 1);
      changers[index].push_back(l);
      one_move_per_bit = one_move_per_bit && changers[index].size() == 1;
    }
  }
}

void move_search::link_dependent_flips(const network_functions& functions) {
  dependent.resize(steps.size());
  // Per state bit, the flip moves that change it; the steps are the functions' moves.
  std::vector<std::vector<size_t>> changing(from.size());
  for (size_t l = 0; l < steps.size(); ++l)
    if (steps[l].is_flip) changing[functions.moves[l].bits.front()].push_back(l);
  for (size_t l = 0; l < steps.size(); ++l) {
    if (!steps[l].is_flip) continue;
    const network_move& move = functions.moves[l];
    const unsigned bit = move.bits.front();
    std::vector<size_t>& linked = dependent[l];
    for (size_t m : functions.readers[bit])
      if (steps[m].is_flip) linked.push_back(m);
    linked.insert(linked.end(), changing[bit].begin(), changing[bit].end());
    for (unsigned read : move.reads)
      linked.insert(linked.end(), changing[read].begin(), changing[read].end());
    std::sort(linked.begin(), linked.end());
    linked.erase(std::unique(linked.begin(), linked.end()), linked.end());
    linked.erase(std::remove(linked.begin(), linked.end(), l), linked.end());
  }
}

const move_search& search_of(const dynamics& d, direction way, bool any_action) {
  // The action bits are quantified only in a product through relation parts that read them:
  // without them the search is the one that leaves them alone.
  any_action = any_action && d.moves.has_relation() && !d.action_vars().empty();
  // Keyed on the variables as well as the way: the same moves may be searched over other frames.
  std::vector<const void*> frame;
  for (const std::vector<BDD>* vars : {&d.state_vars(), &d.next_state_vars(), &d.action_vars()})
    for (const BDD& var : *vars) frame.push_back(var.getNode());
  using key = std::tuple<direction, bool, std::vector<const void*>>;
  using searches = std::map<key, std::unique_ptr<const move_search>>;
  std::unique_ptr<const move_search>& found = d.moves.derived<searches>()[key(way, any_action, frame)];
  if (!found) found = std::make_unique<const move_search>(d, way, any_action);
  return *found;
}

bool move_search::closed_under_flips(const BDD& within) const {
  if (!flips_only) return false;
  if (within.IsOne()) return true;
  return std::all_of(steps.begin(), steps.end(), [&](const step& s) {
    return ConjunctionIsZero({{&within}, {&s.relation}, {&within, true, true}}, s.flip_index);
  });
}

bool move_search::closed_search(const BDD& start, const BDD& within, bool within_closed) const {
  if (!(within_closed ? flips_only : closed_under_flips(within))) return false;
  return !forward || start <= within;
}

bool move_search::reads_none_of(const BDD& set, const std::vector<unsigned>& vars) const {
  std::vector<unsigned> support = set.SupportIndices();
  std::vector<unsigned> clash;
  std::set_intersection(support.begin(), support.end(), vars.begin(), vars.end(), std::back_inserter(clash));
  return clash.empty();
}

BDD move_search::image(const step& s, const BDD& relation, const BDD& source) const {
  if (s.is_flip)
    return forward ? (source & relation).Flip(s.flip_index) : source.Flip(s.flip_index) & relation;
  return forward ? source.AndAbstract(relation, s.cube).SwapVariables(s.changed_next, s.changed)
                 : source.SwapVariables(s.changed, s.changed_next).AndAbstract(relation, s.cube);
}

BDD move_search::image_by_moves(const BDD& set, const BDD& care) const {
  // The care set is applied to every move's image before the union: the images of one set
  // through the moves overlap far more than their parts inside the care set do.
  BDD result = set.AndAbstract(stay, parameters) & care;
  const BDD &leaves = forward ? set : care, &enters = forward ? care : set;
  const bool fixed = steps.size() >= many_moves && (fixes_bits(leaves) || fixes_bits(enters));
  if (fixed) ends.take(leaves, enters, from_indices, static_cast<size_t>(manager->ReadSize()));
  for (const step& s : steps)
    if (!fixed || may_join(s)) result |= image(s, s.relation, set) & care;
  if (fixed) ends.clear();
  return result;
}

bool move_search::fixes_bits(const BDD& set) { return !set.IsOne() && set.IsCube(); }

void move_search::implied_ends::take(const BDD& leaving, const BDD& entering,
                                     const std::vector<unsigned>& frame, size_t variables) {
  leaves.resize(variables, -1);
  enters.resize(variables, -1);
  left.resize(variables, -1);
  for (const BDD* end : {&leaving, &entering}) {
    if (!fixes_bits(*end)) continue;
    std::vector<signed char>& values = end == &leaving ? leaves : enters;
    for (const auto& [index, value] : end->CubeLiterals())
      if (std::binary_search(frame.begin(), frame.end(), index)) {
        values[index] = value;
        fixed.push_back(index);
      }
  }
  for (unsigned index : fixed) {
    // Counted once, where the entering end fixes it.
    clashes += enters[index] >= 0 && leaves[index] == !enters[index] && left[index] < 0;
    left[index] = leaves[index] >= 0 ? leaves[index] : enters[index];
  }
}

void move_search::implied_ends::clear() {
  for (unsigned index : fixed) leaves[index] = enters[index] = left[index] = -1;
  fixed.clear();
  clashes = 0;
}

bool move_search::may_join(const step& s) const {
  // The clashes on the bits the move changes are no obstacle; a flip must change its bit.
  size_t clashes = ends.clashes;
  for (unsigned index : s.changed_indices) {
    const signed char from = ends.leaves[index], to = ends.enters[index];
    if (from >= 0 && to >= 0) clashes = from != to ? clashes - 1 : clashes + s.is_flip;
  }
  if (clashes > 0 || !s.is_flip) return clashes == 0;
  // The state left has the flipped bit's other value where only the entered one is fixed.
  signed char& flipped = ends.left[s.flip_index];
  const signed char kept = flipped;
  if (ends.leaves[s.flip_index] < 0 && ends.enters[s.flip_index] >= 0)
    flipped = static_cast<signed char>(!ends.enters[s.flip_index]);
  const int holds = s.relation.EvalPartial(ends.left);
  flipped = kept;
  return holds != 0;
}

BDD move_search::product_of_parts(const BDD& set) const {
  BDD result = set;
  if (!leading.IsOne()) result = result.ExistAbstract(leading);
  for (size_t i = 0; i < parts.size() && !result.IsZero(); ++i)
    result = result.AndAbstract(parts[i], cubes[i]);
  return result;
}

BDD move_search::image_through_parts(const BDD& set, const BDD& care) const {
  if (!forward) {
    const BDD result = product_of_parts(set.SwapVariables(v, pv));
    return care.IsOne() ? result : result & care;
  }
  const BDD result = product_of_parts(set);
  return (care.IsOne() ? result : result & care.SwapVariables(v, pv)).SwapVariables(v, pv);
}

BDD move_search::image(const BDD& set) const { return image(set, manager->bddOne()); }

BDD move_search::image(const BDD& set, const BDD& care) const {
  if (care.IsZero()) return care;
  if (by_moves && reads_none_of(set, to_indices)) return image_by_moves(set, care);
  if (parts.empty() && by_moves)
    throw std::logic_error("an image through the functions of a set over both sides");
  return image_through_parts(set, care);
}

BDD move_search::image_of_state(const BDD& state) const {
  return parts.empty() ? image(state) : image_through_parts(state, manager->bddOne());
}

bool move_search::adds_nothing(const step& s, const BDD& relation, const BDD& source, const BDD& found,
                               const BDD& within) const {
  if (!s.is_flip) return false;
  // Backward, the states of `within` outside `found` whose flip lies in `source` and that the
  // move leaves; forward, the states of `source` the move leaves whose flip lies in `within`
  // outside `found`.
  std::vector<FlipFactor> factors{{&source, !forward, false}, {&relation}, {&found, forward, true}};
  if (!within.IsOne()) factors.push_back({&within, forward, false});
  return ConjunctionIsZero(factors, s.flip_index);
}

bool move_search::keeps(const BDD& set) const {
  if (!saturates(set)) return (image(set) & !set).IsZero();
  const BDD everywhere = manager->bddOne();
  for (const step& s : steps)
    if (s.is_flip ? !adds_nothing(s, s.relation, set, set, everywhere) : !(image(s, s.relation, set) <= set))
      return false;
  return true;
}

bool move_search::saturates(const BDD& set) const { return by_moves && reads_none_of(set, to_indices); }

BDD move_search::fixed_subspace(const BDD& set) const {
  if (never_changing.empty() || set.IsZero()) return manager->bddOne();
  return set.ImpliedCube(never_changing);
}

BDD move_search::saturate(BDD found, const BDD& within, const saturation_order& order) const {
  saturate_within_work(found, within, -1, order);
  return found;
}

bool move_search::saturate_within_work(BDD& found, const BDD& within, long work_bound,
                                       const saturation_order& way) const {
  // Each move with the restriction folded in once: a predecessor must lie in `within`, and a
  // successor lies in it when `within` holds with the changed bits read at their new values.
  std::vector<BDD> guarded(steps.size());
  for (size_t l = 0; l < steps.size(); ++l) {
    const step& s = steps[l];
    BDD moved_within = !forward    ? within
                       : s.is_flip ? within.Flip(s.flip_index)
                                   : within.SwapVariables(s.changed, s.changed_next);
    guarded[l] = s.relation & moved_within;
  }
  const bool closed = closed_search(found, within);
  // Bits that never change keep the values the start set gives them: the search runs in that
  // subspace, over functions and sets that no longer read those bits.
  const BDD subspace = fixed_subspace(found);
  if (!subspace.IsOne()) {
    std::vector<BDD> vars;
    for (unsigned index : subspace.SupportIndices()) vars.push_back(manager->bddVar(static_cast<int>(index)));
    const BDD bits = manager->bddComputeCube(vars);
    found = found.ExistAbstract(bits);
    for (BDD& g : guarded) g = g.AndAbstract(subspace, bits);
  }
  std::vector<size_t> moving;
  for (size_t l = 0; l < steps.size(); ++l)
    if (!guarded[l].IsZero()) moving.push_back(l);
  const move_order order = tried_bottom_up(moving);
  const long start = work();
  auto within_work = [&] { return work_bound < 0 || work() - start <= work_bound; };
  bool ended = true;
  if (way.raced_after >= 0) {
    found = raced_saturation(found, order, guarded, way.raced_after, work_bound, closed, ended);
  } else if (way.chained) {
    size_t position = 0, idle = 0;
    while ((ended = within_work()) && chained_step(found, order, guarded, position, idle)) {
    }
  } else {
    search_marks marks;
    auto guard = [&](size_t l) -> const BDD& { return guarded[l]; };
    while ((ended = within_work()) &&
           saturation_step(found, order, guard, manager->bddOne(), marks, closed)) {
    }
  }
  found &= subspace;
  return ended;
}

bool move_search::chained_step(BDD& found, const move_order& order, const std::vector<BDD>& guarded,
                               size_t& position, size_t& idle) const {
  const size_t count = order.moves.size();
  if (idle >= count) return false;
  const size_t l = order.moves[position];
  position = (position + 1) % count;
  const BDD fresh = image(steps[l], guarded[l], found) - found;
  if (fresh.IsZero()) return ++idle < count;
  found |= fresh;
  idle = 0;
  return true;
}

BDD move_search::raced_saturation(const BDD& found, const move_order& order, const std::vector<BDD>& guarded,
                                  long raced_after, long work_bound, bool closed, bool& ended) const {
  BDD restarting = found, chained_found = found;
  search_marks marks;
  size_t position = 0, idle = 0;
  auto guard = [&](size_t l) -> const BDD& { return guarded[l]; };
  const BDD everywhere = manager->bddOne();
  long restarting_work = 0, chained_work = raced_after;
  for (;;) {
    if (work_bound >= 0 && restarting_work + chained_work - raced_after > work_bound) {
      ended = false;
      return restarting | chained_found;
    }
    const long start = work();
    if (chained_work < restarting_work) {
      if (!chained_step(chained_found, order, guarded, position, idle)) return chained_found;
      chained_work += work() - start;
    } else {
      if (!saturation_step(restarting, order, guard, everywhere, marks, closed)) return restarting;
      restarting_work += work() - start;
    }
  }
}

std::vector<size_t> move_search::bottom_up(std::vector<size_t> moves) const {
  // A move sits at the deepest level of its changed bits.
  std::vector<int> depth(steps.size(), 0);
  for (size_t l : moves)
    for (unsigned index : steps[l].changed_indices)
      depth[l] = std::max(depth[l], manager->ReadPerm(static_cast<int>(index)));
  std::stable_sort(moves.begin(), moves.end(), [&](size_t x, size_t y) { return depth[x] > depth[y]; });
  return moves;
}

move_search::move_order move_search::tried_bottom_up(const std::vector<size_t>& moves) const {
  move_order order{bottom_up(moves), std::vector<size_t>(steps.size())};
  const size_t tried = order.moves.size();
  for (size_t l = 0; l < steps.size(); ++l) order.keys[l] = tried + l;
  for (size_t place = 0; place < tried; ++place) order.keys[order.moves[place]] = place;
  return order;
}

bool move_search::saturation_step(BDD& found, const move_order& order,
                                  const std::function<const BDD&(size_t)>& guard, const BDD& within,
                                  search_marks& marks, bool closed) const {
  std::vector<std::pair<size_t, char>>& awake = marks.awake;
  if (!marks.started) {
    marks.started = true;
    for (size_t l : readers(found)) awake.emplace_back(order.keys[l], unknown);
    std::sort(awake.begin(), awake.end(), std::greater<>());
  }
  const size_t tried = order.moves.size();
  // Every move tried before the last one either went idle or added states and ended the step.
  while (!awake.empty() && awake.back().first < tried) {
    const size_t l = order.moves[awake.back().first];
    const BDD& relation = guard(l);
    BDD fresh = manager->bddZero();
    if (!relation.IsZero() &&
        (awake.back().second == adds || !adds_nothing(steps[l], relation, found, found, within))) {
      fresh = image(steps[l], relation, found) - found;
      if (!within.IsOne() && !fresh.IsZero()) fresh &= within;
    }
    if (fresh.IsZero()) {
      awake.pop_back();
      continue;
    }
    found |= fresh;
    // A flip move adds nothing to the states it has just added: their flips lie in `found`.
    if (steps[l].is_flip)
      awake.pop_back();
    else
      awake.back().second = unknown;
    // Only the moves that change a bit the new states depend on may add from them; with
    // `closed`, only those of them that depend on the move.
    std::vector<size_t> woken = readers(fresh);
    if (closed && steps[l].is_flip) {
      std::vector<size_t> read = std::move(woken);
      woken.clear();
      woken.reserve(std::min(read.size(), dependent[l].size()));
      std::set_intersection(dependent[l].begin(), dependent[l].end(), read.begin(), read.end(),
                            std::back_inserter(woken));
    }
    for (size_t m : woken) {
      const size_t key = order.keys[m];
      const auto at =
          std::lower_bound(awake.begin(), awake.end(), key,
                           [](const std::pair<size_t, char>& e, size_t k) { return e.first > k; });
      if ((at != awake.end() && at->first == key) || guard(m).IsZero()) continue;
      if (!steps[m].is_flip)
        awake.emplace(at, key, unknown);
      else if (!adds_nothing(steps[m], guard(m), fresh, found, within))
        awake.emplace(at, key, adds);
    }
    return true;
  }
  return false;
}

std::vector<size_t> move_search::readers(const BDD& set) const {
  const std::vector<unsigned> support = set.SupportIndices();
  size_t count = 0;
  for (unsigned index : support)
    if (index < changers.size()) count += changers[index].size();
  std::vector<size_t> moves;
  moves.reserve(count);
  for (unsigned index : support)
    if (index < changers.size())
      for (size_t m : changers[index]) moves.push_back(m);
  // Moves listed in the order of their bits come sorted already.
  if (!std::is_sorted(moves.begin(), moves.end())) std::sort(moves.begin(), moves.end());
  if (!one_move_per_bit) moves.erase(std::unique(moves.begin(), moves.end()), moves.end());
  return moves;
}

resumable_search::resumable_search(const move_search& search, BDD start, BDD within, bool restrictions_closed)
    : search(&search),
      found_(std::move(start)),
      within_(std::move(within)),
      everywhere(search.manager->bddOne()),
      closed(restrictions_closed && search.closed_search(found_, bounds(), true)) {}

const BDD& resumable_search::bounds() const { return within_.getNode() != nullptr ? within_ : everywhere; }

bool resumable_search::step(const move_search::move_order& order,
                            const std::function<const BDD&(size_t)>& guard) {
  return search->saturation_step(found_, order, guard, bounds(), marks, closed);
}

void resumable_search::narrow(const BDD& set) {
  found_ &= set;
  if (within_.getNode() != nullptr) within_ &= set;
}

namespace {

// Ends a search early once the iteration limits of `settings` are reached, when `active`.
class iteration_limits {
 public:
  iteration_limits(const search_settings& settings, bool active, bool timed)
      : counted(active && settings.iteration_count != 0),
        timed(active && timed && settings.iteration_seconds != 0),
        count_bound(static_cast<unsigned>(settings.iteration_count)),
        seconds_bound(static_cast<unsigned>(settings.iteration_seconds)) {}
  bool any() const { return counted || timed; }
  void start_iteration() {
    if (timed) started = read_clock();
  }
  // Counts one finished iteration; true when the search must stop.
  bool reached() {
    if (counted && ++count >= count_bound) return true;
    return timed && static_cast<unsigned>(read_clock().seconds - started.seconds) >= seconds_bound;
  }

 private:
  bool counted, timed;
  unsigned count_bound, seconds_bound;
  unsigned count = 0;
  clock_reading started;
};

// The set less `excluded` when the searches of `d` split (an empty handle excludes nothing).
BDD without_excluded(const dynamics& d, const BDD& set, const BDD& excluded) {
  return d.settings.split && excluded.getNode() != nullptr ? set & !excluded : set;
}

// The saturation of a backward search from `found` (the first layer, and the target when it
// stays out). When the target lies outside the restriction, the result is the same from the
// target itself within the restriction and the target, less the target: sets that hold the
// whole target are far smaller than those with its states cut out, at every step.
BDD saturated_predecessors(const move_search& backward, const BDD& target, const BDD& found,
                           const BDD& restriction, const saturation_order& order) {
  if (!(target & restriction).IsZero() || !backward.saturates(target))
    return backward.saturate(found, restriction, order);
  return backward.saturate(found | target, restriction | target, order) & !target;
}

}  // namespace

BDD predecessors(const dynamics& d, const BDD& target, const BDD& restriction, const backward_search& how) {
  Cudd* manager = d.manager();
  if (target.IsZero()) return manager->bddZero();
  backward_trace trace(d.settings, how);
  reordering_paused paused(manager);
  const move_search& backward = search_of(d, direction::backward);
  BDD frontier = backward.image(target, restriction & !target);
  // No state of the restriction moves into the target: none reaches it.
  const bool unreached = frontier.IsZero();
  trace.step("times vRT");
  frontier = without_excluded(d, frontier, how.excluded);
  trace.step("prepare predecessor");
  if (how.layers) how.layers->push_back(frontier);
  BDD found = how.target_stays_out ? frontier | target : frontier;
  const bool active = how.limits == iteration_limits_rule::always ||
                      (how.limits == iteration_limits_rule::by_settings && d.settings.limits);
  iteration_limits limits(d.settings, active && !how.quiet, true);
  const bool limited = limits.any();
  // Without limits, without a caller who keeps the layers and without lines that print them, only
  // the final set counts, and saturation reaches it far sooner.
  std::deque<BDD> pending;
  if (!unreached && !how.quantify_first && !limited && how.layers == nullptr && !trace.prints_layers() &&
      backward.saturates(frontier) && backward.saturates(restriction))
    found = saturated_predecessors(backward, target, found, restriction, d.settings.saturation);
  else
    pending.push_back(frontier);
  const size_t bits = d.state_vars().size();
  bool stopped = false;
  while (!pending.empty() && !stopped) {
    frontier = pending.front();
    pending.pop_front();
    while (!frontier.IsZero()) {
      limits.start_iteration();
      trace.step("swap source");
      const clock_reading image_start = read_clock();
      if (how.quantify_first) {
        BDD layer = backward.image(frontier);
        trace.step("times vRT");
        trace.states(frontier, bits);
        layer &= restriction;
        frontier = layer & !found;
        found |= layer;
      } else {
        frontier = backward.image(frontier, restriction & !found);
        trace.step("times vRT");
        trace.step("Substract predecessors");
        trace.states(frontier, bits);
        found |= frontier;
      }
      const long image_seconds = read_clock().seconds - image_start.seconds;
      trace.step("add source");
      trace.layer_end();
      if (how.layers) how.layers->push_back(frontier);
      if (limited && limits.reached()) {
        stopped = true;
        break;
      }
      if (how.split && static_cast<unsigned long>(image_seconds) >=
                           static_cast<unsigned int>(d.settings.iteration_seconds))
        frontier = how.split(frontier, &pending);
    }
  }
  trace.close();
  return how.target_stays_out ? found & !target : found;
}

BDD pre(const dynamics& d, const BDD& set, const BDD& restriction, const BDD& excluded) {
  if (set.IsZero()) return d.manager()->bddZero();
  return without_excluded(d, search_of(d, direction::backward).image(set, restriction), excluded);
}

BDD post(const dynamics& d, const BDD& set, const BDD& restriction, const BDD& excluded) {
  if (set.IsZero()) return d.manager()->bddZero();
  return without_excluded(d, search_of(d, direction::forward).image(set, restriction), excluded);
}

bool closed_under(const dynamics& d, const BDD& set) { return search_of(d, direction::forward).keeps(set); }

BDD reaching(const dynamics& d, const BDD& target, const BDD& restriction) {
  backward_search how;
  how.quiet = true;
  return predecessors(d, target, restriction, how);
}

bool reaching_within_work(const dynamics& d, BDD& found, const BDD& restriction, long work_bound) {
  reordering_paused paused(d.manager());
  const move_search& backward = search_of(d, direction::backward);
  if (!backward.saturates(found) || !backward.saturates(restriction)) {
    found |= reaching(d, found, restriction);
    return true;
  }
  return backward.saturate_within_work(found, restriction, work_bound, d.settings.saturation);
}

BDD predecessors_by_settings(const dynamics& d, const BDD& target, const BDD& restriction,
                             const BDD& excluded, iteration_limits_rule limits) {
  backward_search how;
  how.excluded = excluded;
  how.limits = limits;
  how.quantify_first = d.settings.older_loop;
  if (how.quantify_first) how.title = "    Computing predecessors ............ ";
  return predecessors(d, target, restriction, how);
}

namespace {

// The forward search of `successors`, with the action bits quantified when `any_action`;
// `limited`: it stops at the iteration limit.
BDD forward_layers(const dynamics& d, const BDD& source, const BDD& excluded, bool any_action,
                   const BDD& restriction, bool limited) {
  Cudd* manager = d.manager();
  if (source.IsZero()) return manager->bddZero();
  reordering_paused paused(manager);
  const move_search& forward = search_of(d, direction::forward, any_action);
  BDD layer = without_excluded(d, forward.image(source, restriction & !source), excluded);
  BDD found = layer;
  iteration_limits limits(d.settings, limited, false);
  if (!limits.any() && forward.saturates(layer) && forward.saturates(restriction))
    return forward.saturate(found, restriction, d.settings.saturation);
  while (!layer.IsZero()) {
    layer = forward.image(layer, restriction & !found);
    found |= layer;
    if (limits.reached()) break;
  }
  return found;
}

}  // namespace

BDD successors(const dynamics& d, const BDD& source, const BDD& restriction, const BDD& excluded) {
  return forward_layers(d, source, excluded, false, restriction, d.settings.limits);
}

BDD reached_from(const dynamics& d, const BDD& source) {
  return forward_layers(d, source, BDD(), true, d.manager()->bddOne(), false);
}

bool end_iteration_limits(dynamics* network) {
  const bool were_on = network->settings.limits;
  network->settings.limits = false;
  return were_on;
}
