// talven: analysis and control of Boolean networks.
// The run is one straight sequence of phases; each ends the process with exit() when it fails.
#include "utilities/run_phases.h"

int main(int argc, char* argv[]) {
  [[maybe_unused]] const clock_reading run_start = start_up(argc, argv);
  // Next: construct the parse driver here (it lives until main returns) and
  // load the model named by the last argument with it.
  return 0;
}
