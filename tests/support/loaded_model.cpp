/*
 * Builds a test model in-process. read_model parses the text into new model tables and numbers the
 * agents' state and action bits. Only then is the fixture built, sized by those counts, and its
 * parameter record wired into the global `parameters`. The member initializers depend on
 * declaration order (scratch, bits, fixture), so the counts exist before the fixture uses them.
 */
#include "support/loaded_model.h"

#include "parser/qorin_driver.h"
#include "support/global_state.h"
#include "utilities/model/basic_agent.h"
#include "utilities/model/globals.h"
#include "utilities/run/run_phases.h"

namespace test_models {

namespace {

// Reads the model into fresh tables, allocates the agents' bits and returns their numbers.
std::pair<int, int> read_model(const scratch_dir& folder, const std::string& file_name,
                               const std::string& text) {
  create_model_tables();
  is_istates = is_sstates = is_tstates = nullptr;
  qorin_driver driver;
  load_model(driver, folder.write(file_name, text));
  states_count = actions_count = 0;
  for (basic_agent* a : *agents) {
    // Each agent takes bits from the running count and returns the next free index, so the agents'
    // bits are consecutive.
    states_count = a->allocate_BDD_2_variables(states_count);
    actions_count = a->allocate_BDD_2_actions(actions_count);
  }
  return {states_count, actions_count};
}

}  // namespace

loaded_model::loaded_model(const std::string& file_name, const std::string& text)
    : bits(read_model(scratch, file_name, text)),
      fixture(bits.first, bits.second),
      manager(&fixture.manager()),
      params(*fixture.params()),
      state_vars(fixture.v()),
      next_state_vars(fixture.pv()),
      action_vars(fixture.a()),
      next_state_add_vars(*fixture.params()->next_state_add_vars) {
  params.agent_count = agents->size();
  params.transition_parts = &transition_parts;
  params.evolutions = &evolutions;
  params.protocols = &protocols;
  parameters = &params;
}

loaded_model::~loaded_model() {
  // Cleared first: `params` lives in the fixture, which is destroyed after this body.
  parameters = nullptr;
  test_globals::release_model();
}

basic_agent* loaded_model::agent(int i) const { return (*agents)[i]; }

}  // namespace test_models
