// Run phase: options, signal handler, banner and empty model tables.
#include "utilities/run/run_phases.h"

#include <csignal>
#include <iostream>

#include "utilities/common/banner.h"
#include "utilities/model/globals.h"
#include "utilities/common/help.h"
#include "utilities/common/irregular_file.h"
#include "utilities/common/options.h"
#include "utilities/common/printable_text.h"
#include "utilities/common/running_step.h"
#include "utilities/common/stop.h"
#include "utilities/common/worker_processes.h"
#include "utilities/decomposition/decomposition_setup.h"
#include "utilities/run/analysis_mode.h"
#include "utilities/run/control_selection.h"
#include "utilities/run/signal_handler.h"

namespace {

// A side file that exists but is no regular file (a directory, a device such as /dev/zero, a
// pipe) would be read without end or not at all: the run stops with status 1. Missing files
// are reported by their readers.
void refuse_irregular_side_files() {
  const struct {
    const char* option;
    const char* key;
    const std::string& file;
  } side_files[] = {{"-merge", "merge", merge_file},
                    {"-rmID", "undesiredAttractorID", undesiredAttractorID_file},
                    {"-rmPert", "undesiredPert", undesiredPerturbations_file}};
  for (const auto& side : side_files) {
    if (options[side.key] != 1 || !is_irregular_file(side.file, true)) continue;
    stop_with_message("Error: the file \"" + side.file + "\" given with " + side.option +
                      " is not a regular file.");
  }
}

// The arguments as typed, their control bytes escaped as every message escapes them.
void print_command_line(int argc, char* argv[]) {
  std::cout << "Command line:";
  for (int i = 0; i < argc; ++i) std::cout << ' ' << printable(argv[i]);
  std::cout << std::endl;
}

}  // namespace

void reset_globals() {
  reset_options();
  reset_model_globals();
  reset_merge_groups();
  reset_signal_handling();
  reset_running_step();
  reset_worker_limit();
}

clock_reading start_up(int argc, char* argv[]) {
  const clock_reading run_start = read_clock();
  reset_globals();
  install_signal_handler();
  end_on_allocation_failure();
  // A write beyond the file size limit then fails, and is reported as any failed write is.
  std::signal(SIGXFSZ, SIG_IGN);
  if (argc < 2) {
    print_banner_talven();
    stop_with_message(command_summary());
  }
  const std::string problems = option_problems(argc, argv);
  if (!problems.empty()) stop_with_message(problems);
  const std::string jobs_problem = read_worker_limit();
  if (!jobs_problem.empty()) stop_with_message(jobs_problem);
  refuse_irregular_side_files();
  refuse_merge_without_blocks();
  const analysis_mode mode = analysis_mode_from_options();
  refuse_unserved_analyses(mode);
  refuse_unread_exclusion_files(mode);
  set_signal_statistics(options["bdd_stats"] == 1);
  if (options["quiet"] == 0) {
    print_banner_talven();
    std::cout << std::endl;
    print_command_line(argc, argv);
  }
  create_model_tables();
  return run_start;
}
