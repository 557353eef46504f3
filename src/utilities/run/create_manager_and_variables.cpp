// Run phase: the decision-diagram manager, the variables and the parameter record.
#include "utilities/run/run_phases.h"

#include <iostream>

#include "utilities/model/basic_agent.h"
#include "utilities/common/bdd_parameters.h"
#include "utilities/model/globals.h"
#include "utilities/common/options.h"
#include "utilities/encoding/hold_variables.h"
#include "utilities/encoding/variable_space.h"
#include "utilities/encoding/variable_order.h"
#include "utilities/run/analysis_mode.h"
#include "utilities/run/control_selection.h"

namespace {

constexpr unsigned int minimum_cache_slots = 262144;

// Every agent, in order, takes its contiguous state and action bits.
void allocate_bits() {
  for (basic_agent* agent : *agents) {
    states_count += agent->state_BDD_length();
    actions_count += agent->actions_BDD_length();
  }
  int state_offset = 0, action_offset = 0;
  for (basic_agent* agent : *agents) {
    state_offset = agent->allocate_BDD_2_variables(state_offset);
    action_offset = agent->allocate_BDD_2_actions(action_offset);
  }
}

// The option reader refuses a -maxmem bound below what the manager starts with.
Cudd* create_manager(const std::vector<int>& order) {
  unsigned cache = static_cast<unsigned>(options["cachesize"]);
  auto* manager = new Cudd(static_cast<unsigned>(2 * states_count + actions_count), 0, CUDD_UNIQUE_SLOTS,
                           cache > minimum_cache_slots ? cache : minimum_cache_slots,
                           static_cast<unsigned long>(options["maxmem"]), order);
  if (options["maxcachehard"] > 0) manager->SetMaxCacheHard(static_cast<unsigned>(options["maxcachehard"]));
  if (options["minhit"] > 0) manager->SetMinHit(static_cast<unsigned>(options["minhit"]));
  if (options["looseupto"] > 0) manager->SetLooseUpTo(static_cast<unsigned>(options["looseupto"]));
  if (options["groupcheck"] == 2) manager->SetGroupcheck(CUDD_GROUP_CHECK5);
  if (options["groupcheck"] == 3) manager->SetGroupcheck(CUDD_NO_CHECK);
  return manager;
}

}  // namespace

bdd_parameters* create_manager_and_variables(const analysis_mode& mode, clock_reading* encoding_start) {
  allocate_bits();
  // The searches through the network's functions start from the structural order, and their
  // reports print in the declared one; every other analysis keeps the order it works in.
  std::vector<int> order = creation_order(mode.functions_suffice);
  // The engine's sifting breaks its ties by the numbers it gave the variables: where setting
  // the order costs little, they are made in the order of their indices and then moved.
  const bool moved_once_made = !order.empty() && Cudd::CheapToShuffle(static_cast<int>(order.size()));
  Cudd* manager = create_manager(moved_once_made ? std::vector<int>{} : order);
  parameters = create_bdd_parameters(manager, agents->size(), is_istates, options["nomerge"] == 1);
  allocate_bdd_variables(parameters->state_vars, parameters->state_add_vars, parameters->next_state_vars,
                         parameters->next_state_add_vars, parameters->action_vars, manager);
  if (moved_once_made) manager->ShuffleHeap(order.data());
  // Made before any diagram reads a variable, so that reordering may move them (dd.h).
  if (control_holds_nodes(mode))
    *parameters->hold_vars = make_hold_variables(manager, *parameters->state_vars);
  // The one space of the run, shared by every dynamics it searches, and the searches' settings.
  parameters->space = shared_space({manager, *parameters->state_vars, *parameters->next_state_vars,
                                    *parameters->action_vars, *parameters->hold_vars, true});
  parameters->settings = search_settings_from_options();
  if (options["verbosity"] > 1)
    std::cout << "Done: " << parameters->state_vars->size() << " for local states, "
              << parameters->action_vars->size() << " for actions." << std::endl;
  basic_agent* environment = agents->front();
  obsvars_bdd_length = environment->obsvars_BDD_length();
  envars_bdd_length = environment->get_var_index_end() + 1;
  parameters->initial_states = new BDD(manager->bddOne());
  if (options["dao"] == 0 || options["dao"] >= 2) manager->AutodynEnable(REORDERING);
  *encoding_start = read_clock();
  return parameters;
}
