// talven: analysis and control of Boolean networks.
// The run is one straight sequence of phases; each ends the process with exit() when it fails.
#include "parser/qorin_driver.h"
#include "utilities/run_phases.h"

int main(int argc, char* argv[]) {
  qorin_driver driver;  // lives until main returns
  [[maybe_unused]] const clock_reading run_start = start_up(argc, argv);
  [[maybe_unused]] const std::string model_file = load_model(driver, argv[argc - 1]);
  return 0;
}
