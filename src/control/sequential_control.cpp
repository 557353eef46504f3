// The search for control sequences through intermediate attractors, one procedure for the
// three kinds of step, and the entries that run it for one pair or every pair.
#include "control/sequential_control.h"

#include <algorithm>
#include <functional>
#include <iostream>
#include <map>
#include <unordered_set>

#include "control/all_pairs_report.h"
#include "control/attractor_indices.h"
#include "control/candidate_search.h"
#include "control/sequential_steps.h"
#include "control/strong_basins.h"
#include "control/undesired_attractors.h"
#include "control/undesired_perturbations.h"
#include "utilities/common/bdd_parameters.h"
#include "utilities/common/clock.h"
#include "utilities/common/options.h"

namespace {

// Printed, with the kind's own spacing, when the target's region narrowed for the source is empty,
// so no single step goes from the source to the target.
const char* const no_direct_path = "There does not exist any direct path satisfying the constraints.";
// Printed when the perturbation bound is 0 once the direct step has been tried; the search then
// returns no sequences.
const char* const zero_threshold = "The threshold on the number of perturbations is 0.";

// Where the steps aimed at one attractor may land, and the step from an attractor (given by
// its index) into a part of that region.
struct step_aim {
  // The states a step must land in to count as aimed at the attractor: its strong basin for the
  // instantaneous kind, its control region for the others.
  BDD region;
  // Called with the index of the attractor the step starts from and a region already narrowed for
  // it. step() never passes it an empty region.
  std::function<step_controls(int from, const BDD& region)> step;
};

// What sets one kind of step apart: its banner, whether the search prints the pair header, its
// messages, the aim at an attractor (`is_target` for the target of the pair), and the check of
// a step put in front of a stored sequence (none: every step is kept).
struct sequential_kind {
  const char* banner;
  // False only for the instantaneous kind, whose pair header the callers print before the search.
  bool header_in_search;
  std::string no_direct_text;
  std::string threshold_text;
  std::function<step_aim(int attractor, bool is_target)> aim_at;
  // Null except for the permanent kind, where it keeps only the alternatives whose held drivers
  // keep their values in the attractors later on the path.
  std::function<step_controls(const step_controls&, int reached, const seq_path&)> check;
};

// The lambdas capture the pointers, the initial states and a copy of the attractor list. They
// compute nothing until the search calls them, and stay usable only while what `p` points to
// lives.
sequential_kind kind_of(sequence_step kind, const attractor_list& attractors,
                        bdd_parameters* p) {
  Cudd* manager = p->manager;
  std::vector<BDD>* v = p->state_vars;
  std::vector<BDD>* pv = p->next_state_vars;
  std::vector<BDD>* parts = p->transition_parts;
  const BDD initial = *p->initial_states;
  const std::string quiet_no_direct = std::string(no_direct_path) + "\n";
  const std::string spaced_threshold = "\n" + std::string(zero_threshold) + "\n\n";
  // Strong basin of attractor x, computed by decomposition over the transition parts with the
  // run's protocols.
  auto basin = [=](int x) {
    return compute_target_basin_decomp(initial, v, pv, p->protocols, manager, attractors[x], parts);
  };
  // Control region of attractor x, used as the landing region by the temporary and permanent
  // kinds.
  auto reaching = [=](int x) { return control_region(attractors[x], initial, v, pv, manager, parts); };
  switch (kind) {
    case sequence_step::instantaneous:
      return {"========= ATTRACTOR-BASED SEQUENTIAL INSTANTANEOUS SOURCE-TARGET CONTROL (DECOMP) =========",
              false, "\n" + std::string(no_direct_path) + "\n\n", std::string(zero_threshold) + "\n\n",
              [=](int x, bool) {
                // Every x, target or not, is aimed at through its strong basin. The step goes from
                // the whole attractor y into the narrowed region.
                return step_aim{basin(x), [=](int y, const BDD& region) {
                                  return instant_path_s2t(manager, attractors[y], region, initial, v, pv, parts);
                                }};
              },
              nullptr};
    case sequence_step::temporary:
      return {"========= ATTRACTOR-BASED SEQUENTIAL TEMPORARY SOURCE-TARGET CONTROL (DECOMP) =========",
              true, quiet_no_direct, spaced_threshold,
              [=](int x, bool is_target) {
                // Both branches compute the control region and the strong basin of x and differ
                // only in the order of the two computations. So the memo in aim() may share one
                // entry between the target use and the intermediate use of x.
                BDD region, target_basin;
                if (is_target) {
                  region = reaching(x);
                  target_basin = basin(x);
                } else {
                  target_basin = basin(x);
                  region = reaching(x);
                }
                // The step lands in the control region and is validated against the basin captured
                // here.
                return step_aim{region, [=](int y, const BDD& r) {
                                  return temp_path_s2t(manager, attractors[y], r, target_basin, initial, v,
                                                       pv, parts);
                                }};
              },
              nullptr};
    // The permanent kind is returned after the switch.
    case sequence_step::permanent:
      break;
  }
  return {"========= ATTRACTOR-BASED SEQUENTIAL PERMANENT SOURCE-TARGET CONTROL (DECOMP) =========",
          true, quiet_no_direct, spaced_threshold,
          [=](int x, bool) {
            // Attractor x itself is passed as `aimed`, and the step lands in the control region of
            // x.
            return step_aim{reaching(x), [=](int y, const BDD& region) {
                              return perm_path_s2t(manager, attractors[y], attractors[x], region, initial,
                                                   v, pv, parts);
                            }};
          },
          [=](const step_controls& step, int x, const seq_path& path) {
            return valid_seq_perm_control(step, attractors[x], path.after, path.steps, attractors, v,
                                          manager);
          }};
}

// The aims and steps already computed in one entry run: they depend on the two attractors
// alone, so every pair of the run shares them. Kept only when nothing is traced.
struct step_memo {
  // Keyed by the attractor aimed at. Every kind's aim has the same value for both is_target forms,
  // so one entry serves both uses.
  std::map<int, step_aim> aims;
  // Keyed by (attractor aimed at, attractor stepped from).
  std::map<std::pair<int, int>, step_controls> steps;
};

struct sequence_hash {
  // Seeds with the length and folds each index as (h * 1000003) xor a. For example, {2, 5}: h = 2,
  // then 2000006 xor 2 = 2000004, then 2000010000012 xor 5 = 2000010000009.
  size_t operator()(const std::vector<int>& sequence) const {
    size_t h = sequence.size();
    for (int a : sequence) h = h * 1000003u ^ static_cast<size_t>(a);
    return h;
  }
};

// The search for one pair: seeds the dictionary with the direct step and the one-step
// sequences of the other attractors into the target, then extends the stored sequences of the
// attractors on the frontier by one step in front, pass after pass, within the bound.
class sequence_search {
 public:
  // Source, target and bound are read from the options at construction, so callers must set the
  // indices before building the search. Reuse of the memo is on only at verbosity 0 or below.
  sequence_search(const sequential_kind& kind, const attractor_list& attractors, bdd_parameters* params,
                  const std::string& perturbation_file, const std::vector<int>& allowed, step_memo* memo)
      : kind_(kind), memo_(memo), attractors_(attractors), params_(params), perturbation_file_(perturbation_file),
        allowed_(allowed), source_(options["sourceindex"]), target_(options["targetindex"]),
        bound_(options["maxpert"]), reuse_(options["verbosity"] <= 0) {}

  std::vector<seq_path> run() {
    const step_aim target = aim(target_, true);
    // The direct step is tried only if the source's perturbation constraint leaves some state of
    // the target's region.
    const BDD direct_region = narrowed(target.region, source_);
    if (direct_region.IsZero()) {
      std::cout << kind_.no_direct_text << std::flush;
    } else {
      const step_controls direct = step(target, target_, source_);
      // A maxpert of 0 makes the bound the direct step's perturbation count. For example, with a
      // direct step of 3 perturbations, sequences of at most 3 in total are kept. If that count is
      // 0, the check below ends the search.
      if (options["maxpert"] == 0) bound_ = direct.perturbations;
      // The direct step is stored only if it has an alternative and fits the bound.
      if (!direct.alternatives.empty() && direct.perturbations <= bound_)
        Initialise_dict(&dict_, direct, source_, target_);
    }
    if (bound_ == 0) {
      std::cout << kind_.threshold_text << std::flush;
      return {};
    }
    // The one-step sequences into the target from every other allowed attractor form the first
    // frontier.
    std::vector<int> frontier = seed_first_level(target);
    if (options["verbosity"] >= 2) print_initial_results(dict_, frontier, params_);
    while (!frontier.empty()) frontier = extend(frontier);
    // count() is checked so that a source with no sequences is not inserted into the dictionary.
    const std::vector<seq_path> found = dict_.count(source_) ? dict_[source_] : std::vector<seq_path>{};
    print_seq_paths(found, params_, source_);
    return found;
  }

 private:
  // The aim at attractor x, computed once when nothing is traced.
  step_aim aim(int x, bool is_target) {
    // Without reuse the aim is rebuilt on every call.
    if (!reuse_) return kind_.aim_at(x, is_target);
    // The first call's is_target decides which form is stored. The forms agree in value, so later
    // callers get the same region and step.
    auto found = memo_->aims.find(x);
    if (found == memo_->aims.end()) found = memo_->aims.emplace(x, kind_.aim_at(x, is_target)).first;
    return found->second;
  }

  // The region narrowed by the "-rmPert" constraint of attractor `from`, when asked for.
  BDD narrowed(const BDD& region, int from) const {
    // Narrows only when undesiredPert is 1. The excluded perturbations of attractor `from` are
    // read from the perturbation file.
    if (options["undesiredPert"] != 1) return region;
    return region & exclude_undesired_perturbations(attractors_[from], params_, perturbation_file_);
  }

  // The step from attractor y into the aim at x (empty when its region is), computed once
  // when nothing is traced.
  step_controls step(const step_aim& aim, int x, int y) {
    // Narrowing depends only on y and the options, so within a run a cached result equals a fresh
    // one.
    const std::pair<int, int> key{x, y};
    if (reuse_) {
      auto found = memo_->steps.find(key);
      if (found != memo_->steps.end()) return found->second;
    }
    const BDD region = narrowed(aim.region, y);
    // An empty narrowed region gives a step with no alternatives, without calling the kind's step.
    step_controls result = region.IsZero() ? step_controls{} : aim.step(y, region);
    if (reuse_) memo_->steps.emplace(key, result);
    return result;
  }

  std::vector<int> seed_first_level(const step_aim& target) {
    std::vector<int> frontier;
    for (int w : allowed_) {
      if (w == source_ || w == target_) continue;
      const step_controls found = step(target, target_, w);
      // A one-step sequence still needs a step from the source in front, so it is kept only with
      // at most bound_ - 1 perturbations. For example, with bound 3 a step of 3 is dropped.
      if (found.alternatives.empty() || found.perturbations > bound_ - 1) continue;
      Initialise_dict(&dict_, found, w, target_);
      frontier.push_back(w);
    }
    return frontier;
  }

  // One pass: every allowed y put in front of the sequences stored under each x of the frontier.
  std::vector<int> extend(const std::vector<int>& frontier) {
    std::vector<int> next;
    for (int x : frontier) {
      // Aim at x as an intermediate attractor.
      const step_aim towards = aim(x, false);
      for (int y : allowed_) {
        // Stepping into x from x itself, or from the target, is skipped.
        if (y == x || y == target_) continue;
        const step_controls found = step(towards, x, y);
        if (found.alternatives.empty()) continue;
        // y is never x, so storing under y does not change this list while it is walked.
        const std::vector<seq_path>& stored = dict_[x];
        for (size_t k = 0; k < stored.size(); ++k) {
          if (!store(y, x, stored[k], found)) continue;
          // The source is not put on the next frontier, because sequences stored under it are
          // complete and are not extended in front.
          if (y != source_ && std::find(next.begin(), next.end(), y) == next.end()) next.push_back(y);
        }
      }
    }
    return next;
  }

  // Stores y, x, path.after under y when the total keeps within the bound, y is not on the
  // path, the sequence is new and the step passes the kind's check.
  bool store(int y, int x, const seq_path& path, const step_controls& found) {
    const int total = path.total + found.perturbations;
    // Rejects y if it already lies later on the path, so no sequence passes through an attractor
    // twice.
    if (std::find(path.after.begin(), path.after.end(), y) != path.after.end()) return false;
    // A sequence starting at the source may use the whole bound; any other still needs a step from
    // the source and gets bound_ - 1. With bound 4 and a path total of 2, a step of 2 is stored
    // when y is the source but rejected for any other y.
    if (total > (y == source_ ? bound_ : bound_ - 1)) return false;
    std::vector<int> sequence{y, x};
    sequence.insert(sequence.end(), path.after.begin(), path.after.end());
    // Later frontiers may hold x again, and the same y, x and path would be stored twice without
    // this set.
    if (visited_.count(sequence)) return false;
    // A step left with no alternatives by the check is not stored and not marked visited.
    const step_controls kept = kind_.check ? kind_.check(found, x, path) : found;
    if (kept.alternatives.empty()) return false;
    visited_.insert(std::move(sequence));
    // The new path's attractors after y are x followed by the old ones, and its steps are the kept
    // alternatives followed by the old steps.
    seq_path longer{total, {x}, {kept.alternatives}};
    longer.after.insert(longer.after.end(), path.after.begin(), path.after.end());
    longer.steps.insert(longer.steps.end(), path.steps.begin(), path.steps.end());
    dict_[y].push_back(std::move(longer));
    return true;
  }

  // Held by reference: the kind, the attractors, the file name and the allowed list must outlive
  // the search, as they do in find_sequences.
  const sequential_kind& kind_;
  step_memo* memo_;
  const attractor_list& attractors_;
  bdd_parameters* params_;
  const std::string& perturbation_file_;
  const std::vector<int>& allowed_;
  const int source_, target_;
  // Not const, because run() may set it to the direct step's count.
  int bound_;
  const bool reuse_;
  // Stored sequences, keyed by their first attractor.
  path_dict dict_;
  // Every sequence stored in this search, as its first attractor, x and the attractors after x.
  std::unordered_set<std::vector<int>, sequence_hash> visited_;
};

void print_pair_line(int source, int target) {
  // Indices are printed from 1.
  std::cout << "source - " << source + 1 << " target - " << target + 1 << std::endl;
}

// The dash line in all-pairs runs, then the pair line.
void print_sequence_pair_header() {
  // 42 dashes separate the pairs in an all-pairs run.
  if (options["allpairs"] == 1) std::cout << std::string(42, '-') << std::endl;
  print_pair_line(options["sourceindex"], options["targetindex"]);
}

std::vector<seq_path> find_sequences(sequence_step step, const attractor_list& attractors,
                                     bdd_parameters* params, const std::string& perturbation_file,
                                     const std::vector<int>& allowed, step_memo* memo) {
  // The kind is rebuilt on each call; building it computes no diagrams.
  const sequential_kind kind = kind_of(step, attractors, params);
  return sequence_search(kind, attractors, params, perturbation_file, allowed, memo).run();
}

seq_pair_result run_pair(sequence_step step, const attractor_list& attractors, bdd_parameters* params,
                         const std::string& perturbation_file, const std::vector<int>& allowed,
                         step_memo* memo) {
  const sequential_kind kind = kind_of(step, attractors, params);
  const clock_reading start = read_clock();
  // For the instantaneous kind the callers print the header, outside the timed span.
  if (kind.header_in_search) print_sequence_pair_header();
  const std::vector<seq_path> found =
      find_sequences(step, attractors, params, perturbation_file, allowed, memo);
  const float seconds = static_cast<float>(seconds_since(start));
  std::cout << "execution time of control=" << seconds << " seconds" << std::endl;
  // Returns the elapsed time and extract_num_drivers of the sequences found.
  return {seconds, extract_num_drivers(found)};
}

std::vector<int> allowed_attractors(const std::string& undesired_attractor_file,
                                    const attractor_list& attractors) {
  if (options["undesiredAttractorID"] == 1)
    return exclude_undesired_attractors(undesired_attractor_file, attractors);
  // Without the undesired-attractor option every index from 0 to n - 1 is allowed.
  std::vector<int> all(attractors.size());
  for (size_t i = 0; i < all.size(); ++i) all[i] = static_cast<int>(i);
  return all;
}

bool allowed(const std::vector<int>& list, int attractor) {
  return std::find(list.begin(), list.end(), attractor) != list.end();
}

// Runs every ordered pair of allowed attractors with one memo shared by all pairs, so aims and
// steps computed for one pair serve the others when reuse is on.
void run_all_pairs(sequence_step step, const attractor_list& attractors, bdd_parameters* params,
                   const std::string& perturbation_file, const std::vector<int>& allowed_list,
                   const clock_reading& start) {
  const int n = static_cast<int>(attractors.size());
  const bool header_in_search = kind_of(step, attractors, params).header_in_search;
  pair_times seconds = make_pair_times(n);
  // Pairs not run, such as s == t, keep the total list {0}.
  pair_lists totals(n, std::vector<std::vector<int>>(n, std::vector<int>{0}));
  step_memo memo;
  for (int s : allowed_list)
    for (int t : allowed_list) {
      if (s == t) continue;
      // sequence_search reads these options when it is built, so they are set before run_pair.
      options["sourceindex"] = s;
      options["targetindex"] = t;
      if (!header_in_search) print_sequence_pair_header();
      seq_pair_result result = run_pair(step, attractors, params, perturbation_file, allowed_list, &memo);
      // Sorted before storing, so each pair's totals reach the summary in ascending order.
      std::sort(result.totals.begin(), result.totals.end());
      totals[s][t] = result.totals;
      seconds[s][t] = result.seconds;
    }
  print_all_pairs_summary(seconds, totals, seconds_since(start), true);
  std::cout << std::endl;
}

void run_sequential(sequence_step step, const attractor_list& attractors, bdd_parameters* params,
                    const std::string& perturbation_file, const std::string& undesired_attractor_file) {
  const clock_reading start = read_clock();
  // kind_of is called here only for the banner.
  std::cout << "\n" << kind_of(step, attractors, params).banner << "\n" << std::endl;
  const std::vector<int> allowed_list = allowed_attractors(undesired_attractor_file, attractors);
  if (options["allpairs"] != 0) {
    run_all_pairs(step, attractors, params, perturbation_file, allowed_list, start);
  } else {
    if (!kind_of(step, attractors, params).header_in_search) print_sequence_pair_header();
    // A single pair must use allowed attractors; otherwise reject_attractor_indices is called
    // before the search.
    if (!allowed(allowed_list, options["sourceindex"]) || !allowed(allowed_list, options["targetindex"]))
      reject_attractor_indices();
    // A fresh memo, serving only this pair.
    step_memo memo;
    run_pair(step, attractors, params, perturbation_file, allowed_list, &memo);
  }
}

}  // namespace

// Runs the search for the pair named in the options with a fresh memo, without timing. The search
// itself prints the sequences it finds.
std::vector<seq_path> search_control_sequences(sequence_step kind, const attractor_list& attractors,
                                               bdd_parameters* params,
                                               const std::string& perturbation_file,
                                               const std::vector<int>& allowed) {
  step_memo memo;
  return find_sequences(kind, attractors, params, perturbation_file, allowed, &memo);
}

void sequential_instantaneous_control(attractor_list attractors, bdd_parameters* params,
                                      std::string perturbation_file,
                                      std::string undesired_attractor_file) {
  run_sequential(sequence_step::instantaneous, attractors, params, perturbation_file,
                 undesired_attractor_file);
}

void sequential_temporary_control(attractor_list attractors, bdd_parameters* params,
                                  std::string perturbation_file,
                                  std::string undesired_attractor_file) {
  run_sequential(sequence_step::temporary, attractors, params, perturbation_file,
                 undesired_attractor_file);
}

void sequential_permanent_control(attractor_list attractors, bdd_parameters* params,
                                  std::string perturbation_file,
                                  std::string undesired_attractor_file) {
  run_sequential(sequence_step::permanent, attractors, params, perturbation_file,
                 undesired_attractor_file);
}

// The pair runs on the allowed list as given, with no check that its indices are in it and a fresh
// memo per call. The instantaneous kind prints no pair header here.
seq_pair_result sequential_instantaneous_control_onepair(attractor_list attractors,
                                                         bdd_parameters* params,
                                                         std::string perturbation_file,
                                                         std::vector<int> allowed) {
  step_memo memo;
  return run_pair(sequence_step::instantaneous, attractors, params, perturbation_file, allowed, &memo);
}

seq_pair_result sequential_temporary_control_onepair(attractor_list attractors,
                                                     bdd_parameters* params,
                                                     std::string perturbation_file,
                                                     std::vector<int> allowed) {
  step_memo memo;
  return run_pair(sequence_step::temporary, attractors, params, perturbation_file, allowed, &memo);
}

seq_pair_result sequential_permanent_control_onepair(attractor_list attractors,
                                                     bdd_parameters* params,
                                                     std::string perturbation_file,
                                                     std::vector<int> allowed) {
  step_memo memo;
  return run_pair(sequence_step::permanent, attractors, params, perturbation_file, allowed, &memo);
}
