// Run phase: the transition relation, one part per agent, and the initial states.
#include "utilities/run/run_phases.h"

#include <iostream>
#include <string>

#include "utilities/model/basic_agent.h"
#include "utilities/common/bdd_parameters.h"
#include "utilities/model/conditions.h"
#include "utilities/decomposition/decomposition.h"
#include "utilities/decomposition/decomposition_setup.h"
#include "utilities/decomposition/decomposition_tables.h"
#include "utilities/model/globals.h"
#include "utilities/common/bdd_utilities.h"
#include "utilities/common/open_line_closer.h"
#include "utilities/common/options.h"
#include "utilities/common/stop.h"
#include "utilities/run/analysis_mode.h"
#include "utilities/encoding/network_functions.h"
#include "utilities/encoding/valid_values.h"

namespace {

const std::string rule(65, '=');

// The agent's evolution, with its lines when the encoder gives them.
line_relation encode_evolution_of(basic_agent* agent, bdd_parameters* params, evolution_encoding encoding) {
  line_relation evolution;
  switch (encoding) {
    case evolution_encoding::by_blocks:
      evolution.relation = encode_evolution_by_blocks(agent, params, merge_groups, &evolution.lines);
      break;
    case evolution_encoding::synchronous_blocks:
      evolution.relation = agent->encode_evolution_smv_scc(scc_indices, params);
      break;
    case evolution_encoding::synchronous_smv:
      evolution.relation = agent->encode_evolution_smv(params);
      break;
    case evolution_encoding::plain:
      evolution.relation = agent->encode_evolution(params, &evolution.lines);
      break;
  }
  return evolution;
}

BDD encode_initial_states(bdd_parameters* params) {
  Cudd* manager = params->manager;
  BDD initial = is_istates ? is_istates->encode_bdd_flat(params, manager->bddOne()) : manager->bddOne();
  initial = append_variable_BDDs(manager, params->state_vars, initial);
  *params->initial_states = initial;
  return initial;
}

// By blocks the Environment's part of the relation is seen only by the blocks of its own
// variables: a protocol that leaves some states without an action stops every agent in those
// states, which the network's blocks cannot see. Such a model is refused (status 1).
void refuse_environment_that_stops(bdd_parameters* params) {
  Cudd* manager = params->manager;
  const BDD moves =
      Exists(manager, params->next_state_vars, params->action_vars, (*params->transition_parts)[0]);
  if (!append_variable_BDDs(manager, params->state_vars, manager->bddOne()).Leq(moves))
    stop_with_message(
        "Error: -compositional needs an Environment whose protocol gives every state an action (" +
        (*agents)[0]->get_name() + " gives some states none).");
}

}  // namespace

BDD encode_network(bdd_parameters* params, const analysis_mode& mode, const clock_reading& encoding_start) {
  if (mode.decomposed) {
    set_up_decomposition(params);
    // Read from the tables when first asked for, once the encoders below have filled them.
    params->blocks = network_blocks_of(params->manager, *params->state_vars, *params->next_state_vars);
  }
  // The global detection works from the network's functions; the relation is then built only
  // when an analysis reads it.
  // The encoders' progress texts each begin with a line end: the line of the last one is
  // ended before anything else is printed.
  const bool as_functions = [&] {
    const open_line_closer trace;
    return mode.functions_suffice && encode_network_functions(params);
  }();
  for (size_t i = 0; i < agents->size(); ++i) {
    basic_agent* agent = (*agents)[i];
    (*is_agents_index)[agent->get_name()] = static_cast<int>(i);
    {
      const open_line_closer trace;
      if (!as_functions)
        add_relation_part(params, agent->encode_protocol(params),
                          encode_evolution_of(agent, params, mode.encoding));
      else if (mode.encoding == evolution_encoding::by_blocks)
        set_up_blocks_without_relations(agent, params);
    }
    if (options["verbosity"] > 1)
      std::cout << rule << "\nIt took " << seconds_since(encoding_start)
                << " seconds to encode transition relation.\n"
                << rule << std::endl;
  }
  if (mode.decomposed && !as_functions) refuse_environment_that_stops(params);
  BDD initial = encode_initial_states(params);
  REORDERING = options["dyn"] == 1 ? CUDD_REORDER_GROUP_SIFT : CUDD_REORDER_SIFT;
  if (options["dao"] == 0 || options["dao"] == 3)
    params->manager->AutodynEnable(REORDERING);
  else
    params->manager->AutodynDisable();
  return initial;
}
