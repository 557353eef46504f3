// Strong basins of the attractors, over the whole network or by blocks.
#include "control/basins/attractor_basins.h"

#include <algorithm>
#include <iostream>
#include <optional>

#include "control/basins/attractor_reach.h"
#include "control/basins/block_wise_basin.h"
#include "control/basins/held_basin.h"
#include "utilities/common/clock.h"
#include "utilities/common/worker_processes.h"
#include "utilities/detection/search/move_search.h"
#include "utilities/detection/search/strong_basin.h"
#include "utilities/encoding/network_functions.h"
#include "utilities/model/globals.h"
#include "utilities/report/set_cover.h"

namespace {

// `find(k)` for k = 0 .. count - 1, in that order, each as one part of a work (worker
// processes).
template <class set_of>
std::vector<BDD> sets_as_parts(size_t count, set_of find) {
  std::vector<BDD> sets(count);
  work_parts<BDD> parts;
  parts.run = find;
  parts.encode = [](const BDD& set) { return SaveDiagrams({set}); };
  parts.decode = [](const std::string& bytes) { return LoadDiagrams(bytes).front(); };
  run_parts<BDD>(count, parts, [&](size_t k, const BDD& set) { sets[k] = set; });
  return sets;
}
// The basin of each attractor, in attractor order.
template <class basin_of>
std::vector<BDD> per_attractor(const attractor_list& attractors, basin_of basin) {
  return sets_as_parts(attractors.size(), [&](size_t k) { return basin(attractors[k]); });
}

double state_count(const BDD& set) { return set.CountMinterm(states_count); }

// Per set, counting from 1: the label, the number, " : ", its state count, then its cubes.
void print_basins(const char* label, const std::vector<BDD>& basins) {
  for (size_t k = 0; k < basins.size(); ++k) {
    std::cout << label << k + 1 << " : " << state_count(basins[k]) << "\n";
    print_cover(basins[k]);
  }
}

// The strong basin of every attractor of the reach: block by block when the blocks have relations
// of their own (each traced at verbosity 2 and above), else read off the reach.
std::vector<BDD> basins_by_blocks(attractor_reach& reach) {
  const dynamics& network = reach.network();
  if (!plain_block_relations_built(network)) return reach.strong_basins();
  return sets_as_parts(reach.attractors().size(), [&](size_t k) {
    return strong_basin_by_blocks(network, reach.attractors()[k], reach.restriction());
  });
}

}  // namespace

std::vector<BDD> strong_basins_global(attractor_reach& reach) {
  const std::vector<BDD> basins = reach.strong_basins();
  print_basins("The strong basin of attractor ", basins);
  return basins;
}

std::vector<BDD> strong_basins_global(const dynamics& network, const BDD& initial_states,
                                      const attractor_list& attractors,
                                      const std::optional<reduced_closure>& reduced) {
  attractor_reach reach(network, initial_states, attractors, reduced);
  return strong_basins_global(reach);
}

std::vector<BDD> strong_basins_by_blocks(attractor_reach& reach) {
  const bool verbose = reach.network().settings.verbosity >= 1;
  if (verbose) std::cout << "========= Start basin computation =========\n\n";
  const clock_reading start = read_clock();
  const std::vector<BDD> basins = basins_by_blocks(reach);
  std::cout << "\n\ntime for basin computation = " << seconds_since(start) << "\n\n";
  print_basins("The basin of attractor ", basins);
  if (verbose) std::cout << "\n========= End computation =========\n\n\n";
  std::cout << "\n" << std::flush;
  return basins;
}

std::vector<BDD> strong_basins_by_blocks(const dynamics& network, const BDD& initial_states,
                                         const attractor_list& attractors) {
  attractor_reach reach(network, initial_states, attractors);
  return strong_basins_by_blocks(reach);
}

std::vector<BDD> strong_basins_by_merged_blocks(const dynamics& network, const BDD& initial_states,
                                                const attractor_list& attractors,
                                                std::vector<std::vector<int>>* groups) {
  std::cout << "======================== Start basin computation (asy-bts-merge) "
               "===============================\n\n";
  const std::optional<decomposition> blocks = merged_basin_blocks(groups, network);
  if (!blocks) return {};
  const clock_reading start = read_clock();
  const std::vector<BDD> basins = per_attractor(attractors, [&](const BDD& attractor) {
    return block_wise_basin(network, attractor, *blocks, 2, initial_states);
  });
  print_basins("The basin of attractor ", basins);
  std::cout << "time cost=" << seconds_since(start) << "\n\n"
            << "======================== End basin computation ===============================\n\n\n"
            << std::flush;
  return basins;
}

namespace {

// The basin of a target that `find` gives, reported at `verbosity` 1 and above.
template <class basin_finder>
BDD reported_target_basin(int verbosity, basin_finder find) {
  const bool verbose = verbosity >= 1;
  if (verbose) std::cout << "------ Start to compute the basin of the target  (asy-bts) ------\n\n";
  const clock_reading start = read_clock();
  const BDD basin = find();
  const double seconds = seconds_since(start);
  if (verbose) {
    std::cout << "time cost  = " << seconds << "\n"
              << "The basin of the target -- size: " << state_count(basin) << "\n";
    print_cover(basin);
    std::cout << "\n------ End basin computation ------\n\n\n" << std::flush;
  }
  return basin;
}

}  // namespace

BDD target_basin_by_blocks(const dynamics& network, const BDD& initial_states, const BDD& target) {
  return reported_target_basin(network.settings.verbosity,
                               [&] { return strong_basin_by_blocks(network, target, initial_states); });
}

BDD target_basin_by_blocks(attractor_reach& reach, size_t k) {
  return reported_target_basin(reach.network().settings.verbosity,
                               [&] { return attractor_strong_basin(reach, k, true); });
}

std::vector<BDD> weak_basins(const dynamics& network, const BDD& initial_states,
                             const attractor_list& attractors) {
  // As for the strong basins, runs may leave the initial states: the search goes through the
  // states they reach, and keeps the initial states it finds.
  const dynamics moves = with_state_moves(network);
  const BDD space = basin_space(moves, initial_states);
  const std::vector<BDD> basins = per_attractor(attractors, [&](const BDD& attractor) {
    return (predecessors(moves, attractor, space) & initial_states) | attractor;
  });
  print_basins("The weak basin of attractor ", basins);
  return basins;
}
