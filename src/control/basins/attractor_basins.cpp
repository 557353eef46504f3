// Strong basins of the attractors, over the whole network or by blocks.
#include "control/basins/attractor_basins.h"

#include <iostream>
#include <optional>

#include "control/basins/block_wise_basin.h"
#include "utilities/common/clock.h"
#include "utilities/common/options.h"
#include "utilities/detection/reachability.h"
#include "utilities/detection/strong_basin.h"
#include "utilities/detection/trap_set_reduction.h"
#include "utilities/encoding/network_functions.h"
#include "utilities/model/globals.h"
#include "utilities/report/set_cover.h"

namespace {

// The basin of each attractor, in attractor order.
template <class basin_of>
std::vector<BDD> per_attractor(const attractor_list& attractors, basin_of basin) {
  std::vector<BDD> basins;
  for (const BDD& attractor : attractors) basins.push_back(basin(attractor));
  return basins;
}

double state_count(const BDD& set) { return set.CountMinterm(states_count); }

// Per set, counting from 1: the label, the number, " : ", its state count, then its cubes.
void print_basins(const char* label, const std::vector<BDD>& basins) {
  for (size_t k = 0; k < basins.size(); ++k) {
    std::cout << label << k + 1 << " : " << state_count(basins[k]) << "\n";
    print_cover(basins[k]);
  }
}

BDD basin_by_blocks(const dynamics& network, std::vector<BDD>* protocols, const BDD& target,
                    const BDD& initial_states) {
  return block_wise_basin(network, target, plain_basin_blocks(), 2, initial_states,
                          network_protocol(protocols, network.manager));
}

// The space the basins of the attractors are taken in, and the trap set that the reduction of
// detection leaves of it: no move leaves it, and it holds every attractor state of the space.
struct reduced_space {
  BDD space, trap;
};

// The reduced space, when the network's moves are known as functions or as lines over every
// state bit (as detection reduces its sets); none otherwise.
std::optional<reduced_space> reduce_space(const dynamics& network, const BDD& restriction) {
  std::shared_ptr<const network_functions> functions = network.moves.functions;
  if (functions == nullptr) {
    const union_form* lines = network.moves.lines.get();
    if (lines == nullptr || lines->from.size() != network.state_vars->size()) return std::nullopt;
    functions = std::make_shared<const network_functions>(functions_of_form(
        network.manager, *lines, network.manager->bddOne(), *network.state_vars, *network.next_state_vars));
  }
  const BDD space = basin_space(with_state_moves(network), restriction);
  const trap_set trap = reduce_to_trap_set(space, network.with(functions));
  return reduced_space{space, trap.states};
}

// The strong basin of an attractor from `inside`, its strong basin within the trap set. A state
// of the space lies outside the basin exactly when it reaches a state that cannot reach the
// attractor. Such a state reaches a bottom component other than the attractor, which lies in
// the trap set (every attractor state of the space does) and outside `inside`; and a state of
// the trap set outside `inside` is such a state or reaches one, since no move leaves the trap
// set. So the basin is the space less the states that reach the trap set's states outside
// `inside`: exact for the states outside the trap set too, with one backward search from a
// set that is empty when the space holds one attractor.
BDD basin_from_trap(const dynamics& network, const reduced_space& reduced, const BDD& attractor,
                    const BDD& restriction, const BDD& inside) {
  const BDD outside = reduced.trap & !inside;
  BDD basin = reduced.space;
  if (!outside.IsZero()) basin &= !(outside | reaching(with_state_moves(network), outside, reduced.space));
  return reduced.space == restriction ? basin : (basin & restriction) | attractor;
}

// The strong basin of each attractor within the restriction, each found within the trap set
// by `within` (a basin operation given the attractor and a closed space) when the space could
// be reduced, else within the restriction.
template <class basin_within>
std::vector<BDD> basins_through_trap(const dynamics& network, const BDD& restriction,
                                     const attractor_list& attractors, basin_within within) {
  const std::optional<reduced_space> reduced = reduce_space(network, restriction);
  return per_attractor(attractors, [&](const BDD& attractor) {
    if (!reduced || !attractor.Leq(reduced->trap)) return within(attractor, restriction);
    return basin_from_trap(network, *reduced, attractor, restriction, within(attractor, reduced->trap));
  });
}

}  // namespace

std::vector<BDD> strong_basins(const dynamics& network, const BDD& initial_states,
                               const attractor_list& attractors) {
  const std::vector<BDD> basins = basins_through_trap(
      network, initial_states, attractors,
      [&](const BDD& attractor, const BDD& space) { return strong_basin(network, attractor, space); });
  print_basins("The strong basin of attractor ", basins);
  return basins;
}

std::vector<BDD> strong_basins_by_blocks(const dynamics& network, std::vector<BDD>* protocols,
                                         const BDD& initial_states, const attractor_list& attractors) {
  const bool verbose = options["verbosity"] >= 1;
  if (verbose) std::cout << "========= Start basin computation =========\n\n";
  const clock_reading start = read_clock();
  const std::vector<BDD> basins =
      basins_through_trap(network, initial_states, attractors, [&](const BDD& attractor, const BDD& space) {
        return basin_by_blocks(network, protocols, attractor, space);
      });
  std::cout << "\n\ntime for basin computation = " << seconds_since(start) << "\n\n";
  print_basins("The basin of attractor ", basins);
  if (verbose) std::cout << "\n========= End computation =========\n\n\n";
  std::cout << "\n" << std::flush;
  return basins;
}

std::vector<BDD> strong_basins_by_merged_blocks(const dynamics& network, std::vector<BDD>* protocols,
                                                const BDD& initial_states, const attractor_list& attractors,
                                                std::vector<std::vector<int>>* groups) {
  std::cout << "======================== Start basin computation (asy-bts-merge) "
               "===============================\n\n";
  const std::optional<basin_block_tables> blocks = merged_basin_blocks(groups);
  if (!blocks) return {};
  const clock_reading start = read_clock();
  const std::vector<BDD> basins = per_attractor(attractors, [&](const BDD& attractor) {
    return block_wise_basin(network, attractor, *blocks, 2, initial_states,
                            network_protocol(protocols, network.manager));
  });
  print_basins("The basin of attractor ", basins);
  std::cout << "time cost=" << seconds_since(start) << "\n\n"
            << "======================== End basin computation ===============================\n\n\n"
            << std::flush;
  return basins;
}

BDD target_basin_by_blocks(const dynamics& network, std::vector<BDD>* protocols, const BDD& initial_states,
                           const BDD& target) {
  const bool verbose = options["verbosity"] >= 1;
  if (verbose) std::cout << "------ Start to compute the basin of the target  (asy-bts) ------\n\n";
  const clock_reading start = read_clock();
  const BDD basin = basin_by_blocks(network, protocols, target, initial_states);
  const double seconds = seconds_since(start);
  if (verbose) {
    std::cout << "time cost  = " << seconds << "\n"
              << "The basin of the target -- size: " << state_count(basin) << "\n";
    print_cover(basin);
    std::cout << "\n------ End basin computation ------\n\n\n" << std::flush;
  }
  return basin;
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

std::vector<BDD> compute_basins_global(BDD initial_states, std::vector<BDD>* v, std::vector<BDD>* pv,
                                       Cudd* manager, attractor_list attractors, const transitions& moves) {
  return strong_basins(dynamics{manager, v, pv, nullptr, moves}, initial_states, attractors);
}

std::vector<BDD> compute_basins_bts(BDD initial_states, std::vector<BDD>* v, std::vector<BDD>* pv,
                                    std::vector<BDD>* protocols, Cudd* manager, attractor_list attractors,
                                    const transitions& moves) {
  return strong_basins_by_blocks(dynamics{manager, v, pv, nullptr, moves}, protocols, initial_states,
                                 attractors);
}

std::vector<BDD> compute_basins_bts_merge(BDD initial_states, std::vector<BDD>* v, std::vector<BDD>* pv,
                                          std::vector<BDD>* protocols, Cudd* manager,
                                          attractor_list attractors, const transitions& transition_parts,
                                          std::vector<std::vector<int>>* groups) {
  return strong_basins_by_merged_blocks(dynamics{manager, v, pv, nullptr, transition_parts}, protocols,
                                        initial_states, attractors, groups);
}

BDD compute_target_basin_decomp(BDD initial_states, std::vector<BDD>* v, std::vector<BDD>* pv,
                                std::vector<BDD>* protocols, Cudd* manager, BDD target,
                                const transitions& transition_parts) {
  return target_basin_by_blocks(dynamics{manager, v, pv, nullptr, transition_parts}, protocols,
                                initial_states, target);
}

std::vector<BDD> compute_weak_basins_global(BDD initial_states, std::vector<BDD>* v, std::vector<BDD>* pv,
                                            Cudd* manager, attractor_list attractors,
                                            const transitions& transition_parts) {
  return weak_basins(dynamics{manager, v, pv, nullptr, transition_parts}, initial_states, attractors);
}
