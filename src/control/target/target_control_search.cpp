// The search of the temporary target controls for one target attractor.
#include "control/target/target_control_search.h"

#include <algorithm>
#include <iostream>
#include <memory>
#include <optional>

#include "control/common/attractor_indices.h"
#include "control/common/control_report.h"
#include "control/basins/held_basin.h"
#include "utilities/common/bdd_utilities.h"
#include "utilities/common/options.h"
#include "utilities/common/stop.h"
#include "utilities/decomposition/decomposition.h"
#include "utilities/model/basic_agent.h"
#include "utilities/model/domains.h"
#include "utilities/model/globals.h"
#include "utilities/report/set_cover.h"

namespace {

// Every state bit is the one bit of a Boolean node of agent 1, its current value variable 2k.
bool one_bit_network(const std::vector<BDD>* v) {
  // Each guard returns false before a dereference that would fail: no agent list, no agent 1, or
  // no variable vector.
  if (!agents || agents->size() < 2 || !(*agents)[1]->get_vec_vars()) return false;
  const std::vector<basictype*>& nodes = *(*agents)[1]->get_vec_vars();
  if (nodes.empty() || static_cast<int>(nodes.size()) != states_count ||
      static_cast<int>(v->size()) != states_count)
    return false;
  // Each node must be Boolean (type 1) with a single bit k whose current-value variable has index
  // 2k. For example, bit 3 must read variable 6.
  for (basictype* node : nodes) {
    const int bit = node->get_index_begin();
    if (node->get_type() != 1 || node->get_index_end() != bit ||
        (*v)[bit].NodeReadIndex() != 2u * static_cast<unsigned>(bit))
      return false;
  }
  return true;
}

// BDD equality compares functions, so the same state set reached from different subsets is
// recognised.
bool tried_before(const std::vector<BDD>& tried, const BDD& control) {
  return std::find(tried.begin(), tried.end(), control) != tried.end();
}

void print_set(const char* title, const BDD& set) {
  std::cout << title << std::endl;
  print_cover(set);
}

void print_subset(const node_set& subset) {
  std::cout << std::endl << std::string(52, '-') << std::endl << "start varifying subset: ";
  for (basictype* node : subset) std::cout << node->get_name() << " ";
  std::cout << std::endl;
}

// The control of one subset and whether it holds; empty when it was tried before.
std::optional<bool> try_subset(target_search* search, const cube_choice& cube, const node_set& subset,
                               BDD* control) {
  const bool debug = search->report && control_debug;
  if (debug) print_subset(subset);
  // When every candidate is chosen, the control is the whole cube's own values. The caller has
  // checked that cube already, so it is accepted without verification and recorded.
  if (cube.full_is_cube && subset.size() == cube.candidates.size()) {
    *control = cube.fixed & cube.chosen;
    if (debug) std::cout << "It is a temporary control" << std::endl;
    search->tried.push_back(*control);
    return true;
  }
  const dynamics& network = search->network;
  *control =
      space_of(subset, network.state_vars(), network.next_state_vars()).states_on(cube.chosen) & cube.fixed;
  if (tried_before(search->tried, *control)) {
    if (debug) std::cout << "This control set has been checked." << std::endl;
    // search_cube reads an empty result as failure through value_or(false).
    return std::nullopt;
  }
  const bool valid = is_temporary_control(network, search->basin, *control & search->domain, search->initial,
                                          search->report);
  // Recorded whether valid or not, so an invalid control is not verified again in a later cube.
  search->tried.push_back(*control);
  return valid;
}

}  // namespace

void print_temp_target_control_banner() {
  const std::string side(19, '=');
  std::cout << std::endl << side << " TEMPORARY TARGET COTNROL (DECOMP) " << side << std::endl;
}

void require_target_control_setting(const attractor_list& attractors, const dynamics& network,
                                    const std::vector<int>& targets) {
  // stop_with_message ends the run. The checks run in this order before the attractor indices are
  // checked.
  if (!network.blocks || !network.blocks->sccs().with_ancestors())
    stop_with_message(
        "Error: temporary target control needs the block tables of -compositional 2 without -merge.");
  if (!one_bit_network(&network.state_vars()))
    stop_with_message("Error: temporary target control needs a Boolean network of one state bit per node.");
  require_attractor_indices(attractors);
  for (const int target : targets)
    if (target < 0 || target >= static_cast<int>(attractors.size())) reject_attractor_indices();
}

void generate_subsets(const std::vector<basictype*>& items, int n, std::vector<node_set>* out, bool* flags,
                      int k, int position, int count) {
  // Checked on every recursive call, although only the first call can fail it.
  if (k > n)
    stop_with_message("Error in generating subsets of size " + std::to_string(k) + " from a set of size " +
                      std::to_string(n) + ".");
  if (count > k) return;
  if (count == k) {
    node_set subset;
    for (int i = 0; i < n; ++i)
      if (flags[i]) subset.insert(items[i]);
    out->push_back(subset);
    return;
  }
  if (position == n) return;
  // Including the item at `position` before excluding it gives lexicographic order. For example,
  // n=3 and k=2 give {0,1}, {0,2}, {1,2}.
  flags[position] = true;
  generate_subsets(items, n, out, flags, k, position + 1, count + 1);
  flags[position] = false;
  generate_subsets(items, n, out, flags, k, position + 1, count);
}

std::vector<node_set> select_subsets(const std::set<int>& wanted, const std::vector<node_set>& candidates,
                                     const std::map<std::string, int>& scc_of) {
  std::vector<node_set> selected;
  for (const node_set& candidate : candidates) {
    std::set<int> sccs;
    for (basictype* node : candidate) {
      auto entry = scc_of.find(node->get_name());
      sccs.insert(entry == scc_of.end() ? 0 : entry->second);
    }
    if (sccs == wanted) selected.push_back(candidate);
  }
  return selected;
}

std::vector<BDD> compute_cubes(BDD set, Cudd* manager) {
  std::vector<BDD> cubes;
  // Each round removes one largest cube, so the set shrinks and the loop ends. An empty set gives
  // no cubes.
  while (set != manager->bddZero()) {
    cubes.push_back(set.LargestCube());
    set &= !cubes.back();
  }
  return cubes;
}

std::vector<BDD> split_cubes(BDD set, Cudd* manager) {
  const std::vector<BDD> cubes = compute_cubes(set, manager);
  std::cout << "Number of cubes: " << cubes.size() << std::endl;
  for (size_t i = 0; i < cubes.size(); ++i) {
    std::cout << "cube " << i + 1 << std::endl;
    print_cover(cubes[i]);
  }
  return cubes;
}

bool is_temporary_control(const dynamics& network, const BDD& basin, const BDD& control, const BDD& initial,
                          bool report) {
  const int verbosity = network.settings.verbosity;
  const bool findings = report && (verbosity >= 1 || control_debug);
  const bool sets = report && (verbosity >= 5 || control_debug);
  if (report && verbosity >= 5) {
    print_set("the strong basin of the target is:", basin);
    print_set("pertBDD - strong basin", control - basin);
  }
  // An empty control is never valid. A control entirely inside the basin is valid at once.
  bool valid = !control.IsZero() && (control - basin).IsZero();
  if (valid && findings) std::cout << "The control is an instantaneous control." << std::endl;
  if (!valid) {
    const BDD landing = basin & control;
    if (sets) {
      std::cout << "strong basin remain " << landing.CountMinterm(states_count) << std::endl;
      print_cover(landing);
    }
    // With no state of the control in the basin, there is nothing to hold towards, and the control
    // stays invalid.
    if (!landing.IsZero()) {
      const BDD held = held_strong_basin_by_blocks(network, landing, initial, control);
      if (sets) {
        std::cout << "new basin " << held.CountMinterm(states_count) << std::endl;
        print_cover(held);
        print_set("pertBDD - new strong basin", control - held);
      }
      // Valid only if the whole control lies in the basin grown while its values are held.
      valid = !control.IsZero() && (control - held).IsZero();
    }
  }
  if (findings)
    std::cout << "The control is a temporary control: " << (valid ? "true" : "false") << std::endl;
  return valid;
}

bool temporary_control_verification(BDD basin, BDD control, BDD initial, std::vector<BDD>* v,
                                    std::vector<BDD>* pv, Cudd* manager, const transitions& moves,
                                    bool report) {
  return is_temporary_control(entry_dynamics(manager, *v, *pv, moves), basin, control, initial, report);
}

node_set support_nodes(const BDD& set) {
  std::set<int> bits;
  // A bit counts when either of its variables is in the support. Nodes come in the order of
  // network_nodes.
  for (unsigned index : set.SupportIndices()) bits.insert(static_cast<int>(index >> 1));
  node_set nodes;
  for (basictype* node : network_nodes())
    if (bits.count(node->get_index_begin())) nodes.insert(node);
  return nodes;
}

std::vector<BDD> search_cube(target_search* search, const cube_choice& cube) {
  std::vector<BDD> controls;
  const int count = static_cast<int>(cube.candidates.size());
  // `last_size` may be negative or below `first_size`, and then the loop does not run and the cube
  // yields nothing.
  const int last = std::min(cube.last_size, count);
  for (int k = cube.first_size; controls.empty() && k <= last; ++k) {
    std::vector<node_set> subsets;
    // A fresh zeroed flag array is made for each size, as generate_subsets requires all entries
    // false at its first call.
    std::unique_ptr<bool[]> flags(new bool[count]());
    generate_subsets(cube.candidates, count, &subsets, flags.get(), k, 0, 0);
    for (const node_set& subset : subsets) {
      BDD control;
      if (!try_subset(search, cube, subset, &control).value_or(false)) continue;
      node_set drivers = support_nodes(control);
      for (basictype* node : search->left_out) drivers.erase(node);
      // Lowers the bound that the caller uses to limit later cubes. search_cube itself does not
      // read `best`.
      search->best = std::min(search->best, static_cast<int>(drivers.size()));
      search->found.emplace_back(control, drivers);
      controls.push_back(control);
    }
    if (controls.empty() && search->report && control_debug)
      std::cout << std::endl << " Increase the size of control sets by 1...." << std::endl;
  }
  return controls;
}

std::vector<control_alternative> report_target(
    const control_request& request, const std::vector<BDD>& v,
    const std::function<std::vector<control_alternative>()>& search) {
  const std::string rule(60, '*');
  std::cout << std::endl
            << rule << std::endl
            << "TARGET ATTRACTOR #" << request.pair().target + 1 << std::endl
            << rule << std::endl;
  // The clock covers only the search, not the header printing.
  const clock_reading start = read_clock();
  const std::vector<control_alternative> found = search();
  std::cout << std::endl;
  for (size_t i = 0; i < found.size(); ++i) {
    std::cout << "Control set " << i + 1 << ": ";
    for (basictype* node : found[i].second) std::cout << setting_text(node, found[i].first, v) << " ";
    std::cout << std::endl;
  }
  if (request.all_pairs())
    std::cout << std::endl << "Execution time = " << seconds_since(start) << " seconds" << std::endl;
  return found;
}

void for_each_target(const control_request& request, const attractor_list& attractors,
                     const clock_reading& start,
                     const std::function<void(const control_request& at, const BDD& target)>& one_target) {
  for (const int position : request.target_positions(attractors.size()))
    one_target(request.for_pair({request.pair().source, position}), attractors[position]);
  std::cout << std::endl
            << "Time for temporary target control = " << seconds_since(start) << " seconds" << std::endl
            << std::endl;
}
