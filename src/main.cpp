// talven: analysis and control of Boolean networks.
// The run is one straight sequence of phases; each stops through stop_with_message when it fails.
// The phases run on a thread with a large stack, so deeply nested model
// functions can be checked and encoded by recursive walks.
#include "parser/qorin_driver.h"
#include "utilities/common/large_stack.h"
#include "utilities/common/standard_output.h"
#include "utilities/run/analysis_mode.h"
#include "utilities/run/run_phases.h"

namespace {

int run(int argc, char* argv[]) {
  qorin_driver driver;  // lives until the run returns
  const clock_reading run_start = start_up(argc, argv);
  [[maybe_unused]] const std::string model_file = load_model(driver, argv[argc - 1]);
  const analysis_mode mode = analysis_mode_from_options();
  clock_reading encoding_start;
  bdd_parameters* params = create_manager_and_variables(mode, &encoding_start);
  const BDD initial_states = encode_network(params, mode, encoding_start);
  return run_analyses(params, mode, initial_states, run_start);
}

}  // namespace

int main(int argc, char* argv[]) {
  watch_standard_output();
  return run_with_large_stack(run, argc, argv);
}
