#pragma once
// What the temporary and the permanent one-step controls share: the search for one pair, the
// single-pair and all-pairs drivers with their time lines, tables and summary, and the search
// with a bound on the number of perturbations.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "control/common/candidate_search.h"
#include "control/common/control_request.h"
#include "control/basins/attractor_reach.h"
#include "control/basins/control_scope.h"
#include "control/basins/held_basin.h"
#include "dd/dd.h"
#include "utilities/encoding/dynamics.h"
#include "utilities/report/attractor_order.h"

// The candidates of a level whose validity rests on a held basin, decided together: candidate
// `level[positions[k]]`, its drivers held at `controls[k]` (a cube over their bits), is valid
// when the held strong basin of `target` AND those values meets its cube. One held-basin search
// answers for all of them, their controls being points of the hold variables. `basin_target`:
// the target is a whole strong basin (held_basins_meet).
void decide_by_held_basins(const control_scope& scope, const std::vector<control_alternative>& level,
                           const std::vector<size_t>& positions, const std::vector<BDD>& controls,
                           const BDD& target, bool basin_target, std::vector<char>* valid);

// How the candidates of a level whose validity rests on a held basin are decided: candidate
// `level[positions[k]]`, its drivers held at `controls[k]`, becomes valid in *valid when its cube
// meets the held basin of the decider's target.
using held_decision =
    std::function<void(const std::vector<control_alternative>& level, const std::vector<size_t>& positions,
                       const std::vector<BDD>& controls, std::vector<char>* valid)>;

// The candidates of each level decided together by one held-basin search over their controls
// (decide_by_held_basins).
held_decision decide_per_level(const control_scope& scope, const BDD& target, bool basin_target);

// Which search pays for the levels a run decides towards one aim: a held-basin search per level,
// or one held basin over the family of every control towards the aim, searched once, from which
// every level is read off. The family costs some times a level's search (its ratio, taken as the
// prior until the run has measured both), and pays for an aim when the levels the run expects to
// ask about it reach that ratio: `expected` levels per aim, the sources that the run steps from
// into each aim. Shared by the deciders of every aim of a run, which report what each search took.
class family_policy {
 public:
  // The ratio before the run has measured one: 8, on the published networks where the family
  // pays 3 to 4 measured, and far more where few levels ask for it (about 290 on bbm-073).
  static constexpr double prior = 8;

  family_policy(int expected, double prior) : expected_(expected), ratio_(prior) {}
  bool family_pays() const { return expected_ >= ratio_; }
  void level_took(double seconds);
  void family_took(double seconds);

 private:
  int expected_;
  double ratio_;
  double level_seconds_ = 0;
  int levels_ = 0;
};

// The candidates decided per level (decide_per_level) while `policy` says that the family does not
// pay, then against one held basin of `target` over the set `family` makes, a set of controls
// that holds every control the decider is asked about (held_basin_of_family), made and searched
// once and kept by every copy of the decider. Without a policy the family is searched at the first
// level.
held_decision decide_by_family(const control_scope& scope, const BDD& target,
                               const std::function<BDD()>& family, bool basin_target,
                               const std::shared_ptr<family_policy>& policy = nullptr);

// Builds a pair's validity test for its target attractor, computing once what every test of
// the pair needs.
using control_test_maker = std::function<control_test(const control_scope&, const BDD& target)>;

// The largest distance at which a control of a pair can be valid, when a control knows one: the
// levels beyond it are not searched.
using distance_bound = int (*)(const BDD& source, const BDD& target, const std::vector<BDD>* v);

// The candidate search for the request's pair among the attractors of the scope's reach: the
// target's control region read off it, the test from `make_test`, and search_control_levels with
// the request's bound, if any (and the distance `farthest_of` gives, when given). `constrained`
// (the by-blocks searches): the region is first narrowed to the request's "-rmPert" constraint
// when it has one, and an empty region or result prints "There does not exist any paths
// satisfying the constraints." between empty lines.
std::vector<control_alternative> search_pair(const control_scope& scope, const control_request& request,
                                             const control_test_maker& make_test, bool constrained,
                                             distance_bound farthest_of = nullptr);

// The pair header: optionally a line of 43 '-', optionally an empty line, then
// "source - S target - T" with the attractor numbers of `pair`.
void print_pair_header(bool dashes, bool empty_line, attractor_pair pair);

// A driver of one pair or of every ordered pair of distinct attractors not listed in the
// "-rmID" file.
struct one_step_driver {
  std::string banner;
  std::function<std::vector<control_alternative>(attractor_pair)> search;
  std::function<void(attractor_pair)> pair_header;  // what the driver prints before each search, if anything
  bool end_line;                                    // the End-control banner at verbosity above 0
  const std::vector<BDD>* v;                        // the current-state variables, to print driver values
};

// Prints the banner, runs the request's pair or every pair of the reach's attractors, each
// followed by its result and time line, and for all pairs the time and driver-count tables and
// the total time; the time of one pair, and the total, count from the request's start.
// Ends the run first (require_attractor_indices) when there is no attractor, or for one pair
// when the request names a position beyond the attractors.
void drive_one_step_control(const one_step_driver& driver, const attractor_reach& reach,
                            const control_request& request);

// The bounded search for the request's pair (its bound): the banner, the search, then the pair
// header, every valid control found and the time line, which starts with `time_label` and counts
// from the request's start. Ends the run first when the pair is not a pair of attractors.
void drive_bounded_control(const std::string& banner, const std::string& time_label,
                           const control_scope& scope, const control_request& request,
                           const control_test_maker& make_test, distance_bound farthest_of = nullptr);
