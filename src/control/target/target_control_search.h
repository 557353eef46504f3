#pragma once
// A library operation: no command line reaches it.
// The search both temporary target controls run for one target attractor: the region that
// reaches the target is cut into cubes, and controls (cubes over some nodes) are cut out of
// each cube by subsets of its candidate nodes of growing size, each control checked to lead
// into the target's strong basin at once or while its values are held.
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "control/common/control_request.h"
#include "control/common/driver_nodes.h"
#include "dd/dd.h"
#include "utilities/encoding/dynamics.h"
#include "utilities/common/clock.h"
#include "utilities/model/node_set.h"
#include "utilities/report/attractor_order.h"

// An empty line and the banner of the temporary target controls.
void print_temp_target_control_banner();

// Ends the run with a message and status 1 unless the temporary target controls can run: the
// network has its plain blocks with their ancestral frames (-compositional 2 without -merge),
// agent 1 is a network of one
// Boolean state bit per node and every state bit is a node's, laid out as support index 2k for
// the current value of bit k; there is an attractor and every one of `targets` is one.
void require_target_control_setting(const attractor_list& attractors, const dynamics& network,
                                    const std::vector<int>& targets);

// Appends to `out` every `k`-element subset of the first `n` items, in lexicographic order of
// positions (for k = 0 the one empty subset); `flags` holds n entries, all false at the first
// call, which passes position 0 and count 0. Asked for more items than it has (k > n) it ends
// the run with "Error in generating subsets of size k from a set of size n." and status 1.
void generate_subsets(const std::vector<basictype*>& items, int n, std::vector<node_set>* out, bool* flags,
                      int k, int position, int count);

// The candidates whose nodes' SCC indices (by `scc_of`, a missing name counting as SCC 0) form
// exactly the set `wanted`.
std::vector<node_set> select_subsets(const std::set<int>& wanted, const std::vector<node_set>& candidates,
                                     const std::map<std::string, int>& scc_of);

// Disjoint cubes whose union is `set`, each a largest cube of what is left.
std::vector<BDD> compute_cubes(BDD set, Cudd* manager);
// The same, printing "Number of cubes: " with their count and, per cube, "cube " with its
// number counted from 1 on a line, then the cube.
std::vector<BDD> split_cubes(BDD set, Cudd* manager);

// Whether `control` (a set of states) is a temporary control towards `basin`, the target's
// strong basin: it lies inside the basin, or inside the strong basin of its part of the basin
// while the values it fixes are held (by blocks, within `initial`). With `report`, prints its
// findings at verbosity 1 and above or under the debug switch, and the sets involved at
// verbosity 5 or under the debug switch.
bool is_temporary_control(const dynamics& network, const BDD& basin, const BDD& control, const BDD& initial,
                          bool report = false);
// The same with the variables, the relation and the manager given one by one.
bool temporary_control_verification(BDD basin, BDD control, BDD initial, std::vector<BDD>* v,
                                    std::vector<BDD>* pv, Cudd* manager, const transitions& moves,
                                    bool report = false);

// The network's nodes whose state bit `set` depends on, in bit order.
node_set support_nodes(const BDD& set);

// What the search for one target keeps across its cubes.
struct target_search {
  BDD basin;    // the target's strong basin
  BDD initial;  // the initial states: the basins are taken within them
  BDD domain;   // what a control is conjoined with before it is verified
  dynamics network;
  bool report;                             // report verifications and, under the debug switch, subsets
  node_set left_out;                       // nodes never named among a control's drivers
  int best;                                // the fewest drivers of a control found so far
  std::vector<BDD> tried;                  // every control verified or accepted so far
  std::vector<control_alternative> found;  // the controls with their drivers, in order found
};

// The controls one cube offers: `fixed` with `chosen` narrowed to the values of a subset of the
// candidates (the candidates' bits in `chosen`, in order).
struct cube_choice {
  BDD fixed;
  BDD chosen;
  std::vector<basictype*> candidates;
  int first_size;     // the smallest subset size tried
  int last_size;      // the largest (never above the candidate count)
  bool full_is_cube;  // the full candidate set gives `fixed` AND `chosen`, taken without a check
};

// Tries the subsets of each size from the first on, every subset of a size whatever the others
// give, and stops after the first size that yields a control. A control already tried is
// skipped; each valid one is added to `search->found` with its drivers (its support nodes
// except `left_out`), lowering `search->best`. Returns the controls found for the cube.
std::vector<BDD> search_cube(target_search* search, const cube_choice& cube);

// Prints an empty line, 60 '*', "TARGET ATTRACTOR #" and the position of the request's target plus
// one, 60 '*'; runs `search`; prints an empty line and one "Control set " line per control with
// its number, ": " and each driver as name=value (over the state variables `v`) followed by a
// blank; for every pair also an empty line and "Execution time = " with the seconds taken.
// Returns the controls.
std::vector<control_alternative> report_target(
    const control_request& request, const std::vector<BDD>& v,
    const std::function<std::vector<control_alternative>()>& search);

// Runs `one_target` with the request at each of its targets (target_positions) in turn, then
// prints an empty line, "Time for temporary target control = " with the seconds since `start` and
// " seconds", and an empty line.
void for_each_target(const control_request& request, const attractor_list& attractors,
                     const clock_reading& start,
                     const std::function<void(const control_request& at, const BDD& target)>& one_target);
