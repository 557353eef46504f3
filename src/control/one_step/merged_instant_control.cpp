// One-step instantaneous control over the merged blocks of a merge file.
#include "control/one_step/merged_instant_control.h"

#include <functional>
#include <iostream>
#include <optional>
#include <string>

#include "control/common/all_pairs_report.h"
#include "control/common/control_report.h"
#include "control/basins/block_wise_basin.h"
#include "control/common/driver_nodes.h"
#include "utilities/common/bdd_utilities.h"
#include "utilities/common/clock.h"
#include "utilities/model/domains.h"

namespace {

// Where the basin of a pair starts, from the source state and the target attractor.
using seed_of_pair = std::function<basin_seed(const BDD& source, const BDD& target)>;

struct merged_run {
  BDD initial_states;
  dynamics network;
  const decomposition& blocks;
};

// The pair's drivers, or, when no basin state is in reach (`reached` false), the sentence that
// says the pair has no control.
void print_pair_report(int source, int target, const node_set& drivers, bool reached,
                       const clock_reading& start) {
  std::cout << "\nsource: " << source + 1 << "  target: " << target + 1 << "\n";
  if (reached) {
    std::cout << "The number of driver nodes is: " << drivers.size() << "\n"
              << "All the driver nodes are: \n";
    for (basictype* node : drivers) std::cout << node->get_name() << " ";
  } else {
    std::cout << no_control_sentence;
  }
  std::cout << "\nexecution time of control  = " << seconds_since(start) << " seconds\n"
            << std::string(43, '-') << std::endl;
}

// Every ordered pair of distinct attractors: one state of the source, the target's basin over
// the merged blocks (block traces at verbosity 1 and above) from the pair's seed, the drivers
// into it, reported at verbosity 0 only. Then the total time.
void control_every_pair(const merged_run& run, const attractor_list& attractors, const seed_of_pair& seed) {
  const clock_reading start = read_clock();
  const int n = static_cast<int>(attractors.size());
  for (int i = 0; i < n; ++i)
    for (int j = 0; j < n; ++j) {
      if (i == j) continue;
      const clock_reading pair_start = read_clock();
      const BDD source = source_state(attractors[i], run.network.state_vars());
      const BDD basin = block_wise_basin(run.network, attractors[j], run.blocks, 1, run.initial_states,
                                         seed(source, attractors[j]));
      BDD reached = run.network.manager()->bddOne();
      const node_set drivers =
          compute_driver_nodes(run.network.manager(), basin, source, &reached, &run.network.state_vars(),
                               run.network.settings.verbosity);
      if (run.network.settings.verbosity == 0)
        print_pair_report(i, j, drivers, !reached.IsZero(), pair_start);
    }
  std::cout << "\n\ntime for control=" << seconds_since(start) << " seconds" << std::endl;
}

// Whether every SCC the groups name is one of the network's.
bool groups_name_known_sccs(const std::vector<std::vector<int>>& groups, const dynamics& network) {
  const size_t sccs = network.blocks ? network.blocks->sccs().size() : 0;
  for (const std::vector<int>& group : groups)
    for (int scc : group)
      if (scc < 0 || static_cast<size_t>(scc) >= sccs) return false;
  return true;
}

}  // namespace

void instant_control_merged(const BDD& initial_states, const dynamics& network,
                            const attractor_list& attractors, std::vector<std::vector<int>>* groups) {
  if (network.settings.verbosity >= 1)
    std::cout << "\n====== ONE-STEP INSTANTANEOUS SOURCE-TARGET CONTROL(MERGE-DECOMP) ======\n" << std::endl;
  const std::optional<decomposition> blocks = merged_basin_blocks(groups, network);
  if (!blocks) return;
  const merged_run run{initial_states, network, *blocks};
  control_every_pair(run, attractors, [](const BDD&, const BDD&) { return basin_seed{}; });
  print_end_control_banner(network.settings.verbosity);
}

void seeded_instant_control_merged(const BDD& initial_states, const dynamics& network,
                                   const attractor_list& attractors, std::vector<std::vector<int>>* groups) {
  Cudd* manager = network.manager();
  const std::optional<decomposition> blocks = merged_basin_blocks(groups, network);
  if (!blocks || !groups_name_known_sccs(*groups, network)) {
    if (blocks) std::cout << "Error: the merge groups name a component that does not exist." << std::endl;
    return;
  }
  // Per group, the frame of its own nodes.
  std::vector<state_space> own;
  for (int g : blocks->order())
    own.push_back(space_of(blocks->at(g).own, network.state_vars(), network.next_state_vars()));
  if (network.settings.verbosity > 0)
    std::cout << "======================== Start control (asy-bts-merge) ===============================\n"
              << std::endl;
  const merged_run run{initial_states, network, *blocks};
  control_every_pair(run, attractors, [&](const BDD& source, const BDD& target) {
    // The target's part on every block on which it lies inside the source state's part.
    basin_seed seed{manager->bddOne(), {}};
    std::vector<int> agreeing;
    for (size_t g = 0; g < own.size(); ++g) {
      const BDD target_part = own[g].moves_on(target);
      if (!(target_part & !own[g].moves_on(source)).IsZero()) continue;
      *seed.basin &= target_part;
      agreeing.push_back(static_cast<int>(g));
    }
    for (int g : agreeing) seed.stored[g] = *seed.basin;
    return seed;
  });
  std::cout << std::endl;
  print_end_control_banner(network.settings.verbosity);
}
