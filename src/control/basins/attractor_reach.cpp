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

// Work (nodes made and node tuples tested) counted down over several searches: none is left once
// it is spent; no bound for a negative amount.
class attractor_reach::work_budget {
 public:
  // At least one step of work for a bound of 0.
  work_budget(Cudd* manager, long work) : manager_(manager), left_(work < 0 ? -1 : std::max(1L, work)) {}
  bool spent() const { return left_ == 0; }
  // `found` widened by the states of `within` that reach it through the moves of `d`, within the
  // work left and at most `cap` (none when negative); whether the search ended, and in `took` the
  // work it took.
  bool search(const dynamics& d, BDD& found, const BDD& within, long cap = -1, long* took = nullptr) {
    const long bound = cap < 0 ? left_ : left_ < 0 ? cap : std::min(cap, left_);
    const long before = now();
    const bool ended = reaching_within_work(d, found, within, bound);
    const long spent = now() - before;
    if (took != nullptr) *took = spent;
    if (left_ >= 0) left_ = std::max(0L, left_ - std::max(1L, spent));
    return ended;
  }

 private:
  long now() const { return manager_->ReadNodesMade() + manager_->ReadTestSteps(); }
  Cudd* manager_;
  long left_;
};

attractor_reach::attractor_reach(const dynamics& network, const BDD& restriction,
                                 const attractor_list& attractors,
                                 const std::optional<reduced_closure>& reduced, const reach_plan& plan,
                                 long first_turn_work, long plain_work)
    : network_(network),
      restriction_(restriction),
      attractors_(attractors),
      reduced_(reduced),
      plan_(plan),
      plain_(network),
      moves_(network),
      widening_(network),
      reach_(attractors.size()),
      searches_(attractors.size()),
      region_(attractors.size()),
      basin_(attractors.size()),
      in_trap_(attractors.size()),
      in_trap_found_(attractors.size()),
      first_turn_work_(first_turn_work),
      plain_work_(plain_work) {}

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

bool attractor_reach::planned_found() const {
  return std::all_of(plan_.targets.begin(), plan_.targets.end(), [&](size_t k) {
    return k >= reach_.size() ||
           (reach_[k].getNode() != nullptr && (!plan_.basins || basin_[k].getNode() != nullptr));
  });
}

bool attractor_reach::trap_reaches_made() const {
  return std::all_of(in_trap_.begin(), in_trap_.end(), [](const BDD& r) { return r.getNode() != nullptr; });
}

bool attractor_reach::may_fit() const {
  if (plan_.keep_order && planned_found()) return false;
  return !several_planned() || (plain_outgrown_ && (!reduced_ || trap_reaches_made()));
}

bool attractor_reach::trap_reach(size_t k, work_budget& budget) {
  if (in_trap_[k].getNode() != nullptr) return true;
  const BDD& attractor = attractors_[k];
  const BDD& trap = reduced_->trap.states;
  if (!attractor.Leq(trap)) {
    in_trap_[k] = attractor;
    return true;
  }
  BDD& found = in_trap_found_[k];
  if (found.getNode() == nullptr) found = attractor;
  if (budget.spent() || !budget.search(moves_, found, trap)) return false;
  in_trap_[k] = found;
  found = BDD();
  return true;
}

std::vector<BDD> attractor_reach::widening_legs(size_t k, BDD& found) {
  std::vector<BDD> legs;
  if (functions_ == nullptr) {
    legs.push_back(space_);
    return legs;
  }
  // Through the nested trap spaces around the attractor, which leave out the spaces of other
  // attractors that hold none of its states.
  Cudd* manager = moves_.manager();
  const size_t bits = functions_->state_vars.size();
  if (spaces_.empty())
    for (const BDD& attractor : attractors_)
      spaces_.push_back(nested_trap_spaces(manager, *functions_, attractor));
  const BDD unreaching = unreaching_spaces(manager, spaces_, attractors_, k, bits);
  const size_t stride = widening_stride(spaces_[k], bits);
  // Within the trap set first, which holds every bottom component of the closure: when every
  // state of it reaches the attractor, so does every state of the closure.
  if (found == reduced_->trap.states)
    found = reduced_->closure;
  else
    legs = widening_sets(spaces_[k], reduced_->closure & !unreaching, stride);
  // Then over the restriction's closure, when the trap set's closure is smaller.
  if (reduced_->closure != space_) {
    const std::vector<BDD> over_space = widening_sets(spaces_[k], space_ & !unreaching, stride);
    legs.insert(legs.end(), over_space.begin(), over_space.end());
  }
  return legs;
}

bool attractor_reach::search_reach(size_t k, work_budget& budget) {
  if (reach_[k].getNode() != nullptr) return true;
  prepare();
  // Each search keeps the order it starts with, and so does the work between them.
  reordering_paused paused(moves_.manager());
  reach_search& s = searches_[k];
  if (s.found.getNode() == nullptr) {
    s.found = attractors_[k];
    s.through_trap = plain_outgrown_;
  }
  // One plain search over the space first, while those end within their work; past it, from the
  // attractor again through the trap set (a search stopped early leaves a set of no shape in
  // particular, which would slow the next).
  while (!s.through_trap) {
    if (budget.spent()) return false;
    long took = 0;
    const bool ended = budget.search(plain_, s.found, space_, plain_work_ - s.plain_work, &took);
    s.plain_work += took;
    if (ended) break;
    if (s.plain_work < plain_work_) continue;
    plain_outgrown_ = s.through_trap = true;
    s.found = attractors_[k];
  }
  if (s.through_trap && !s.leg) {
    prepare_trap();
    if (reduced_) {
      // When the plan asks for several reaches, all of them are made within the trap set before
      // any is widened, and the order is then fitted once, to them: the widenings over the
      // closure that follow are the longest searches of the run, and the fitting is cheap while
      // only small sets live (bbm-050: the third reach took 96 s in the order of the detection,
      // 5 s after a fitting of 0.25 s).
      if (several_planned()) {
        const bool made_before = trap_reaches_made();
        for (size_t j = 0; j < attractors_.size(); ++j)
          if (!trap_reach(j, budget)) return false;
        if (!made_before && may_fit()) {
          const reordering_resumed resumed(paused);
          pacer_.Fit();
        }
      }
      if (!trap_reach(k, budget)) return false;
      s.found = in_trap_[k];
    }
    s.legs = widening_legs(k, s.found);
    s.leg = 0;
  }
  const dynamics& widening = functions_ == nullptr ? moves_ : widening_;
  for (; s.leg && *s.leg < s.legs.size(); ++*s.leg)
    if (budget.spent() || !budget.search(widening, s.found, s.legs[*s.leg])) return false;
  reach_[k] = s.found;
  s = reach_search();
  return true;
}

const BDD& attractor_reach::reach(size_t k) {
  if (reach_[k].getNode() != nullptr) return reach_[k];
  // The order is fitted only after a reach is found, when the pacer finds it due, and, while more
  // than one reach is planned, only once every reach within the trap set is made (an order fitted
  // to one attractor's reach over the closure can make the searches within the trap set of the
  // others take far longer: bbm-151).
  // The searches run in the run's own process: the first ones fit the order and fill the caches
  // that make the later ones cheap, which each worker would do again (zhang_tlgl's 156 searches
  // took 1.6 s in one process and 2.9 s with eight workers).
  work_budget unbounded(moves_.manager(), -1);
  search_reach(k, unbounded);
  if (may_fit()) pacer_.FitWhenDue();
  return reach_[k];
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

void attractor_reach::find_planned() {
  for (size_t k : plan_.targets) {
    if (k >= attractors_.size()) continue;
    reach(k);
    if (plan_.basins) strong_basin(k);
  }
}

bool attractor_reach::partitioned() {
  if (partitioned_) return *partitioned_;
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
  for (long work = first_turn_work_;; work *= 2) {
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
    work_budget budget(moves_.manager(), work);
    bool others = true;
    for (size_t j = 0; j < attractors_.size() && others; ++j) others = search_reach(j, budget);
    if (others && basin_off_other_reaches(k)) return;
    // The next turn searches in an order fitted to the sets the roads have built so far, so that
    // no search goes on in an order that no longer fits them; each turn's work is twice the last,
    // so that each fitting serves more work than the one before.
    if (may_fit()) pacer_.Fit();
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
