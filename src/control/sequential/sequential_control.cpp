// The search for control sequences through intermediate attractors, one procedure for the
// three kinds of step, and the entries that run it for one pair or every pair.
#include "control/sequential/sequential_control.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <deque>
#include <functional>
#include <iostream>
#include <map>
#include <memory>
#include <optional>

#include "control/common/all_pairs_report.h"
#include "control/common/attractor_indices.h"
#include "control/common/candidate_search.h"
#include "control/common/driver_nodes.h"
#include "control/sequential/sequential_steps.h"
#include "control/sequential/step_bytes.h"
#include "control/basins/attractor_basins.h"
#include "control/basins/attractor_reach.h"
#include "control/common/undesired_attractors.h"
#include "control/common/undesired_perturbations.h"
#include "control/one_step/one_step_control.h"
#include "control/one_step/permanent_control.h"
#include "control/one_step/temporary_control.h"
#include "utilities/common/bdd_parameters.h"
#include "utilities/common/byte_record.h"
#include "utilities/common/clock.h"
#include "utilities/common/worker_processes.h"

namespace {

const char* const no_direct_path = "There does not exist any direct path satisfying the constraints.";
const char* const zero_threshold = "The threshold on the number of perturbations is 0.";

// Where the steps aimed at one attractor may land, and the step from an attractor (given by
// its index) into a part of that region, searched up to a distance; the states of the part at
// no distance searched go to *left (when the step says so), for a later search to go on from.
struct step_aim {
  BDD region;
  std::function<step_controls(int from, const BDD& region, int max_distance, BDD* left)> step;
};

// What sets one kind of step apart: its banner, whether the search prints the pair header, its
// messages, the aim at an attractor, and the check of a step put in front of a stored sequence
// (none: every step is kept). An aim reads the states that reach its attractor (`region_of`),
// its strong basin by blocks (`basin_of`), or both (none: an empty function); `aim_from` makes
// it of them (an empty handle for a set it does not read).
struct sequential_kind {
  const char* banner;
  bool header_in_search;
  std::string no_direct_text;
  std::string threshold_text;
  std::function<BDD(int attractor)> region_of, basin_of;
  std::function<step_aim(int attractor, const BDD& region, const BDD& basin)> aim_from;
  std::function<step_controls(const step_controls&, int reached, const std::vector<int>& after,
                              const step_refs& steps)>
      check;
};

// The kind of step; the permanent steps towards one attractor decide their candidates by a
// held-basin search per level or against one held basin of it, as `policy` finds it pays.
sequential_kind kind_of(control_method method, attractor_reach& reach,
                        const std::shared_ptr<family_policy>& policy = nullptr) {
  const dynamics& network = reach.network();
  const attractor_list& attractors = reach.attractors();
  attractor_reach* reaches = &reach;
  const std::vector<BDD>* v = &network.state_vars();
  // The scope of the validity tests of the held steps.
  const control_scope scope{reach, true};
  const std::string quiet_no_direct = std::string(no_direct_path) + "\n";
  const std::string spaced_threshold = "\n" + std::string(zero_threshold) + "\n\n";
  auto basin = [=](int x) { return target_basin_by_blocks(*reaches, x); };
  auto reaching = [=](int x) { return attractor_region(*reaches, x); };
  switch (method) {
    case control_method::sequential_instant:
      return {"========= ATTRACTOR-BASED SEQUENTIAL INSTANTANEOUS SOURCE-TARGET CONTROL (DECOMP) =========",
              false,
              "\n" + std::string(no_direct_path) + "\n\n",
              std::string(zero_threshold) + "\n\n",
              nullptr,
              basin,
              [=](int, const BDD&, const BDD& target_basin) {
                return step_aim{target_basin, [=](int y, const BDD& region, int, BDD*) {
                                  return instant_step(network, attractors[y], region);
                                }};
              },
              nullptr};
    case control_method::sequential_temporary:
      return {"========= ATTRACTOR-BASED SEQUENTIAL TEMPORARY SOURCE-TARGET CONTROL (DECOMP) =========",
              true,
              quiet_no_direct,
              spaced_threshold,
              reaching,
              basin,
              [=](int, const BDD& region, const BDD& target_basin) {
                const control_test valid = temporary_test_in_basin(scope, target_basin);
                return step_aim{region, [=](int y, const BDD& r, int max_distance, BDD* left) {
                                  return held_step(network, attractors[y], r, false, valid, max_distance,
                                                   left);
                                }};
              },
              nullptr};
    default:
      break;
  }
  return {"========= ATTRACTOR-BASED SEQUENTIAL PERMANENT SOURCE-TARGET CONTROL (DECOMP) =========",
          true,
          quiet_no_direct,
          spaced_threshold,
          reaching,
          nullptr,
          [=](int x, const BDD& region, const BDD&) {
            const control_test valid = permanent_family_test(scope, attractors[x], policy);
            return step_aim{region, [=](int y, const BDD& r, int max_distance, BDD* left) {
                              return held_step(network, attractors[y], r, true, valid, max_distance, left);
                            }};
          },
          [=](const step_controls& step, int x, const std::vector<int>& after, const step_refs& steps) {
            return valid_seq_perm_control(step, attractors[x], after, steps, attractors, v,
                                          network.manager());
          }};
}

// The sets an aim at attractor x reads, found in the order the traces show them: the region
// first for the target of a pair, else the basin first.
struct aim_sets {
  BDD region, basin;
};
aim_sets sets_of_aim(const sequential_kind& kind, int x, bool is_target) {
  aim_sets sets;
  if (kind.region_of && is_target) sets.region = kind.region_of(x);
  if (kind.basin_of) sets.basin = kind.basin_of(x);
  if (kind.region_of && !is_target) sets.region = kind.region_of(x);
  return sets;
}

// A step is kept with the largest distance searched for it (-1: not searched yet) and, while it
// has no alternative, the states of its region at no distance searched: a search to a larger
// distance goes on from the level after the last one searched (searched_step).

// The aims and steps already computed in one entry run: they depend on the two attractors
// alone, so every pair of the run shares them; and what decides, for the run, whether a permanent
// aim's family pays.
struct step_memo {
  std::map<int, step_aim> aims;
  std::map<std::pair<int, int>, searched_step> steps;
  std::shared_ptr<family_policy> policy;
};

// The memo of a run whose pairs step, each, from `sources` attractors into each aim.
step_memo memo_for(int sources) {
  step_memo memo;
  memo.policy = std::make_shared<family_policy>(sources, family_policy::prior);
  return memo;
}

// Where the steps of a run start and may land: the attractors, the run's record and the request,
// whose "-rmPert" constraint they honour.
struct step_setting {
  const attractor_list& attractors;
  bdd_parameters* params;
  const control_request& request;

  // The region narrowed to the states in reach of attractor `from` (those that keep its
  // Environment), and by the request's "-rmPert" constraint when it has one.
  BDD narrowed(const BDD& region, int from) const {
    const BDD reachable = within_reach(region, attractors[from], *params->state_vars);
    if (!request.undesired_perturbations) return reachable;
    return reachable &
           allowed_perturbations(attractors[from], params, *request.undesired_perturbations, request.trace);
  }

  // Searches the step from y into the aim up to `max_distance`, going on from where `known` was
  // left.
  void search_step(const step_aim& aim, int y, int max_distance, searched_step* known) const {
    if (max_distance < 0) return;
    if (known->max_distance < 0) known->left = narrowed(aim.region, y);
    if (!known->left.IsZero()) known->found = aim.step(y, known->left, max_distance, &known->left);
    known->max_distance = max_distance;
  }
};

// A sequence stored under the attractor it starts from, in compact form: its total, the next
// attractor, the step into it (a position in the search's table of steps), the position of
// the sequence it continues with under that attractor (-1 when the next attractor is the
// target), and a signature of the attractors after the first: bit a % 64 for each attractor a.
struct stored_sequence {
  int total;
  int next;
  int rest;
  int step;
  uint64_t after;
};

uint64_t signature_bit(int attractor) { return uint64_t{1} << (attractor % 64); }

// The search for the request's pair, within its bound: seeds the dictionary with the direct step and the one-step
// sequences of the other attractors into the target, then extends the stored sequences of the
// attractors on the frontier by one step in front, pass after pass, within the bound. Each
// stored sequence is extended once, by every attractor, in the first pass that finds it: the
// passes after add nothing for it, so no sequence is formed twice.
class sequence_search {
 public:
  sequence_search(const sequential_kind& kind, const attractor_list& attractors, bdd_parameters* params,
                  const control_request& request, const std::vector<int>& allowed, step_memo* memo)
      : kind_(kind),
        memo_(memo),
        attractors_(attractors),
        params_(params),
        setting_{attractors, params, request},
        allowed_(allowed),
        source_(request.pair().source),
        target_(request.pair().target),
        bound_(request.bound.value_or(0)),
        verbosity_(request.trace),
        stored_(attractors.size()),
        extended_(attractors.size(), 0) {}

  // Runs the search with its messages and prints the sequences found from the source.
  void run() {
    const step_aim target = aim(target_, true);
    const BDD direct_region = setting_.narrowed(target.region, source_);
    if (direct_region.IsZero()) {
      std::cout << kind_.no_direct_text << std::flush;
    } else {
      const bool unbounded = bound_ == 0;
      const step_controls& direct = step(target, target_, source_, unbounded ? INT_MAX : bound_);
      if (unbounded) bound_ = direct.perturbations;
      if (!direct.alternatives.empty() && direct.perturbations <= bound_) seed(source_, direct);
    }
    if (bound_ == 0) {
      std::cout << kind_.threshold_text << std::flush;
      stored_[source_].clear();
      return;
    }
    std::vector<int> frontier = seed_first_level(target);
    if (verbosity_ >= 2) print_initial_results(seeded(), frontier, params_);
    while (!frontier.empty()) frontier = extend(frontier);
    seq_path_printer printer(params_, source_);
    for (size_t k = 0; k < stored_[source_].size(); ++k) {
      const seq_path_view found = unfold(source_, k);
      printer.print(found.total, found.after, found.steps);
    }
  }

  // The distinct totals of the sequences from the source, in the order found.
  std::vector<int> totals() const {
    std::vector<int> all;
    for (const stored_sequence& found : stored_[source_]) all.push_back(found.total);
    return distinct_totals(all);
  }

  // The sequences from the source in full, in the order found.
  std::vector<seq_path> sequences() const {
    std::vector<seq_path> all;
    for (size_t k = 0; k < stored_[source_].size(); ++k) {
      const seq_path_view found = unfold(source_, k);
      seq_path path{found.total, found.after, {}};
      for (const std::vector<control_alternative>* step : found.steps) path.steps.push_back(*step);
      all.push_back(std::move(path));
    }
    return all;
  }

 private:
  // A stored sequence with its attractors and steps listed.
  struct seq_path_view {
    int total;
    std::vector<int> after;
    step_refs steps;
  };

  seq_path_view unfold(int key, size_t index) const {
    const stored_sequence* at = &stored_[key][index];
    seq_path_view view{at->total, {}, {}};
    for (;;) {
      view.after.push_back(at->next);
      view.steps.push_back(&step_table_[at->step]->alternatives);
      if (at->rest < 0) return view;
      at = &stored_[at->next][at->rest];
    }
  }

  // The aim at attractor x, computed once.
  step_aim aim(int x, bool is_target) {
    auto found = memo_->aims.find(x);
    if (found == memo_->aims.end()) {
      const aim_sets sets = sets_of_aim(kind_, x, is_target);
      found = memo_->aims.emplace(x, kind_.aim_from(x, sets.region, sets.basin)).first;
    }
    return found->second;
  }

  // The step from attractor y into the aim at x (empty when its region is), computed once and
  // searched only up to `max_distance`: a step beyond it could not keep a sequence within the
  // bound. The step lives as long as the memo.
  const step_controls& step(const step_aim& aim, int x, int y, int max_distance) {
    searched_step& known = memo_->steps[{x, y}];
    if (known.max_distance >= max_distance || !known.found.alternatives.empty()) return known.found;
    setting_.search_step(aim, y, max_distance, &known);
    return known.found;
  }

  // The one-step sequence of `found` from `key` into the target, replacing any other.
  void seed(int key, const step_controls& found) {
    stored_[key] = {stored_sequence{found.perturbations, target_, -1, table(found), signature_bit(target_)}};
    seeded_.push_back(key);
  }

  // The seeded sequences as a dictionary, for the verbose dump.
  path_dict seeded() const {
    path_dict dict;
    for (int key : seeded_) Initialise_dict(&dict, *step_table_[stored_[key][0].step], key, target_);
    return dict;
  }

  std::vector<int> seed_first_level(const step_aim& target) {
    std::vector<int> frontier;
    for (int w : allowed_) {
      if (w == source_ || w == target_) continue;
      const step_controls& found = step(target, target_, w, bound_ - 1);
      if (found.alternatives.empty() || found.perturbations > bound_ - 1) continue;
      seed(w, found);
      frontier.push_back(w);
    }
    return frontier;
  }

  // One pass: every allowed y put in front of the sequences stored under each x of the
  // frontier that no pass has extended yet. The attractors that took a new sequence, other
  // than the source, form the next frontier in the order they first took one.
  std::vector<int> extend(const std::vector<int>& frontier) {
    std::vector<int> next;
    for (int x : frontier) {
      const size_t end = stored_[x].size();
      int least = INT_MAX;
      for (size_t k = extended_[x]; k < end; ++k) least = std::min(least, stored_[x][k].total);
      const std::vector<step_into> into = steps_into(x, least);
      std::vector<bool> took(attractors_.size(), false);
      for (size_t k = extended_[x]; k < end; ++k) {
        const int total = stored_[x][k].total;
        for (const step_into& from : into) {
          if (total > from.room) break;
          if (store(from, x, k)) took[from.y] = true;
        }
      }
      extended_[x] = end;
      for (int y : allowed_)
        if (took[y] && y != source_ && std::find(next.begin(), next.end(), y) == next.end())
          next.push_back(y);
    }
    return next;
  }

  // A step from attractor y into x, with the largest total of a sequence from x that it may
  // be put in front of.
  struct step_into {
    int y;
    int room;
    int step;
  };

  // The steps into x of every allowed attractor that has one within the bound in front of a
  // sequence of total `least`, the roomiest first.
  std::vector<step_into> steps_into(int x, int least) {
    const step_aim towards = aim(x, false);
    std::vector<step_into> into;
    for (int y : allowed_) {
      if (y == x || y == target_) continue;
      const int most = y == source_ ? bound_ : bound_ - 1;
      const step_controls& found = step(towards, x, y, least == INT_MAX ? -1 : most - least);
      if (found.alternatives.empty()) continue;
      const int room = most - found.perturbations;
      into.push_back({y, room, table(found)});
    }
    std::stable_sort(into.begin(), into.end(),
                     [](const step_into& a, const step_into& b) { return a.room > b.room; });
    return into;
  }

  // Whether attractor y is among those after the first of sequence `index` of x.
  bool on_sequence(int y, int x, size_t index) const {
    const stored_sequence* at = &stored_[x][index];
    if (!(at->after & signature_bit(y))) return false;
    if (attractors_.size() <= 64) return true;
    for (;; at = &stored_[at->next][at->rest]) {
      if (at->next == y) return true;
      if (at->rest < 0) return false;
    }
  }

  // Stores `from.y` in front of sequence `index` of x (whose total fits the room) when it is
  // not on the sequence and the step passes the kind's check.
  bool store(const step_into& from, int x, size_t index) {
    const int y = from.y;
    if (on_sequence(y, x, index)) return false;
    const stored_sequence& rest = stored_[x][index];
    const step_controls& found = *step_table_[from.step];
    int kept = from.step;
    if (kind_.check) {
      const seq_path_view view = unfold(x, index);
      step_controls checked = kind_.check(found, x, view.after, view.steps);
      if (checked.alternatives.empty()) return false;
      if (checked.alternatives.size() != found.alternatives.size())
        kept = table(own_steps_.emplace_back(std::move(checked)));
    }
    stored_[y].push_back(
        {rest.total + found.perturbations, x, static_cast<int>(index), kept, rest.after | signature_bit(x)});
    return true;
  }

  // The position of a step in the table of steps, entered there now.
  int table(const step_controls& found) {
    step_table_.push_back(&found);
    return static_cast<int>(step_table_.size()) - 1;
  }

  const sequential_kind& kind_;
  step_memo* memo_;
  const attractor_list& attractors_;
  bdd_parameters* params_;
  const step_setting setting_;
  const std::vector<int>& allowed_;
  const int source_, target_;
  int bound_;
  const int verbosity_;
  std::vector<std::deque<stored_sequence>> stored_;  // per attractor, in the order found
  std::vector<size_t> extended_;                     // per attractor, the sequences extended
  std::vector<int> seeded_;                          // the attractors seeded, in order
  std::deque<step_controls> own_steps_;              // steps narrowed by the kind's check
  std::vector<const step_controls*> step_table_;     // the steps the stored sequences take
};

void print_pair_line(int source, int target) {
  std::cout << "source - " << source + 1 << " target - " << target + 1 << std::endl;
}

// The dash line in all-pairs runs, then the pair line.
void print_sequence_pair_header(const control_request& request) {
  if (request.all_pairs()) std::cout << std::string(42, '-') << std::endl;
  print_pair_line(request.pair().source, request.pair().target);
}

// The sequences of the request's pair and its time line, counted from `start`.
seq_pair_result run_pair(attractor_reach& reach, bdd_parameters* params, const control_request& request,
                         const std::vector<int>& allowed, step_memo* memo, const clock_reading& start) {
  const sequential_kind kind = kind_of(request.method, reach, memo->policy);
  if (kind.header_in_search) print_sequence_pair_header(request);
  sequence_search search(kind, reach.attractors(), params, request, allowed, memo);
  search.run();
  const float seconds = static_cast<float>(seconds_since(start));
  std::cout << "execution time of control=" << seconds << " seconds" << std::endl;
  return {seconds, search.totals()};
}

std::vector<int> allowed_attractors(const control_request& request, const attractor_list& attractors) {
  const int count = static_cast<int>(attractors.size());
  if (request.undesired_attractors) return kept_attractors(*request.undesired_attractors, count);
  std::vector<int> all(attractors.size());
  for (size_t i = 0; i < all.size(); ++i) all[i] = static_cast<int>(i);
  return all;
}

bool allowed(const std::vector<int>& list, int attractor) {
  return std::find(list.begin(), list.end(), attractor) != list.end();
}

constexpr record_kind aim_record{{'A', 'I', 'M', 'S'}, 1};

// The sets of an aim as bytes: which it holds, then those it holds.
std::string aim_as_bytes(const aim_sets& sets) {
  const bool region = sets.region.getNode() != nullptr, basin = sets.basin.getNode() != nullptr;
  std::vector<BDD> held;
  for (const BDD* set : {&sets.region, &sets.basin})
    if (set->getNode() != nullptr) held.push_back(*set);
  return byte_writer(aim_record).put(region).put(basin).put_text(SaveDiagrams(held)).bytes();
}

aim_sets aim_from_bytes(const std::string& bytes) {
  byte_reader in(bytes, aim_record);
  const bool region = in.get<bool>(), basin = in.get<bool>();
  const std::vector<BDD> held = LoadDiagrams(in.get_text());
  in.end();
  aim_sets sets;
  if (region) sets.region = held.at(0);
  if (basin) sets.basin = held.at(region ? 1 : 0);
  return sets;
}

// Fills the memo of an all-pairs run before its pairs run, as parts of one work (worker
// processes): the pairs together search the step from every allowed attractor into the aim at
// every other (as the direct step of one pair, as far as the bound allows), so each is searched
// that far at once. The parts are, per allowed attractor x, the aim at x, then the step from each
// other attractor into it; the parts of x read that aim and go to one worker as a group. What the
// pairs then read of the memo is what they would have found, so they print the same.
void find_steps_ahead(attractor_reach& reach, const step_setting& setting, const std::vector<int>& allowed,
                      step_memo* memo) {
  const control_method method = setting.request.method;
  const int bound = setting.request.bound.value_or(0);
  struct ahead {
    int x, y;  // y < 0: the aim at x itself
  };
  std::vector<ahead> parts_list;
  for (int x : allowed) {
    parts_list.push_back({x, -1});
    for (int y : allowed)
      if (y != x) parts_list.push_back({x, y});
  }
  const int farthest = bound == 0 ? INT_MAX : bound;
  // What the parts find in the process that runs them, for the parts after them there.
  step_memo found = memo_for(static_cast<int>(allowed.size()) - 1);
  const sequential_kind kind = kind_of(method, reach, found.policy);
  std::map<int, aim_sets> sets_found;
  auto aim_at = [&](int x) -> const step_aim& {
    auto known = found.aims.find(x);
    if (known == found.aims.end()) {
      const aim_sets& sets = sets_found[x] = sets_of_aim(kind, x, false);
      known = found.aims.emplace(x, kind.aim_from(x, sets.region, sets.basin)).first;
    }
    return known->second;
  };
  work_parts<std::string> parts;
  parts.run = [&](std::size_t k) {
    const ahead& part = parts_list[k];
    const step_aim& aim = aim_at(part.x);
    if (part.y < 0) return aim_as_bytes(sets_found[part.x]);
    searched_step searched;
    setting.search_step(aim, part.y, farthest, &searched);
    return step_as_bytes(searched);
  };
  parts.encode = parts.decode = [](const std::string& bytes) { return bytes; };
  parts.group = [&](std::size_t k) { return static_cast<std::size_t>(parts_list[k].x); };
  const sequential_kind memo_kind = kind_of(method, reach, memo->policy);
  run_parts<std::string>(parts_list.size(), parts, [&](std::size_t k, const std::string& bytes) {
    const ahead& part = parts_list[k];
    if (part.y >= 0) {
      memo->steps[{part.x, part.y}] = step_from_bytes(bytes);
      return;
    }
    const aim_sets sets = aim_from_bytes(bytes);
    memo->aims.emplace(part.x, memo_kind.aim_from(part.x, sets.region, sets.basin));
  });
}

void run_all_pairs(attractor_reach& reach, bdd_parameters* params, const control_request& request,
                   const std::vector<int>& allowed_list, const clock_reading& start) {
  const int n = static_cast<int>(reach.attractors().size());
  const bool header_in_search = kind_of(request.method, reach).header_in_search;
  pair_times seconds = make_pair_times(n);
  pair_lists totals(n, std::vector<std::vector<int>>(n, std::vector<int>{0}));
  // The pairs run in one process: they share the memo of steps, and the trace tells which pair
  // found a step first. Workers that each took the pairs of one target would each fill most of
  // the memo again (calzone_cellfate ASP by blocks: 132 s of processor time with 8 workers
  // against 39 s in one process), so when the run may have workers the memo is rather filled
  // ahead in them. Only at verbosity 0: above it the searches trace what they find as they run,
  // in the order the pairs ask for it.
  step_memo memo = memo_for(static_cast<int>(allowed_list.size()) - 1);
  if (request.trace == 0 && workers_possible() && allowed_list.size() > 1)
    find_steps_ahead(reach, {reach.attractors(), params, request}, allowed_list, &memo);
  for (int s : allowed_list)
    for (int t : allowed_list) {
      if (s == t) continue;
      const control_request at = request.for_pair({s, t});
      if (!header_in_search) print_sequence_pair_header(at);
      seq_pair_result result = run_pair(reach, params, at, allowed_list, &memo, read_clock());
      std::sort(result.totals.begin(), result.totals.end());
      totals[s][t] = result.totals;
      seconds[s][t] = result.seconds;
    }
  print_all_pairs_summary(seconds, totals, seconds_since(start), true);
  std::cout << std::endl;
}

}  // namespace

void sequential_control(const control_request& request, control_scope& scope) {
  attractor_reach& reach = scope.reach;
  const clock_reading start = request.start();
  std::cout << "\n" << kind_of(request.method, reach).banner << "\n" << std::endl;
  const std::vector<int> allowed_list = allowed_attractors(request, reach.attractors());
  if (request.all_pairs()) {
    run_all_pairs(reach, scope.record, request, allowed_list, start);
  } else {
    if (!kind_of(request.method, reach).header_in_search) print_sequence_pair_header(request);
    if (!allowed(allowed_list, request.pair().source) || !allowed(allowed_list, request.pair().target))
      reject_attractor_indices();
    step_memo memo = memo_for(1);
    run_pair(reach, scope.record, request, allowed_list, &memo, start);
  }
}

std::vector<seq_path> search_control_sequences(const control_request& request, control_scope& scope,
                                               const std::vector<int>& allowed) {
  step_memo memo = memo_for(1);
  const sequential_kind kind = kind_of(request.method, scope.reach, memo.policy);
  sequence_search search(kind, scope.reach.attractors(), scope.record, request, allowed, &memo);
  search.run();
  return search.sequences();
}

seq_pair_result sequential_pair(const control_request& request, control_scope& scope,
                                const std::vector<int>& allowed) {
  step_memo memo = memo_for(1);
  return run_pair(scope.reach, scope.record, request, allowed, &memo, read_clock());
}
