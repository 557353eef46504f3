#include "utilities/common/worker_memory.h"

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <unistd.h>

#include <fstream>
#include <string>

#include "support/child_process.h"

namespace {

using test_processes::child_result;
using test_processes::run_child;

// How many workers start and how many copy the run's pages, from the memory left.
TEST(WorkerMemory, TheMemoryLeftBoundsTheWorkersAndTheirCopies) {
  constexpr std::size_t mb = std::size_t{1} << 20;
  const struct {
    std::size_t wanted, resident, available, workers, copies;
  } cases[] = {
      {8, 100 * mb, 16384 * mb, 8, 8},  // room for all: every worker copies
      {8, 1024 * mb, 4096 * mb, 3, 2},  // each may grow to 1.25 times the run: 3; copies in half: 2
      {8, 1024 * mb, 2700 * mb, 2, 1},  //
      {8, 1024 * mb, 1024 * mb, 1, 0},  // no room for a worker
      {8, 100 * mb, 0, 8, 0},           // unknown: the workers share the run's pages
      {4, 0, 1024 * mb, 4, 4},          // nothing to copy
      {0, 100 * mb, 16384 * mb, 1, 1},  // at least one
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.resident / mb) + " MiB of " + std::to_string(c.available / mb));
    const worker_memory_plan plan = plan_worker_memory(c.wanted, c.resident, c.available);
    EXPECT_EQ(plan.workers, c.workers);
    EXPECT_EQ(plan.copies, c.copies);
  }
  // Under an address-space limit that leaves no room for a copy beside the run's pages, none
  // copies.
  const child_result r = run_child([] {
    rlimit limit{};
    getrlimit(RLIMIT_AS, &limit);
    std::ifstream status("/proc/self/status");
    std::size_t mapped = 0;
    for (std::string line; std::getline(status, line);)
      if (line.rfind("VmSize:", 0) == 0) mapped = std::stoull(line.substr(7)) * 1024;
    limit.rlim_cur = mapped + (std::size_t{16} << 20);
    setrlimit(RLIMIT_AS, &limit);
    const worker_memory_plan plan = plan_worker_memory(8, std::size_t{64} << 20, std::size_t{16384} << 20);
    _exit(plan.workers == 8 && plan.copies == 0 ? 0 : 1);
  });
  EXPECT_EQ(r.status, 0);
}

// The memory available is read, and is no more than the machine's.
TEST(WorkerMemory, TheMemoryAvailableIsReadAndBounded) {
  const std::size_t available = memory_available();
  EXPECT_GT(available, 0u);
  EXPECT_LE(available, static_cast<std::size_t>(sysconf(_SC_PHYS_PAGES)) *
                           static_cast<std::size_t>(sysconf(_SC_PAGESIZE)));
}

}  // namespace
