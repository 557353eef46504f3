// Images through relation vectors and the layered searches built on them.
#include "utilities/detection/reachability.h"

#include <algorithm>
#include <deque>
#include <iostream>
#include <iterator>
#include <stdexcept>

#include "utilities/common/clock.h"
#include "utilities/common/options.h"
#include "utilities/common/progress_line.h"
#include "utilities/common/reordering_pause.h"
#include "utilities/encoding/network_functions.h"
#include "utilities/encoding/union_relation.h"

namespace {

// Assumes each entry is a single variable, keeping only the first index of its support.
std::vector<unsigned> indices_of(const std::vector<BDD>& vars) {
  std::vector<unsigned> indices;
  for (const BDD& var : vars) indices.push_back(var.SupportIndices().front());
  return indices;
}

}  // namespace

// When network functions are present, the line-by-line form is skipped and take_functions sets up
// the moves instead; a null relation gives no parts.
relational_product::relational_product(Cudd* manager, const transitions& moves,
                                       const std::vector<const std::vector<BDD>*>& quantified,
                                       bool by_lines)
    : relational_product(manager,
                         moves.relation != nullptr ? *moves.relation : std::vector<BDD>(),
                         quantified, by_lines && moves.functions == nullptr) {
  if (moves.functions != nullptr) take_functions(*moves.functions, quantified);
}

// Each quantified variable is abstracted with the last part that reads it, or before the first
// part when no part reads it. For example, with P0 over {x,y} and P1 over {y,z}, quantifying x, y
// and z gives cubes[0] = x and cubes[1] = y & z, and `leading` stays one.
relational_product::relational_product(Cudd* manager, const std::vector<BDD>& relation,
                                       const std::vector<const std::vector<BDD>*>& quantified,
                                       bool by_lines)
    : manager(manager),
      parts(relation),
      cubes(parts.size(), manager->bddOne()),
      leading(manager->bddOne()),
      parameters(manager->bddOne()) {
  // For each variable index, the last part that depends on it.
  std::vector<int> last_part(static_cast<size_t>(manager->ReadSize()), -1);
  for (size_t i = 0; i < parts.size(); ++i)
    for (unsigned index : parts[i].SupportIndices()) last_part[index] = static_cast<int>(i);
  std::vector<char> is_quantified(last_part.size(), 0);
  for (const std::vector<BDD>* vars : quantified)
    for (const BDD& var : *vars) {
      unsigned index = var.SupportIndices().front();
      is_quantified[index] = 1;
      int part = last_part[index];
      if (part < 0)
        leading &= var;
      else
        cubes[part] &= var;
    }
  if (by_lines) take_form(is_quantified);
}

// by_moves is set only when every condition below holds; any early return leaves the partitioned
// product as it is.
void relational_product::take_form(const std::vector<char>& is_quantified) {
  // The line-by-line product needs one non-trivial part with a form, and all of one side of
  // its frame quantified and nothing of the other.
  const BDD* only = nullptr;
  for (const BDD& part : parts)
    if (!part.IsOne()) {
      // More than one non-trivial part rules the form out.
      if (only != nullptr) return;
      only = &part;
    }
  std::shared_ptr<const union_form> form;
  if (only == nullptr || (form = recorded_union_form(manager, *only)) == nullptr) return;
  std::vector<unsigned> from_side = indices_of(form->from), to_side = indices_of(form->to);
  auto all = [&](const std::vector<unsigned>& side) {
    return std::all_of(side.begin(), side.end(), [&](unsigned i) { return is_quantified[i]; });
  };
  auto none = [&](const std::vector<unsigned>& side) {
    return std::none_of(side.begin(), side.end(), [&](unsigned i) { return is_quantified[i]; });
  };
  // Quantifying the from side makes this an image, while quantifying the to side makes it a
  // preimage.
  if (all(from_side) && none(to_side)) {
    forward = true;
  } else if (all(to_side) && none(from_side)) {
    forward = false;
  } else {
    return;
  }
  by_moves = true;
  from = form->from;
  to = form->to;
  from_indices = from_side;
  to_indices = to_side;
  std::sort(from_indices.begin(), from_indices.end());
  std::sort(to_indices.begin(), to_indices.end());
  std::vector<char> in_frame(is_quantified.size(), 0);
  for (unsigned i : from_side) in_frame[i] = 1;
  for (unsigned i : to_side) in_frame[i] = 1;
  // Quantified variables outside the frame become `parameters`, which are abstracted together with
  // every move and with `stay`.
  for (size_t i = 0; i < is_quantified.size(); ++i)
    if (is_quantified[i] && !in_frame[i]) parameters &= manager->bddVar(static_cast<int>(i));
  stay = form->stay;
  for (const union_line& line : form->lines) {
    step s{line.relation, false, 0, line.changed, line.changed_next, parameters,
           indices_of(line.changed)};
    // Each line's cube also holds the changed bits of the quantified side.
    for (const BDD& var : forward ? line.changed : line.changed_next) s.cube &= var;
    steps.push_back(std::move(s));
  }
}

// The moves come from the network functions. `forward` is set when the first current-state
// variable is among the quantified ones.
void relational_product::take_functions(const network_functions& functions,
                                        const std::vector<const std::vector<BDD>*>& quantified) {
  by_moves = true;
  from = functions.state_vars;
  to = functions.next_state_vars;
  from_indices = indices_of(from);
  to_indices = indices_of(to);
  forward = false;
  for (const std::vector<BDD>* vars : quantified)
    for (const BDD& var : *vars)
      forward = forward || (!from.empty() && var == from.front());
  std::sort(from_indices.begin(), from_indices.end());
  std::sort(to_indices.begin(), to_indices.end());
  parameters = functions.parameters;
  // A zero `stay` adds no term of its own to an image.
  stay = manager->bddZero();
  for (size_t bit = 0; bit < from.size(); ++bit)
    if (functions.fixed[bit] != 0) never_changing.push_back(from[bit]);
  for (const network_move& move : functions.moves) {
    step s;
    for (unsigned bit : move.bits) s.changed_indices.push_back(from[bit].SupportIndices().front());
    // A move that has a flip BDD is applied by negating the bit at its first changed index; any
    // other move uses its line's relation and changed-bit vectors.
    if (move.flip.getNode() != nullptr) {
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

// set_intersection needs `vars` sorted, as from_indices and to_indices are. The result is true
// when `set` reads none of them.
bool relational_product::reads_none_of(const BDD& set, const std::vector<unsigned>& vars) const {
  std::vector<unsigned> support = set.SupportIndices();
  std::vector<unsigned> clash;
  std::set_intersection(support.begin(), support.end(), vars.begin(), vars.end(),
                        std::back_inserter(clash));
  return clash.empty();
}

// For a flip move, forward conjoins and then flips the bit, while backward flips the source and
// then conjoins. For a line move, forward abstracts the current changed bits and the parameters,
// then renames the next bits back; backward renames the current changed bits to next and abstracts
// them.
BDD relational_product::image(const step& s, const BDD& relation, const BDD& source) const {
  if (s.is_flip)
    return forward ? (source & relation).Flip(s.flip_index) : source.Flip(s.flip_index) & relation;
  return forward ? source.AndAbstract(relation, s.cube).SwapVariables(s.changed_next, s.changed)
                 : source.SwapVariables(s.changed, s.changed_next).AndAbstract(relation, s.cube);
}

BDD relational_product::apply_by_lines(const BDD& set, const BDD& care) const {
  // A null BDD tells apply that this set reads the side that must stay free, so the partitioned
  // product is used instead.
  if (!reads_none_of(set, forward ? to_indices : from_indices)) return BDD();
  // Both directions collect the result over the frame's current variables (`from`).
  // The care set is applied to every move's image before the union: the images of one set
  // through the moves overlap far more than their parts inside the care set do.
  BDD source = forward ? set : set.SwapVariables(from, to);
  BDD within = care;
  if (forward && !care.IsOne()) within = care.SwapVariables(from, to);
  // `stay` enters once with the parameters abstracted, and each move's image is then added to it.
  BDD result = source.AndAbstract(stay, parameters) & within;
  for (const step& s : steps) result |= image(s, s.relation, source) & within;
  // A forward result is renamed to the next-state side, which is where the partitioned product
  // also leaves an image.
  return forward ? result.SwapVariables(from, to) : result;
}

// Saturation applies only to a moves form, and only to sets that leave the to side free.
bool relational_product::saturates(const BDD& set) const {
  return by_moves && reads_none_of(set, to_indices);
}

// For each never-changing bit, fixes the value `set` takes when it takes only one value; a bit
// that takes both stays free. An empty set fixes every such bit to zero.
BDD relational_product::fixed_subspace(const BDD& set) const {
  BDD subspace = manager->bddOne();
  for (const BDD& var : never_changing) {
    if ((set & var).IsZero())
      subspace &= !var;
    else if ((set & !var).IsZero())
      subspace &= var;
  }
  return subspace;
}

BDD relational_product::saturate(BDD found, const BDD& within) const {
  // Each move with the restriction folded in once: a predecessor must lie in `within`, and a
  // successor lies in it when `within` holds with the changed bits read at their new values.
  std::vector<size_t> order;
  std::vector<BDD> guarded(steps.size());
  for (size_t l = 0; l < steps.size(); ++l) {
    const step& s = steps[l];
    BDD moved_within = !forward ? within
                       : s.is_flip ? within.Flip(s.flip_index)
                                   : within.SwapVariables(s.changed, s.changed_next);
    guarded[l] = s.relation & moved_within;
  }
  // Bits that never change keep the values the start set gives them: the search runs in that
  // subspace, over functions and sets that no longer read those bits.
  const BDD subspace = fixed_subspace(found);
  // The fixed bits are abstracted from `found`, and from each guarded move with their values from
  // `subspace` plugged in.
  if (!subspace.IsOne()) {
    BDD bits = manager->bddOne();
    for (unsigned index : subspace.SupportIndices()) bits &= manager->bddVar(static_cast<int>(index));
    found = found.ExistAbstract(bits);
    for (BDD& g : guarded) g = g.AndAbstract(subspace, bits);
  }
  // A move whose guarded relation is empty can never fire, so it is dropped.
  for (size_t l = 0; l < steps.size(); ++l)
    if (!guarded[l].IsZero()) order.push_back(l);
  // From the bottom of the order up: a move sits at the deepest level of its changed bits.
  std::vector<int> depth(steps.size(), 0);
  // A move's depth is the largest level (ReadPerm) among its changed bits. The stable sort puts
  // the deepest moves first and keeps the given order among ties.
  for (size_t l : order)
    for (unsigned index : steps[l].changed_indices)
      depth[l] = std::max(depth[l], manager->ReadPerm(static_cast<int>(index)));
  std::stable_sort(order.begin(), order.end(),
                   [&](size_t x, size_t y) { return depth[x] > depth[y]; });
  std::vector<char> in_support(static_cast<size_t>(manager->ReadSize()), 0);
  auto refresh_support = [&] {
    std::fill(in_support.begin(), in_support.end(), 0);
    for (unsigned index : found.SupportIndices()) in_support[index] = 1;
  };
  // A move whose changed bits `found` does not read maps `found` into itself, so it is skipped.
  auto depends = [&](size_t l) {
    return std::any_of(steps[l].changed_indices.begin(), steps[l].changed_indices.end(),
                       [&](unsigned index) { return in_support[index] != 0; });
  };
  refresh_support();
  for (size_t k = 0; k < order.size();) {
    const size_t l = order[k];
    if (!depends(l)) {
      ++k;
      continue;
    }
    // Only new states count. Any growth refreshes the support and restarts from the deepest move,
    // so the loop ends after a full pass that adds nothing.
    BDD fresh = image(steps[l], guarded[l], found) - found;
    if (fresh.IsZero()) {
      ++k;
      continue;
    }
    found |= fresh;
    refresh_support();
    k = 0;
  }
  // The fixed bits are put back.
  return found & subspace;
}

BDD relational_product::apply(const BDD& set) const { return apply(set, manager->bddOne()); }

// The moves form is tried first. On a null result, or when there is no moves form, the parts are
// conjoined in order with each cube abstracted, stopping once the result is empty, and `care` is
// applied at the end.
BDD relational_product::apply(const BDD& set, const BDD& care) const {
  if (by_moves) {
    BDD result = apply_by_lines(set, care);
    if (result.getNode() != nullptr) return result;
    // Without parts there is nothing to fall back on.
    if (parts.empty()) throw std::logic_error("an image through the functions of a set over both sides");
  }
  BDD result = set;
  if (!leading.IsOne()) result = result.ExistAbstract(leading);
  for (size_t i = 0; i < parts.size() && !result.IsZero(); ++i)
    result = result.AndAbstract(parts[i], cubes[i]);
  return care.IsOne() ? result : result & care;
}

namespace {

// Ends a search early once the iteration limits of option `enableLimit` are reached.
class iteration_limits {
 public:
  // Limits act only when enableLimit is 1: a count when num_of_iteration is nonzero, and a time
  // limit when it is asked for and time_of_iteration is nonzero.
  explicit iteration_limits(bool timed)
      : active(options["enableLimit"] == 1),
        counted(active && num_of_iteration != 0),
        timed(active && timed && time_of_iteration != 0) {}
  bool any() const { return counted || timed; }
  void start_iteration() {
    if (timed) started = read_clock();
  }
  // Counts one finished iteration; true when the search must stop.
  bool reached() {
    // For example, with num_of_iteration 3 the third call returns true.
    if (counted && ++count >= static_cast<unsigned>(num_of_iteration)) return true;
    // Whole seconds since the last start_iteration, compared with time_of_iteration.
    return timed && static_cast<unsigned>(read_clock().seconds - started.seconds) >=
                        static_cast<unsigned>(time_of_iteration);
  }

 private:
  bool active, counted, timed;
  unsigned count = 0;
  clock_reading started;
};

// One "      <label>: <seconds> seconds" step line when `verbosity` is above `level`, timed
// from `last`.
void step_line(const char* label, int verbosity, int level, clock_reading& last) {
  if (verbosity <= level) return;
  clock_reading now = read_clock();
  std::cout << "\n      " << label << ": " << elapsed_seconds(last, now) << " seconds";
  last = now;
}

// Prints the frontier's state count over `nvars` variables, with the time since `last`.
void states_line(const BDD& frontier, size_t nvars, int verbosity, int level,
                 clock_reading& last) {
  if (verbosity <= level) return;
  clock_reading now = read_clock();
  std::cout << "\n      Exists source: " << frontier.CountMinterm(static_cast<int>(nvars))
            << " states, " << elapsed_seconds(last, now) << " seconds";
  last = now;
}

BDD without_excluded(const BDD& set, const BDD& excluded) {
  // Only split option 1 removes the excluded states.
  return options["split"] == 1 ? set & !excluded : set;
}

// The saturation of a backward search from `found` (the first layer, and the target when it
// stays out). When the target lies outside the restriction, the result is the same from the
// target itself within the restriction and the target, less the target: sets that hold the
// whole target are far smaller than those with its states cut out, at every step.
BDD saturated_predecessors(const relational_product& pre, const BDD& target, const BDD& found,
                           const BDD& restriction) {
  // The target-inclusive form is used only when the target lies wholly outside the restriction and
  // the moves form can saturate it.
  if (!(target & restriction).IsZero() || !pre.saturates(target))
    return pre.saturate(found, restriction);
  return pre.saturate(found | target, restriction | target) & !target;
}

}  // namespace

BDD layered_predecessors(const BDD& target, const BDD& excluded, std::vector<BDD>* v,
                         std::vector<BDD>* pv, const transitions& relation, Cudd* manager,
                         const BDD& restriction, const backward_search& how) {
  // An empty target has no predecessors.
  if (target.IsZero()) return manager->bddZero();
  const int steps = how.step_level;
  const int verbosity = how.quiet ? 0 : options["verbosity"];
  progress_line progress(how.title, how.title_level, 2, verbosity);
  clock_reading last = read_clock();
  reordering_paused paused(manager);
  relational_product pre(manager, relation, {pv});
  // The first layer holds the target's predecessors that lie inside the restriction and outside
  // the target.
  BDD frontier = pre.apply(target.SwapVariables(*v, *pv), restriction & !target);
  step_line("times vRT", verbosity, steps, last);
  frontier = without_excluded(frontier, excluded);
  step_line("prepare predecessor", verbosity, steps, last);
  if (how.layers) how.layers->push_back(frontier);
  // Keeping the target in `found` keeps later layers out of it; it is removed again at the end.
  BDD found = how.target_stays_out ? frontier | target : frontier;
  iteration_limits limits(true);
  const bool limited = how.limited && !how.quiet && limits.any();
  // Without limits, recorded layers and the step lines that show each layer, only the final
  // set counts, and saturation reaches it far sooner.
  std::deque<BDD> pending;
  // Saturation replaces the layers only when nothing needs them: no quantify_first, no limits, no
  // recorded layers, no step lines, and a moves form that can saturate both the frontier and the
  // restriction.
  if (!how.quantify_first && !limited && how.layers == nullptr && verbosity <= steps &&
      pre.saturates(frontier) && pre.saturates(restriction))
    found = saturated_predecessors(pre, target, found, restriction);
  else
    pending.push_back(frontier);
  bool stopped = false;
  // `pending` holds the frontiers split off by `how.split`; each is searched until it is empty,
  // unless a limit stops the whole search.
  while (!pending.empty() && !stopped) {
    frontier = pending.front();
    pending.pop_front();
    while (!frontier.IsZero()) {
      limits.start_iteration();
      BDD moved = frontier.SwapVariables(*v, *pv);
      step_line("swap source", verbosity, steps, last);
      const clock_reading image_start = read_clock();
      // With quantify_first, the full predecessor image is taken first and restricted afterwards;
      // otherwise the restriction and the states already found go into apply as the care set.
      if (how.quantify_first) {
        BDD layer = pre.apply(moved);
        step_line("times vRT", verbosity, steps, last);
        states_line(frontier, v->size(), verbosity, steps, last);
        layer &= restriction;
        frontier = layer & !found;
        found |= layer;
      } else {
        frontier = pre.apply(moved, restriction & !found);
        step_line("times vRT", verbosity, steps, last);
        step_line("Substract predecessors", verbosity, steps, last);
        states_line(frontier, v->size(), verbosity, steps, last);
        found |= frontier;
      }
      const long image_seconds = read_clock().seconds - image_start.seconds;
      step_line("add source", verbosity, steps, last);
      if (verbosity > steps) std::cout << "\n";
      if (how.layers) how.layers->push_back(frontier);
      // Limits are counted only for limited searches that are not quiet.
      if (limited && limits.reached()) {
        stopped = true;
        break;
      }
      // When an image took at least time_of_iteration seconds, `how.split` keeps part of the
      // frontier and queues the rest.
      if (how.split && static_cast<unsigned long>(image_seconds) >=
                           static_cast<unsigned int>(time_of_iteration))
        frontier = how.split(frontier, &pending);
    }
  }
  progress.close();
  return how.target_stays_out ? found & !target : found;
}

BDD compute_onestep_predecessors(BDD target, BDD excluded, std::vector<BDD>* v,
                                 std::vector<BDD>* pv, std::vector<BDD>* relation, Cudd* manager,
                                 BDD restriction) {
  if (target.IsZero()) return manager->bddZero();
  relational_product pre(manager, relation, {pv});
  // One backward step through the relation vector, restricted by `restriction` and then filtered
  // by the split option.
  return without_excluded(pre.apply(target.SwapVariables(*v, *pv), restriction), excluded);
}

BDD compute_onestep_successors_new(BDD source, BDD excluded, std::vector<BDD>* v,
                                   std::vector<BDD>* pv, std::vector<BDD>* relation,
                                   Cudd* manager, BDD restriction) {
  if (source.IsZero()) return manager->bddZero();
  relational_product post(manager, relation, {v});
  // Quantifies the current variables; the care set is moved to the next side and the image moved
  // back to the current one.
  BDD image = post.apply(source, restriction.SwapVariables(*v, *pv)).SwapVariables(*v, *pv);
  return without_excluded(image, excluded);
}

BDD compute_predecessors_new(BDD target, BDD excluded, std::vector<BDD>* v, std::vector<BDD>* pv,
                             std::vector<BDD>* relation, Cudd* manager, BDD restriction) {
  return layered_predecessors(target, excluded, v, pv, relation, manager, restriction,
                              backward_search());
}

BDD reaching(const BDD& target, std::vector<BDD>* v, std::vector<BDD>* pv,
             const transitions& relation, Cudd* manager, const BDD& restriction) {
  backward_search how;
  // A silent search that excludes nothing.
  how.quiet = true;
  return layered_predecessors(target, manager->bddZero(), v, pv, relation, manager, restriction,
                              how);
}

BDD compute_predecessors(BDD target, BDD excluded, std::vector<BDD>* v, std::vector<BDD>* pv,
                         std::vector<BDD>*, const transitions& relation, Cudd* manager,
                         BDD restriction) {
  backward_search how;
  // Unless newpred is 1, each layer is formed before the restriction is applied.
  how.quantify_first = options["newpred"] != 1;
  if (how.quantify_first) how.title = "    Computing predecessors ............ ";
  return layered_predecessors(target, excluded, v, pv, relation, manager, restriction, how);
}

namespace {

// The forward search of compute_successors_new, with the given variables quantified.
BDD forward_layers(const BDD& source, const BDD& excluded, std::vector<BDD>* v,
                   std::vector<BDD>* pv, const std::vector<const std::vector<BDD>*>& quantified,
                   const transitions& relation, Cudd* manager, const BDD& restriction) {
  if (source.IsZero()) return manager->bddZero();
  reordering_paused paused(manager);
  relational_product post(manager, relation, quantified);
  // The first layer leaves out the source states; later layers leave out only what `found` already
  // holds.
  BDD layer =
      without_excluded(post.apply(source, (restriction & !source).SwapVariables(*v, *pv))
                           .SwapVariables(*v, *pv),
                       excluded);
  BDD found = layer;
  iteration_limits limits(false);
  // Without any limit, saturation gives the final set directly when the moves form can saturate
  // both the layer and the restriction.
  if (!limits.any() && post.saturates(layer) && post.saturates(restriction))
    return post.saturate(found, restriction);
  while (!layer.IsZero()) {
    layer = post.apply(layer, (restriction & !found).SwapVariables(*v, *pv))
                .SwapVariables(*v, *pv);
    found |= layer;
    // Only the count limit can stop this loop, since timing is not asked for.
    if (limits.reached()) break;
  }
  return found;
}

}  // namespace

BDD compute_successors_new(BDD source, BDD excluded, std::vector<BDD>* v, std::vector<BDD>* pv,
                           std::vector<BDD>* relation, Cudd* manager, BDD restriction) {
  return forward_layers(source, excluded, v, pv, {v}, relation, manager, restriction);
}

BDD reached_from(const BDD& source, std::vector<BDD>* v, std::vector<BDD>* pv,
                 std::vector<BDD>* a, const transitions& relation, Cudd* manager) {
  // Quantifies the action variables along with the current ones, with no restriction and nothing
  // excluded.
  return forward_layers(source, manager->bddZero(), v, pv, {v, a}, relation, manager,
                        manager->bddOne());
}
