// The relational product through the moves of a dynamics, and saturation through them.
#include "utilities/detection/search/relational_product.h"

#include <algorithm>
#include <iterator>
#include <stdexcept>

#include "utilities/encoding/network_functions.h"

namespace {

// Gives each variable's index in the list's order; callers that need sorted indices sort a copy.
std::vector<unsigned> indices_of(const std::vector<BDD>& vars) {
  std::vector<unsigned> indices;
  for (const BDD& var : vars) indices.push_back(var.NodeReadIndex());
  return indices;
}

}  // namespace

// Parts are conjoined in their stored order, and each quantified variable is abstracted at the
// last part that reads it. A variable that no part reads goes into `leading` and is abstracted
// before any part.
relational_product::relational_product(Cudd* manager, const transitions& moves,
                                       const std::vector<const std::vector<BDD>*>& quantified, bool by_lines)
    : manager(manager),
      parts(moves.has_relation() ? moves.relation() : std::vector<BDD>()),
      cubes(parts.size()),
      parameters(manager->bddOne()) {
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
      // Example: a variable read by parts 0 and 2 has last part 2, so it joins cube 2 and stays
      // free while parts 0 and 1 are conjoined.
      int part = last_part[index];
      (part < 0 ? leading_vars : part_vars[static_cast<size_t>(part)]).push_back(var);
    }
  leading = manager->bddComputeCube(leading_vars);
  for (size_t i = 0; i < parts.size(); ++i) cubes[i] = manager->bddComputeCube(part_vars[i]);
  // Functions take precedence: when they are present, the lines are never read, whatever
  // `by_lines` says.
  if (moves.functions() != nullptr) {
    functions = moves.shared_functions();
    take_functions(*moves.functions(), quantified);
  } else if (by_lines && moves.has_relation() && moves.lines() != nullptr)
    take_form(*moves.lines(), is_quantified);
}

void relational_product::take_form(const union_form& form, const std::vector<char>& is_quantified) {
  // The line-by-line product needs all of one side of the frame quantified and nothing of the
  // other.
  std::vector<unsigned> from_side = indices_of(form.from), to_side = indices_of(form.to);
  auto all = [&](const std::vector<unsigned>& side) {
    return std::all_of(side.begin(), side.end(), [&](unsigned i) { return is_quantified[i]; });
  };
  auto none = [&](const std::vector<unsigned>& side) {
    return std::none_of(side.begin(), side.end(), [&](unsigned i) { return is_quantified[i]; });
  };
  // Forward needs all current variables quantified and no next ones, and backward needs the
  // reverse; any other mix returns with `by_moves` unset, so `apply` uses only the parts.
  if (all(from_side) && none(to_side)) {
    forward = true;
  } else if (all(to_side) && none(from_side)) {
    forward = false;
  } else {
    return;
  }
  by_moves = true;
  from = form.from;
  to = form.to;
  from_indices = from_side;
  to_indices = to_side;
  std::sort(from_indices.begin(), from_indices.end());
  std::sort(to_indices.begin(), to_indices.end());
  std::vector<char> in_frame(is_quantified.size(), 0);
  for (unsigned i : from_side) in_frame[i] = 1;
  for (unsigned i : to_side) in_frame[i] = 1;
  // Quantified variables outside the frame form the parameter cube, which is abstracted in every
  // line's product and in the stay term.
  for (size_t i = 0; i < is_quantified.size(); ++i)
    if (is_quantified[i] && !in_frame[i]) parameters &= manager->bddVar(static_cast<int>(i));
  stay = form.stay;
  for (const union_line& line : form.lines) {
    // Each line quantifies the parameters plus its changed bits on the input side: current bits
    // forward, next bits backward.
    step s{line.relation, false, 0, line.changed, line.changed_next, parameters, indices_of(line.changed)};
    for (const BDD& var : forward ? line.changed : line.changed_next) s.cube &= var;
    steps.push_back(std::move(s));
  }
}

void relational_product::take_functions(const network_functions& functions,
                                        const std::vector<const std::vector<BDD>*>& quantified) {
  by_moves = true;
  from = functions.state_vars;
  to = functions.next_state_vars;
  from_indices = indices_of(from);
  to_indices = indices_of(to);
  // Only the first state variable decides the direction: forward when it is among the quantified
  // ones, and backward otherwise, including for an empty state vector.
  forward = false;
  for (const std::vector<BDD>* vars : quantified)
    for (const BDD& var : *vars) forward = forward || (!from.empty() && var == from.front());
  std::sort(from_indices.begin(), from_indices.end());
  std::sort(to_indices.begin(), to_indices.end());
  parameters = functions.parameters;
  // With no stay term, the image of a state holds only what some move makes of it, never the state
  // itself.
  stay = manager->bddZero();
  for (size_t bit = 0; bit < from.size(); ++bit)
    if (functions.fixed[bit] != 0) never_changing.push_back(from[bit]);
  for (const network_move& move : functions.moves) {
    step s;
    for (unsigned bit : move.bits) s.changed_indices.push_back(from[bit].NodeReadIndex());
    // A one-bit move becomes a flip whose relation is only a guard over current states; its cube
    // is left default and is not read for a flip.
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
}

// Built once; step index l must match the index of the functions' move, which holds because
// take_functions pushes one step per move in order.
void relational_product::link_dependent_flips() const {
  if (!dependent.empty()) return;
  dependent.resize(steps.size());
  // Per state bit, the flip moves that change it; the steps are the functions' moves.
  std::vector<std::vector<size_t>> changing(from.size());
  for (size_t l = 0; l < steps.size(); ++l)
    if (steps[l].is_flip) changing[functions->moves[l].bits.front()].push_back(l);
  for (size_t l = 0; l < steps.size(); ++l) {
    if (!steps[l].is_flip) continue;
    const network_move& move = functions->moves[l];
    const unsigned bit = move.bits.front();
    // Flip l wakes three kinds of flip: those reading its bit, those changing that same bit, and
    // those changing a bit l reads. The list is sorted, duplicates are removed and l itself is
    // dropped.
    std::vector<size_t>& linked = dependent[l];
    for (size_t m : functions->readers[bit])
      if (steps[m].is_flip) linked.push_back(m);
    linked.insert(linked.end(), changing[bit].begin(), changing[bit].end());
    for (unsigned read : move.reads)
      linked.insert(linked.end(), changing[read].begin(), changing[read].end());
    std::sort(linked.begin(), linked.end());
    linked.erase(std::unique(linked.begin(), linked.end()), linked.end());
    linked.erase(std::remove(linked.begin(), linked.end(), l), linked.end());
  }
}

// True when every step is a flip and, for each one, no state of `within` where the guard holds
// flips to a state outside `within`. It is vacuously true when there are no steps.
bool relational_product::closed_under_flips(const BDD& within) const {
  if (!std::all_of(steps.begin(), steps.end(), [](const step& s) { return s.is_flip; })) return false;
  if (within.IsOne()) return true;
  return std::all_of(steps.begin(), steps.end(), [&](const step& s) {
    return ConjunctionIsZero({{&within}, {&s.relation}, {&within, true, true}}, s.flip_index);
  });
}

// Forward, the start set must also lie inside `within`. The dependency lists are built here
// because saturation_step reads them whenever it is told the search is closed.
bool relational_product::closed_search(const BDD& start, const BDD& within) const {
  if (!closed_under_flips(within) || (forward && !(start <= within))) return false;
  link_dependent_flips();
  return true;
}

// Relies on `vars` being sorted for set_intersection, as from_indices and to_indices are.
bool relational_product::reads_none_of(const BDD& set, const std::vector<unsigned>& vars) const {
  std::vector<unsigned> support = set.SupportIndices();
  std::vector<unsigned> clash;
  std::set_intersection(support.begin(), support.end(), vars.begin(), vars.end(), std::back_inserter(clash));
  return clash.empty();
}

// Both directions return states over current bits. Forward images take the guarded source and
// rename next bits to current; backward images rename the source's changed bits to next ones and
// quantify them against the relation. Example, forward flip of bit 3: the states of `source` where
// the guard holds, with bit 3 negated.
BDD relational_product::image(const step& s, const BDD& relation, const BDD& source) const {
  if (s.is_flip)
    return forward ? (source & relation).Flip(s.flip_index) : source.Flip(s.flip_index) & relation;
  return forward ? source.AndAbstract(relation, s.cube).SwapVariables(s.changed_next, s.changed)
                 : source.SwapVariables(s.changed, s.changed_next).AndAbstract(relation, s.cube);
}

BDD relational_product::apply_by_lines(const BDD& set, const BDD& care) const {
  // An empty BDD (null node) tells `apply` that the set reads the output side, where renaming
  // would clash.
  if (!reads_none_of(set, forward ? to_indices : from_indices)) return BDD();
  // Both directions collect the result over the frame's current variables (`from`).
  // The care set is applied to every move's image before the union: the images of one set
  // through the moves overlap far more than their parts inside the care set do.
  BDD source = forward ? set : set.SwapVariables(from, to);
  BDD within = care;
  if (forward && !care.IsOne()) within = care.SwapVariables(from, to);
  BDD result = source.AndAbstract(stay, parameters) & within;
  for (const step& s : steps) result |= image(s, s.relation, source) & within;
  // Forward results end over the next variables (`to`), and the care set is read over them;
  // backward input is given over `to` and the result stays over `from`.
  return forward ? result.SwapVariables(from, to) : result;
}

bool relational_product::adds_nothing(const step& s, const BDD& relation, const BDD& source, const BDD& found,
                                      const BDD& within) const {
  // Only flips have this test; any other move is treated as possibly adding states.
  if (!s.is_flip) return false;
  // Backward, the states of `within` outside `found` whose flip lies in `source` and that the
  // move leaves; forward, the states of `source` the move leaves whose flip lies in `within`
  // outside `found`.
  std::vector<FlipFactor> factors{{&source, !forward, false}, {&relation}, {&found, forward, true}};
  if (!within.IsOne()) factors.push_back({&within, forward, false});
  return ConjunctionIsZero(factors, s.flip_index);
}

// True when no step's image of `set` leaves it: flips are checked by the conjunction test, other
// moves by comparing their image with the set.
bool relational_product::keeps(const BDD& set) const {
  const BDD everywhere = manager->bddOne();
  for (const step& s : steps)
    if (s.is_flip ? !adds_nothing(s, s.relation, set, set, everywhere) : !(image(s, s.relation, set) <= set))
      return false;
  return true;
}

bool relational_product::saturates(const BDD& set) const {
  return by_moves && reads_none_of(set, to_indices);
}

BDD relational_product::fixed_subspace(const BDD& set) const {
  if (never_changing.empty() || set.IsZero()) return manager->bddOne();
  return set.ImpliedCube(never_changing);
}

BDD relational_product::saturate(BDD found, const BDD& within, const saturation_order& order) const {
  saturate_within_work(found, within, -1, order);
  return found;
}

// Returns true when the loop reached its fixpoint and false when `work_bound` (negative for none)
// ran out first; `found` then holds a partial result inside the fixed subspace.
bool relational_product::saturate_within_work(BDD& found, const BDD& within, long work_bound,
                                              const saturation_order& way) const {
  // Each move with the restriction folded in once: a predecessor must lie in `within`, and a
  // successor lies in it when `within` holds with the changed bits read at their new values.
  std::vector<BDD> guarded(steps.size());
  for (size_t l = 0; l < steps.size(); ++l) {
    const step& s = steps[l];
    // Example: forward, a flip of bit 2 is guarded by `within` read with bit 2 negated, so only
    // successors inside `within` are produced and the loops below need no care set.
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
    // Each guard is cut to the fixed values and those bits are abstracted, so every image stays in
    // the subspace.
    for (BDD& g : guarded) g = g.AndAbstract(subspace, bits);
  }
  std::vector<size_t> moving;
  for (size_t l = 0; l < steps.size(); ++l)
    if (!guarded[l].IsZero()) moving.push_back(l);
  // Moves whose guards are empty never take part; the rest are ordered deepest first.
  const std::vector<size_t> order = bottom_up(moving);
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
    // `within` is already folded into the guards, so saturation_step gets the constant true set.
    std::vector<char> marks;
    auto guard = [&](size_t l) -> const BDD& { return guarded[l]; };
    while ((ended = within_work()) &&
           saturation_step(found, order, guard, manager->bddOne(), marks, closed)) {
    }
  }
  found &= subspace;
  return ended;
}

// Round robin over `order`: it stops once order.size() moves in a row add nothing. With three
// moves, three idle turns after the last gain end it; an empty order ends at once.
bool relational_product::chained_step(BDD& found, const std::vector<size_t>& order,
                                      const std::vector<BDD>& guarded, size_t& position, size_t& idle) const {
  if (idle >= order.size()) return false;
  const size_t l = order[position];
  position = (position + 1) % order.size();
  const BDD fresh = image(steps[l], guarded[l], found) - found;
  if (fresh.IsZero()) return ++idle < order.size();
  found |= fresh;
  idle = 0;
  return true;
}

// Alternates restarting saturation and the chained loop, giving each step to the one that has
// spent less work so far, with ties going to restarting. Chained starts charged `raced_after`, so
// restarting runs alone for that much work first. The first to reach its fixpoint returns its set.
BDD relational_product::raced_saturation(const BDD& found, const std::vector<size_t>& order,
                                         const std::vector<BDD>& guarded, long raced_after, long work_bound,
                                         bool closed, bool& ended) const {
  BDD restarting = found, chained_found = found;
  std::vector<char> marks;
  size_t position = 0, idle = 0;
  auto guard = [&](size_t l) -> const BDD& { return guarded[l]; };
  const BDD everywhere = manager->bddOne();
  long restarting_work = 0, chained_work = raced_after;
  for (;;) {
    // The handicap is not counted against the bound: with raced_after 100 and bound 50, both
    // together may spend 50 real units before the union of their sets is returned.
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

// Ties keep their order. Example: moves changing levels {2,5} and {7} are ordered with the second
// first.
std::vector<size_t> relational_product::bottom_up(std::vector<size_t> moves) const {
  // A move sits at the deepest level of its changed bits.
  std::vector<int> depth(steps.size(), 0);
  for (size_t l : moves)
    for (unsigned index : steps[l].changed_indices)
      depth[l] = std::max(depth[l], manager->ReadPerm(static_cast<int>(index)));
  std::stable_sort(moves.begin(), moves.end(), [&](size_t x, size_t y) { return depth[x] > depth[y]; });
  return moves;
}

// Applies the first move in `order` that adds states and returns true, so each call starts again
// from the deepest move; false means no move adds anything. Idle moves are skipped, moves marked
// `adds` are known to add, and `unknown` ones are tested.
bool relational_product::saturation_step(BDD& found, const std::vector<size_t>& order,
                                         const std::function<const BDD&(size_t)>& guard, const BDD& within,
                                         std::vector<char>& marks, bool closed) const {
  if (marks.empty()) {
    const std::vector<char> read = reads(found);
    marks.assign(steps.size(), unknown);
    for (size_t l = 0; l < steps.size(); ++l)
      if (!read[l]) marks[l] = idle;
  }
  for (size_t l : order) {
    if (marks[l] == idle) continue;
    const BDD& relation = guard(l);
    BDD fresh = manager->bddZero();
    // A flip marked `adds` skips the conjunction test, which it already passed when it was woken.
    if (!relation.IsZero() && (marks[l] == adds || !adds_nothing(steps[l], relation, found, found, within))) {
      fresh = image(steps[l], relation, found) - found;
      if (!within.IsOne() && !fresh.IsZero()) fresh &= within;
    }
    if (fresh.IsZero()) {
      marks[l] = idle;
      continue;
    }
    found |= fresh;
    // A flip move adds nothing to the states it has just added: their flips lie in `found`.
    marks[l] = steps[l].is_flip ? idle : unknown;
    const std::vector<char> read = reads(fresh);
    // Only idle moves that read the new states can have become able to add: non-flips become
    // unknown, and flips become `adds` only if the test on `fresh` shows a gain.
    auto wake = [&](size_t m) {
      if (marks[m] != idle || !read[m] || guard(m).IsZero()) return;
      if (!steps[m].is_flip)
        marks[m] = unknown;
      else if (!adds_nothing(steps[m], guard(m), fresh, found, within))
        marks[m] = adds;
    };
    // In a closed search a flip wakes only its dependency list; otherwise every move is checked.
    if (closed && steps[l].is_flip)
      std::for_each(dependent[l].begin(), dependent[l].end(), wake);
    else
      for (size_t m = 0; m < steps.size(); ++m) wake(m);
    return true;
  }
  return false;
}

std::vector<char> relational_product::reads(const BDD& set) const {
  std::vector<char> in_support(static_cast<size_t>(manager->ReadSize()), 0);
  for (unsigned index : set.SupportIndices()) in_support[index] = 1;
  std::vector<char> read(steps.size(), 0);
  for (size_t l = 0; l < steps.size(); ++l)
    read[l] = std::any_of(steps[l].changed_indices.begin(), steps[l].changed_indices.end(),
                          [&](unsigned index) { return in_support[index] != 0; });
  return read;
}

BDD relational_product::apply(const BDD& set) const { return apply(set, manager->bddOne()); }

BDD relational_product::apply(const BDD& set, const BDD& care) const {
  if (by_moves) {
    BDD result = apply_by_lines(set, care);
    if (result.getNode() != nullptr) return result;
    // Without parts there is nothing to fall back on, so a set that reads both sides fails here.
    if (parts.empty()) throw std::logic_error("an image through the functions of a set over both sides");
  }
  BDD result = set;
  // Variables that no part reads are abstracted first, and the loop stops as soon as the result is
  // empty.
  if (!leading.IsOne()) result = result.ExistAbstract(leading);
  for (size_t i = 0; i < parts.size() && !result.IsZero(); ++i)
    result = result.AndAbstract(parts[i], cubes[i]);
  // On this path the care set cuts only the finished result, whereas the line-by-line product cuts
  // each move's image with it.
  return care.IsOne() ? result : result & care;
}
