// talven: analysis and control of Boolean networks.
// The run is one straight sequence of phases; each ends the process with exit() when it fails.
#include "parser/qorin_driver.h"
#include "utilities/run_phases.h"

int main(int argc, char* argv[]) {
  qorin_driver driver;  // lives until main returns
  const clock_reading run_start = start_up(argc, argv);
  [[maybe_unused]] const std::string model_file = load_model(driver, argv[argc - 1]);
  clock_reading encoding_start;
  bdd_parameters* params = create_manager_and_variables(&encoding_start);
  const BDD initial_states = encode_network(params, encoding_start);
  return run_analyses(params, initial_states, run_start);
}
