// The step of the run under way, and the end of the run when memory runs out.
#include "utilities/common/running_step.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <new>

#include <unistd.h>

#include "dd/dd.h"

namespace {

std::string running_step;
std::new_handler layer_handler = nullptr;

// Writes only from the text already held: the allocation that failed may be the only one
// that could still be made.
void on_allocation_failure() {
  if (running_step.empty()) return layer_handler();
  static std::atomic_flag failing = ATOMIC_FLAG_INIT;
  if (failing.test_and_set()) _exit(1);
  std::cout.flush();
  std::fflush(stdout);
  std::fprintf(stderr, "Error: out of memory while %s.\n", running_step.c_str());
  // Not stop_with_message: its message would be a new allocation.
  std::exit(1);
}

}  // namespace

void end_on_allocation_failure() {
  Cudd_EndOnAllocationFailure();
  layer_handler = std::get_new_handler();
  std::set_new_handler(on_allocation_failure);
}

void name_running_step(const std::string& step) { running_step = step; }

void reset_running_step() { running_step.clear(); }
