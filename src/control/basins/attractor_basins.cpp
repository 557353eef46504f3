// Strong basins of the attractors, over the whole network or by blocks.
#include "control/basins/attractor_basins.h"

#include <algorithm>
#include <iostream>
#include <optional>

#include "control/basins/block_wise_basin.h"
#include "control/basins/held_basin.h"
#include "control/basins/reach_widening.h"
#include "utilities/common/clock.h"
#include "utilities/common/options.h"
#include "utilities/common/worker_processes.h"
#include "utilities/detection/search/reachability.h"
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
// The work of a search of the states that reach an attractor over the whole closure before the
// searches through nested trap spaces take over (nodes made and node tuples tested).
constexpr long whole_work = 1L << 22;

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

// A basin within the reduced closure narrowed to the restriction, its attractor kept.
BDD narrowed(const reduced_closure& reduced, const BDD& restriction, const BDD& attractor, const BDD& basin) {
  return reduced.closure == restriction ? basin : (basin & restriction) | attractor;
}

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

// The moves of the backward search from the trap set: the network's functions when each is a
// flip or none reads a variable besides the state bits, so that they are the moves as pairs of
// states (less the self-loops, which no search sees); else the network's moves as pairs of states.
dynamics search_moves(const dynamics& network, const reduced_closure& reduced) {
  const network_functions& functions = *reduced.by_functions.moves.functions();
  const bool flips_only = std::all_of(functions.moves.begin(), functions.moves.end(),
                                      [](const network_move& move) { return move.changes_one_bit(); });
  return flips_only || functions.parameters.IsOne() ? reduced.by_functions : with_state_moves(network);
}

// The strong basin of an attractor from `inside`, its strong basin within the trap set. A state
// of the space lies outside the basin exactly when it reaches a state that cannot reach the
// attractor. Such a state reaches a bottom component other than the attractor, which lies in
// the trap set (every attractor state of the space does) and outside `inside`; and a state of
// the trap set outside `inside` is such a state or reaches one, since no move leaves the trap
// set. So the basin is the space less the states that reach the trap set's states outside
// `inside`: exact for the states outside the trap set too, with one backward search from a
// set that is empty when the space holds one attractor.
BDD basin_from_trap(const dynamics& network, const reduced_closure& reduced, const BDD& attractor,
                    const BDD& restriction, const BDD& inside) {
  const BDD outside = reduced.trap.states & !inside;
  BDD basin = reduced.closure;
  if (!outside.IsZero())
    basin &= !(outside | reaching(search_moves(network, reduced), outside, reduced.closure));
  return narrowed(reduced, restriction, attractor, basin);
}

// The states of the closure that reach each attractor, when the attractors are the bottom
// components of the closure: found first within the trap set, where they must cover it (every
// state reaches some attractor) and no attractor may meet another's (none reaches another),
// then each widened by one backward search over the closure. None when the checks fail.
std::optional<std::vector<BDD>> reaching_each(const dynamics& moves, const reduced_closure& reduced,
                                              const attractor_list& attractors) {
  const BDD& trap = reduced.trap.states;
  std::vector<BDD> in_trap;
  for (const BDD& attractor : attractors) {
    if (!attractor.Leq(trap)) return std::nullopt;
    in_trap.push_back(reaching(moves, attractor, trap) | attractor);
  }
  const std::vector<BDD> others = unions_of_others(moves.manager(), in_trap);
  BDD covered = moves.manager()->bddZero();
  for (size_t k = 0; k < attractors.size(); ++k) {
    if (!(attractors[k] & others[k]).IsZero()) return std::nullopt;
    covered |= in_trap[k];
  }
  if (covered != trap) return std::nullopt;
  // With one attractor every state of the closure reaches it: no search is needed.
  if (attractors.size() == 1) return std::vector<BDD>{reduced.closure};
  // Each search over the closure keeps the order it starts with. With automatic reordering on,
  // the order is fitted to the sets found so far, which the next search resembles (bbm-146:
  // the searches take a quarter), once the searches since the last fitting made four times the
  // nodes that fitting made: work counted in nodes made, the same in every run. The searches
  // run in the run's own process: the first ones fit the order and fill the caches that make
  // the later ones cheap, which each worker would do again (zhang_tlgl's 156 searches took
  // 1.6 s in one process and 2.9 s with eight workers).
  Cudd_ReorderingType method;
  const bool reorder = moves.manager()->ReorderingStatus(&method) == 1;
  long searched = 0, fitting = 0;  // nodes made by the searches since the last fitting, by it
  // The widening from the trap set races the two ways of saturating after a head start of
  // about a second's work for the restarting one, which small networks end within.
  dynamics widening = moves;
  widening.settings.saturation.raced_after = 1L << 24;
  // Each is first searched over the whole closure, as far as a search that ends there goes; once
  // one does not end, the others go through the nested trap spaces at once (reach_widening.h),
  // which take the ones known to reach no attractor of the others.
  const network_functions& functions = *reduced.by_functions.moves.functions();
  std::vector<std::vector<BDD>> spaces;
  for (size_t k = 0; k < in_trap.size(); ++k) {
    if (reorder && searched > 4 * fitting) {
      const long made = moves.manager()->ReadNodesMade();
      moves.manager()->ReduceHeap(method);
      fitting = moves.manager()->ReadNodesMade() - made;
      searched = 0;
    }
    const long made = moves.manager()->ReadNodesMade();
    // A search stopped early leaves a set of no shape in particular, which would slow the next.
    BDD whole = in_trap[k];
    if (spaces.empty() && reaching_within_work(widening, whole, reduced.closure, whole_work)) {
      in_trap[k] = whole;
    } else {
      if (spaces.empty())
        for (const BDD& attractor : attractors)
          spaces.push_back(nested_trap_spaces(moves.manager(), functions, attractor));
      const BDD allowed = reduced.closure & !unreaching_spaces(moves.manager(), spaces, attractors, k,
                                                               functions.state_vars.size());
      in_trap[k] = widened_reach(widening, in_trap[k], spaces[k], allowed,
                                 widening_stride(spaces[k], functions.state_vars.size()));
    }
    searched += moves.manager()->ReadNodesMade() - made;
  }
  return in_trap;
}

// The strong basin of each attractor within the restriction. The trap set is `detected`, the
// one detection made of the restriction's forward closure, or else one made here when the
// network's moves allow it. When the states reaching each attractor are known then
// (`reaching_each`), a state lies in an attractor's strong basin exactly when it reaches no
// other attractor: every state it reaches then reaches some attractor, and that attractor is
// this one. Otherwise each basin is found within the trap set by `within` (a basin operation
// given the attractor and a closed space) and widened, or within the restriction when there is
// no trap set.
template <class basin_within>
std::vector<BDD> basins_through_trap(const dynamics& network, const BDD& restriction,
                                     const attractor_list& attractors,
                                     const std::optional<reduced_closure>& detected, basin_within within) {
  const std::optional<reduced_closure> reduced =
      detected ? detected : reduce_closure(network, basin_space(with_state_moves(network), restriction));
  if (!reduced)
    return per_attractor(attractors, [&](const BDD& attractor) { return within(attractor, restriction); });
  if (const std::optional<std::vector<BDD>> reach =
          reaching_each(search_moves(network, *reduced), *reduced, attractors)) {
    const std::vector<BDD> others = unions_of_others(network.manager(), *reach);
    std::vector<BDD> basins;
    for (size_t k = 0; k < attractors.size(); ++k)
      basins.push_back(narrowed(*reduced, restriction, attractors[k], reduced->closure & !others[k]));
    return basins;
  }
  return per_attractor(attractors, [&](const BDD& attractor) {
    if (!attractor.Leq(reduced->trap.states)) return within(attractor, restriction);
    return basin_from_trap(network, *reduced, attractor, restriction,
                           within(attractor, reduced->trap.states));
  });
}

}  // namespace

std::vector<BDD> strong_basins(const dynamics& network, const BDD& initial_states,
                               const attractor_list& attractors,
                               const std::optional<reduced_closure>& reduced) {
  const std::vector<BDD> basins = basins_through_trap(
      network, initial_states, attractors, reduced,
      [&](const BDD& attractor, const BDD& space) { return strong_basin(network, attractor, space); });
  print_basins("The strong basin of attractor ", basins);
  return basins;
}

std::vector<BDD> strong_basins_by_blocks(const dynamics& network, const BDD& initial_states,
                                         const attractor_list& attractors) {
  const bool verbose = options["verbosity"] >= 1;
  if (verbose) std::cout << "========= Start basin computation =========\n\n";
  const clock_reading start = read_clock();
  const std::vector<BDD> basins = basins_through_trap(
      network, initial_states, attractors, std::nullopt, [&](const BDD& attractor, const BDD& space) {
        return strong_basin_by_blocks(network, attractor, space);
      });
  std::cout << "\n\ntime for basin computation = " << seconds_since(start) << "\n\n";
  print_basins("The basin of attractor ", basins);
  if (verbose) std::cout << "\n========= End computation =========\n\n\n";
  std::cout << "\n" << std::flush;
  return basins;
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

BDD target_basin_by_blocks(const dynamics& network, const BDD& initial_states, const BDD& target) {
  const bool verbose = options["verbosity"] >= 1;
  if (verbose) std::cout << "------ Start to compute the basin of the target  (asy-bts) ------\n\n";
  const clock_reading start = read_clock();
  const BDD basin = strong_basin_by_blocks(network, target, initial_states);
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
  return strong_basins(entry_dynamics(manager, *v, *pv, moves), initial_states, attractors);
}

std::vector<BDD> compute_basins_bts(BDD initial_states, std::vector<BDD>* v, std::vector<BDD>* pv,
                                    std::vector<BDD>* protocols, Cudd* manager, attractor_list attractors,
                                    const transitions& moves) {
  return strong_basins_by_blocks(entry_dynamics(manager, *v, *pv, with_network_protocol(moves, protocols)),
                                 initial_states, attractors);
}

std::vector<BDD> compute_basins_bts_merge(BDD initial_states, std::vector<BDD>* v, std::vector<BDD>* pv,
                                          std::vector<BDD>* protocols, Cudd* manager,
                                          attractor_list attractors, const transitions& moves,
                                          std::vector<std::vector<int>>* groups) {
  return strong_basins_by_merged_blocks(
      entry_dynamics(manager, *v, *pv, with_network_protocol(moves, protocols)), initial_states, attractors,
      groups);
}

BDD compute_target_basin_decomp(BDD initial_states, std::vector<BDD>* v, std::vector<BDD>* pv,
                                std::vector<BDD>* protocols, Cudd* manager, BDD target,
                                const transitions& moves) {
  return target_basin_by_blocks(entry_dynamics(manager, *v, *pv, with_network_protocol(moves, protocols)),
                                initial_states, target);
}

std::vector<BDD> compute_weak_basins_global(BDD initial_states, std::vector<BDD>* v, std::vector<BDD>* pv,
                                            Cudd* manager, attractor_list attractors,
                                            const transitions& moves) {
  return weak_basins(entry_dynamics(manager, *v, *pv, moves), initial_states, attractors);
}
