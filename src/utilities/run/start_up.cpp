#include <cstdlib>
#include <iostream>

#include "utilities/common/banner.h"
#include "utilities/model/globals.h"
#include "utilities/common/help.h"
#include "utilities/common/options.h"
#include "utilities/run/run_phases.h"
#include "utilities/run/signal_handler.h"

namespace {

void print_command_line(int argc, char* argv[]) {
  std::cout << "Command line:";
  for (int i = 0; i < argc; ++i) std::cout << ' ' << argv[i];
  std::cout << std::endl;
}

}  // namespace

clock_reading start_up(int argc, char* argv[]) {
  const clock_reading run_start = read_clock();
  install_signal_handler();
  if (argc < 2) {
    print_banner_talven();
    print_help();
    std::exit(1);
  }
  key_variable[0] = "";
  key_variable[1] = "";
  cex_prefix = "";
  if (read_options(argc, argv)) std::exit(1);
  set_signal_statistics(options["bdd_stats"] == 1);
  if (options["quiet"] == 0) {
    print_banner_talven();
    std::cout << std::endl;
    print_command_line(argc, argv);
  }
  create_model_tables();
  return run_start;
}
