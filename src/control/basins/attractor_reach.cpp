// The states that reach each attractor of a run, found once and read by every basin.
#include "control/basins/attractor_reach.h"

#include <algorithm>

#include "control/basins/block_wise_basin.h"
#include "control/basins/held_basin.h"
#include "control/basins/reach_widening.h"
#include "control/common/candidate_search.h"
#include "utilities/common/reordering_pause.h"
#include "utilities/detection/search/move_search.h"
#include "utilities/detection/search/strong_basin.h"
#include "utilities/encoding/moves_memo.h"
#include "utilities/encoding/network_functions.h"

namespace {

// The work after which the saturations of the widening race the chained way against the
// restarting one (saturation_order::raced_after): about a second, which the searches of small networks
// end within, so that only the searches that take long pay for the race.
constexpr long race_head_start = 1L << 24;

// The searches since the last fitting of the variable order must have made this many times the
// nodes that fitting made before the order is fitted again: fitting then costs at most a fifth of
// the searches' work, and the searches of one run resemble each other enough that an order fitted
// to the sets found so far serves the next (bbm-146: the searches took a quarter).
constexpr long searches_per_fitting = 4;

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
bool partition_the_trap(Cudd* manager, const std::vector<BDD>& sets, const attractor_list& attractors,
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
                                 const std::optional<reduced_closure>& reduced)
    : moves_(network), widening_(network), restriction_(restriction), attractors_(attractors) {
  reduced_ = reduced ? reduced : reduce_closure(network, basin_space(with_state_moves(network), restriction));
  if (!reduced_) return;
  functions_ = reduced_->by_functions.moves.functions();
  if (functions_ == nullptr) return;
  moves_ = closure_search_moves(network, *reduced_);
  const BDD& trap = reduced_->trap.states;
  for (const BDD& attractor : attractors) {
    if (!attractor.Leq(trap)) return;
    reach_.push_back(reaching(moves_, attractor, trap) | attractor);
  }
  if (!partition_the_trap(network.manager(), reach_, attractors, trap)) return;
  known_ = true;
  // With one attractor every state of the closure reaches it: no search is needed.
  widened_.assign(attractors.size(), attractors.size() == 1 ? 1 : 0);
  basin_.resize(attractors.size());
  if (attractors.size() == 1) reach_[0] = reduced_->closure;
  widening_ = moves_;
  widening_.settings.saturation.raced_after = race_head_start;
  reorder_ = network.manager()->ReorderingStatus(&method_) == 1;
}

void attractor_reach::fit_order(long made_before) {
  Cudd* manager = moves_.manager();
  searched_ += manager->ReadNodesMade() - made_before;
  if (!reorder_ || keep_order_ || searched_ <= searches_per_fitting * fitting_) return;
  const long made = manager->ReadNodesMade();
  manager->ReduceHeap(method_);
  fitting_ = manager->ReadNodesMade() - made;
  searched_ = 0;
}

const BDD& attractor_reach::reach(size_t k) {
  if (widened_[k]) return reach_[k];
  // Each search over the closure keeps the order it starts with. With automatic reordering on,
  // the order is fitted between searches, by nodes made: the same in every run. The searches
  // run in the run's own process: the first ones fit the order and fill the caches that make the
  // later ones cheap, which each worker would do again (zhang_tlgl's 156 searches took 1.6 s in
  // one process and 2.9 s with eight workers).
  Cudd* manager = moves_.manager();
  std::optional<reordering_paused> paused;
  if (keep_order_) paused.emplace(manager);
  const long made = manager->ReadNodesMade();
  // Each is first searched over the whole closure, as far as a search that ends there goes; once
  // one does not end, every later one goes through the nested trap spaces at once, which leave
  // out the spaces of other attractors that hold none of its states.
  const bool ended =
      search_else_widen(widening_, widening_, reach_[k], reduced_->closure, !through_spaces_, [&] {
        const size_t bits = functions_->state_vars.size();
        if (spaces_.empty())
          for (const BDD& attractor : attractors_)
            spaces_.push_back(nested_trap_spaces(manager, *functions_, attractor));
        const BDD allowed = reduced_->closure & !unreaching_spaces(manager, spaces_, attractors_, k, bits);
        return widening_route{spaces_[k], allowed, widening_stride(spaces_[k], bits)};
      });
  through_spaces_ = !ended;
  widened_[k] = 1;
  fit_order(made);
  return reach_[k];
}

void attractor_reach::find_ahead(const std::vector<size_t>& targets, bool basins) {
  if (!known_) return;
  for (size_t k : targets) {
    reach(k);
    if (basins) strong_basin(k);
  }
}

const BDD& attractor_reach::strong_basin(size_t k) {
  if (basin_[k].getNode() != nullptr) return basin_[k];
  // A state of the reach lies outside the basin exactly when it reaches a state of the closure
  // outside the reach (which reaches some other attractor). Up to the first such state, that run
  // stays within the reach: the states leaving it are those of the reach with a move out of it and
  // the states that reach them within the reach. Unless every other reach is known, that one
  // search over a set no larger than the reach is tried first, within the work the plain searches
  // of the other reaches would take; past it, the other reaches are searched.
  const long others = static_cast<long>(attractors_.size()) - 1;
  if (std::count(widened_.begin(), widened_.end(), 1) - widened_[k] != others) {
    const BDD& own = reach(k);
    reordering_paused paused(moves_.manager());
    BDD leaving = pre(moves_, reduced_->closure & !own, own);
    if (reaching_within_work(widening_, leaving, own, plain_search_work * others))
      return basin_[k] = narrowed(k, own & !leaving);
  }
  BDD reaching_others = moves_.manager()->bddZero();
  for (size_t j = 0; j < attractors_.size(); ++j)
    if (j != k) reaching_others |= reach(j);
  return basin_[k] = narrowed(k, reduced_->closure & !reaching_others);
}

std::vector<BDD> attractor_reach::strong_basins() {
  for (size_t k = 0; k < attractors_.size(); ++k) reach(k);
  const std::vector<BDD> others = unions_of_others(moves_.manager(), reach_);
  std::vector<BDD> basins;
  for (size_t k = 0; k < attractors_.size(); ++k)
    basins.push_back(narrowed(k, reduced_->closure & !others[k]));
  return basins;
}

BDD attractor_reach::narrowed(size_t k, const BDD& basin) const {
  return reduced_->closure == restriction_ ? basin : (basin & restriction_) | attractors_[k];
}

attractor_reach& run_reach(const dynamics& network, const BDD& restriction, const attractor_list& attractors,
                           const std::optional<reduced_closure>& reduced) {
  std::vector<BDD> from{restriction};
  from.insert(from.end(), attractors.begin(), attractors.end());
  from.insert(from.end(), network.state_vars().begin(), network.state_vars().end());
  return *made_once<std::shared_ptr<attractor_reach>>(network.manager(), network.moves, from, [&] {
    return std::make_shared<attractor_reach>(network, restriction, attractors, reduced);
  });
}

BDD attractor_strong_basin(const dynamics& network, const BDD& restriction, const attractor_list& attractors,
                           size_t k, bool by_blocks, int trace_threshold) {
  // Blocks searched through their own relations keep the block walk and its traces.
  if (by_blocks && plain_block_relations_built(network))
    return strong_basin_by_blocks(network, attractors[k], restriction, trace_threshold);
  attractor_reach& reach = run_reach(network, restriction, attractors);
  if (!reach.known()) return strong_basin(network, attractors[k], restriction);
  const backward_trace title = search_title(network);
  const BDD& basin = reach.strong_basin(k);
  title.close();
  return basin;
}

BDD attractor_region(const dynamics& network, const BDD& restriction, const attractor_list& attractors,
                     size_t k) {
  attractor_reach& reach = run_reach(network, restriction, attractors);
  if (!reach.restriction_closed()) return control_region(network, attractors[k], restriction);
  std::vector<BDD> from{attractors[k], restriction};
  from.insert(from.end(), network.state_vars().begin(), network.state_vars().end());
  return made_once<BDD>(network.manager(), network.moves, from, [&] {
    const backward_trace title = search_title(network);
    const BDD region = reach.reach(k);
    title.close();
    return region;
  });
}
