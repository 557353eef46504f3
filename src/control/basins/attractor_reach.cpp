// The states that reach each attractor of a run, found once and read by every basin.
#include "control/basins/attractor_reach.h"

#include <algorithm>
#include <optional>

#include "control/basins/block_wise_basin.h"
#include "control/basins/held_basin.h"
#include "control/basins/reach_widening.h"
#include "control/common/candidate_search.h"
#include "utilities/detection/search/move_search.h"
#include "utilities/detection/search/strong_basin.h"
#include "utilities/encoding/network_functions.h"

namespace {

// The work after which the saturations of the widening race the chained way against the
// restarting one (saturation_order::raced_after): about a second, which the searches of small networks
// end within, so that only the searches that take long pay for the race.
constexpr long race_head_start = 1L << 24;

// Per set, the union of all the other sets.
std::vector<BDD> unions_of_others(Cudd* manager, const std::vector<BDD>& sets) {
  std::vector<BDD> others;
  BDD before = manager->bddZero();
  for (const BDD& set : sets) {
    others.push_back(before);
    before |= set;
  }
  BDD after = manager->bddZero();
  for (size_t k = sets.size(); k-- > 0;) {
    others[k] |= after;
    after |= sets[k];
  }
  return others;
}

// Whether the sets cover `space` and no attractor meets the set of another.
bool partition_the_space(Cudd* manager, const std::vector<BDD>& sets, const attractor_list& attractors,
                         const BDD& space) {
  const std::vector<BDD> others = unions_of_others(manager, sets);
  BDD covered = manager->bddZero();
  for (size_t k = 0; k < attractors.size(); ++k) {
    if (!(attractors[k] & others[k]).IsZero()) return false;
    covered |= sets[k];
  }
  return covered == space;
}

// The title line of a basin or region search, as the backward searches print it.
backward_trace search_title(const dynamics& network) {
  return backward_trace(network.settings, backward_lines());
}

}  // namespace

dynamics closure_search_moves(const dynamics& network, const reduced_closure& reduced) {
  const network_functions* functions = reduced.by_functions.moves.functions();
  if (functions == nullptr) return with_state_moves(network);
  const bool flips_only = std::all_of(functions->moves.begin(), functions->moves.end(),
                                      [](const network_move& move) { return move.changes_one_bit(); });
  return flips_only || functions->parameters.IsOne() ? reduced.by_functions : with_state_moves(network);
}

attractor_reach::attractor_reach(const dynamics& network, const BDD& restriction,
                                 const attractor_list& attractors,
                                 const std::optional<reduced_closure>& reduced, long first_turn_work)
    : network_(network),
      restriction_(restriction),
      attractors_(attractors),
      reduced_(reduced),
      plain_(network),
      moves_(network),
      widening_(network),
      reach_(attractors.size()),
      region_(attractors.size()),
      basin_(attractors.size()),
      in_trap_(attractors.size()),
      first_turn_work_(first_turn_work) {}

void attractor_reach::prepare() {
  if (prepared_) return;
  prepared_ = true;
  plain_ = with_state_moves(network_);
  // A closure reduced within the restriction's closure that holds the restriction is that closure.
  const bool whole = reduced_ && restriction_.Leq(reduced_->closure);
  space_ = whole ? reduced_->closure : basin_space(plain_, restriction_);
  moves_ = plain_;
}

void attractor_reach::prepare_trap() {
  if (trap_prepared_) return;
  trap_prepared_ = true;
  if (!reduced_) reduced_ = reduce_closure(network_, space_);
  if (reduced_) functions_ = reduced_->by_functions.moves.functions();
  if (functions_ == nullptr) reduced_.reset();
  if (reduced_) moves_ = closure_search_moves(network_, *reduced_);
  widening_ = moves_;
  widening_.settings.saturation.raced_after = race_head_start;
}

void attractor_reach::fit_order() {
  const bool trap_reaches_made = through_spaces_ && (!reduced_ || trap_made_ == attractors_.size());
  if (!keep_order_ && (!all_asked_ || trap_reaches_made)) pacer_.FitWhenDue();
}

const BDD& attractor_reach::trap_reach(size_t k) {
  if (in_trap_[k].getNode() != nullptr) return in_trap_[k];
  ++trap_made_;
  const BDD& attractor = attractors_[k];
  const BDD& trap = reduced_->trap.states;
  in_trap_[k] = attractor.Leq(trap) ? attractor | reaching(moves_, attractor, trap) : attractor;
  return in_trap_[k];
}

void attractor_reach::widen(size_t k, BDD& found, const BDD& space) {
  if (functions_ == nullptr) {
    found |= reaching(moves_, found, space);
    return;
  }
  // Each is first searched plainly, as far as a search that ends there goes; once one does not
  // end, every later one goes through the nested trap spaces at once, which leave out the spaces
  // of other attractors that hold none of its states.
  Cudd* manager = moves_.manager();
  const bool ended = search_else_widen(widening_, widening_, found, space, !through_spaces_, [&] {
    const size_t bits = functions_->state_vars.size();
    if (spaces_.empty())
      for (const BDD& attractor : attractors_)
        spaces_.push_back(nested_trap_spaces(manager, *functions_, attractor));
    const BDD allowed = space & !unreaching_spaces(manager, spaces_, attractors_, k, bits);
    return widening_route{spaces_[k], allowed, widening_stride(spaces_[k], bits)};
  });
  through_spaces_ = through_spaces_ || !ended;
}

const BDD& attractor_reach::reach(size_t k) {
  if (reach_[k].getNode() != nullptr) return reach_[k];
  prepare();
  // Each search keeps the order it starts with, and so does the work between them: the order is
  // fitted only after a reach is found, when the pacer finds it due, and, while more than one
  // reach is asked for, only once every reach within the trap set is made (an order fitted to one
  // attractor's reach over the closure can make the searches within the trap set of the others
  // take far longer: bbm-151).
  // The searches run in the run's own process: the first ones fit the order and fill the caches
  // that make the later ones cheap, which each worker would do again (zhang_tlgl's 156 searches
  // took 1.6 s in one process and 2.9 s with eight workers).
  {
    const reordering_paused paused(moves_.manager());
    reach_[k] = searched_reach(k, paused);
  }
  fit_order();
  return reach_[k];
}

BDD attractor_reach::searched_reach(size_t k, const reordering_paused& paused) {
  BDD found = attractors_[k];
  // One plain search over the space first, while those end within their work; past it, from the
  // attractor again through the trap set (a search stopped early leaves a set of no shape in
  // particular, which would slow the next).
  if (!through_spaces_ && reaching_within_work(plain_, found, space_, plain_search_work)) return found;
  through_spaces_ = true;
  found = attractors_[k];
  prepare_trap();
  if (reduced_) {
    // Within the trap set first, which holds every bottom component of the closure: when every
    // state of it reaches the attractor, so does every state of the closure. When every reach is
    // asked for, all of them are made within the trap set before any is widened, and the order
    // is then fitted once, to them: the widenings over the closure that follow are the longest
    // searches of the run, and the fitting is cheap while only small sets live (bbm-050: the
    // third reach took 96 s in the order of the detection, 5 s after a fitting of 0.25 s).
    if (all_asked_ && trap_made_ < attractors_.size()) {
      for (size_t j = 0; j < attractors_.size(); ++j) trap_reach(j);
      const reordering_resumed resumed(paused);
      if (!keep_order_) pacer_.Fit();
    }
    found = trap_reach(k);
    if (found == reduced_->trap.states)
      found = reduced_->closure;
    else
      widen(k, found, reduced_->closure);
  }
  // Then over the restriction's closure, when the trap set's closure is smaller.
  if (!reduced_ || reduced_->closure != space_) widen(k, found, space_);
  return found;
}

const BDD& attractor_reach::region(size_t k) {
  if (region_[k].getNode() != nullptr) return region_[k];
  prepare();
  if (space_ != restriction_) return region_[k] = control_region(network_, attractors_[k], restriction_);
  const backward_trace title = search_title(network_);
  region_[k] = reach(k);
  title.close();
  return region_[k];
}

void attractor_reach::find_ahead(const std::vector<size_t>& targets, bool basins) {
  all_asked_ = all_asked_ || targets.size() > 1;
  for (size_t k : targets) {
    reach(k);
    if (basins) strong_basin(k);
  }
  keep_order_ = true;
}

bool attractor_reach::partitioned() {
  if (partitioned_) return *partitioned_;
  all_asked_ = true;
  for (size_t k = 0; k < attractors_.size(); ++k) reach(k);
  partitioned_ = partition_the_space(moves_.manager(), reach_, attractors_, space_);
  return *partitioned_;
}

bool attractor_reach::all_found() const {
  return std::all_of(reach_.begin(), reach_.end(), [](const BDD& r) { return r.getNode() != nullptr; });
}

bool attractor_reach::basin_off_other_reaches(size_t k) {
  if (!all_found() || !partitioned()) return false;
  BDD reaching_others = moves_.manager()->bddZero();
  for (size_t j = 0; j < attractors_.size(); ++j)
    if (j != k) reaching_others |= reach_[j];
  basin_[k] = narrowed(k, space_ & !reaching_others);
  return true;
}

void attractor_reach::basin_by_race(size_t k) {
  const BDD& own = reach(k);
  const BDD outside = space_ & !own;
  BDD reaching_outside = outside;  // the plain search's states, the states outside with them
  std::optional<BDD> leaving;      // the search within the reach, from its second turn
  const size_t others = attractors_.size() - 1;
  for (size_t turn = 1;; turn *= 2) {
    const long work = first_turn_work_ * static_cast<long>(turn);
    if (reaching_within_work(plain_, reaching_outside, space_, work)) {
      basin_[k] = narrowed(k, own & !reaching_outside);
      return;
    }
    if (!leaving) {
      prepare_trap();
      reordering_paused paused(moves_.manager());
      leaving = pre(moves_, outside, own);
    }
    if (reaching_within_work(widening_, *leaving, own, work)) {
      basin_[k] = narrowed(k, own & !*leaving);
      return;
    }
    if (turn < others) continue;
    const auto missing =
        std::find_if(reach_.begin(), reach_.end(), [](const BDD& r) { return r.getNode() == nullptr; });
    if (missing != reach_.end()) reach(static_cast<size_t>(missing - reach_.begin()));
    if (basin_off_other_reaches(k)) return;
  }
}

const BDD& attractor_reach::strong_basin(size_t k) {
  if (basin_[k].getNode() != nullptr) return basin_[k];
  // A state of the reach lies outside the basin exactly when it reaches a state of the closure
  // outside the reach (which reaches some other bottom component): read off the other reaches
  // when they are all known and partition the closure, else raced.
  if (!basin_off_other_reaches(k)) basin_by_race(k);
  return basin_[k];
}

std::vector<BDD> attractor_reach::strong_basins() {
  std::vector<BDD> basins;
  if (!partitioned()) {
    for (size_t k = 0; k < attractors_.size(); ++k) basins.push_back(strong_basin(k));
    return basins;
  }
  const std::vector<BDD> others = unions_of_others(moves_.manager(), reach_);
  for (size_t k = 0; k < attractors_.size(); ++k) basins.push_back(narrowed(k, space_ & !others[k]));
  return basins;
}

BDD attractor_reach::narrowed(size_t k, const BDD& basin) const {
  return space_ == restriction_ ? basin : (basin & restriction_) | attractors_[k];
}

BDD attractor_strong_basin(attractor_reach& reach, size_t k, bool by_blocks, int trace_threshold) {
  // Blocks searched through their own relations keep the block walk and its traces.
  const dynamics& network = reach.network();
  if (by_blocks && plain_block_relations_built(network))
    return strong_basin_by_blocks(network, reach.attractors()[k], reach.restriction(), trace_threshold);
  const backward_trace title = search_title(network);
  const BDD& basin = reach.strong_basin(k);
  title.close();
  return basin;
}

BDD attractor_region(attractor_reach& reach, size_t k) { return reach.region(k); }
