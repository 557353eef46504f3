#include "utilities/common/worker_memory.h"

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "support/child_process.h"
#include "support/scratch_dir.h"

namespace {

using test_processes::child_result;
using test_processes::run_child;

// How many workers start and how many copy the run's pages, from the memory left.
TEST(WorkerMemory, TheMemoryLeftBoundsTheWorkersAndTheirCopies) {
  constexpr std::size_t mb = std::size_t{1} << 20;
  const struct {
    std::size_t wanted, resident;
    std::optional<std::size_t> available;
    std::size_t workers, copies;
  } cases[] = {
      {8, 100 * mb, 16384 * mb, 8, 8},    // room for all: every worker copies
      {8, 1024 * mb, 4096 * mb, 3, 2},    // each may grow to 1.25 times the run: 3; copies in half: 2
      {8, 1024 * mb, 2700 * mb, 2, 1},    //
      {8, 1024 * mb, 1024 * mb, 1, 0},    // no room for a worker
      {8, 100 * mb, std::nullopt, 8, 0},  // unknown: the workers share the run's pages
      {8, 100 * mb, 0, 1, 0},             // none left: no worker
      {4, 0, 1024 * mb, 4, 4},            // nothing to copy
      {0, 100 * mb, 16384 * mb, 1, 1},    // at least one
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.resident / mb) + " MiB of " +
                 (c.available ? std::to_string(*c.available / mb) : "unknown"));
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
  const std::optional<std::size_t> available = memory_available();
  ASSERT_TRUE(available.has_value());
  EXPECT_GT(*available, 0u);
  EXPECT_LE(*available, static_cast<std::size_t>(sysconf(_SC_PHYS_PAGES)) *
                            static_cast<std::size_t>(sysconf(_SC_PAGESIZE)));
}

// The memory available as read from the machine's files (here a folder standing for its root):
// none left, whether the machine says so or the control group or a group above it is at its
// limit, is told from files that cannot be read; the least room of the group and those above it
// bounds the machine's.
TEST(WorkerMemory, NoMemoryLeftIsToldFromUnknown) {
  constexpr std::size_t kb = 1024, mb = std::size_t{1} << 20;
  const std::string meminfo = "MemTotal:       24000000 kB\nMemAvailable:   ";
  const std::string v2_group = "0::/run/one\n", v1_group = "4:memory:/run/one\n0::/\n";
  const struct {
    const char* name;
    std::vector<std::pair<std::string, std::string>> files;
    std::optional<std::size_t> available;
  } cases[] = {
      {"machine only", {{"proc/meminfo", meminfo + "8192 kB\n"}}, 8192 * kb},
      {"machine at none", {{"proc/meminfo", meminfo + "0 kB\n"}}, 0},
      {"nothing readable", {}, std::nullopt},
      {"no MemAvailable line", {{"proc/meminfo", "MemTotal: 24000000 kB\n"}}, std::nullopt},
      {"group below the machine",
       {{"proc/meminfo", meminfo + "8192000 kB\n"},
        {"proc/self/cgroup", v2_group},
        {"sys/fs/cgroup/run/one/memory.max", std::to_string(1024 * mb) + "\n"},
        {"sys/fs/cgroup/run/one/memory.current", std::to_string(256 * mb) + "\n"}},
       768 * mb},
      {"group at its limit",
       {{"proc/meminfo", meminfo + "8192000 kB\n"},
        {"proc/self/cgroup", v2_group},
        {"sys/fs/cgroup/run/one/memory.max", std::to_string(1024 * mb) + "\n"},
        {"sys/fs/cgroup/run/one/memory.current", std::to_string(1100 * mb) + "\n"}},
       0},
      {"group at its limit, machine unknown",
       {{"proc/self/cgroup", v2_group},
        {"sys/fs/cgroup/run/one/memory.max", std::to_string(1024 * mb) + "\n"},
        {"sys/fs/cgroup/run/one/memory.current", std::to_string(1024 * mb) + "\n"}},
       0},
      {"group without a limit",
       {{"proc/meminfo", meminfo + "8192 kB\n"},
        {"proc/self/cgroup", v2_group},
        {"sys/fs/cgroup/run/one/memory.max", "max\n"},
        {"sys/fs/cgroup/run/one/memory.current", "4096\n"}},
       8192 * kb},
      {"version 1 group at its limit",
       {{"proc/meminfo", meminfo + "8192000 kB\n"},
        {"proc/self/cgroup", v1_group},
        {"sys/fs/cgroup/memory/run/one/memory.limit_in_bytes", std::to_string(512 * mb) + "\n"},
        {"sys/fs/cgroup/memory/run/one/memory.usage_in_bytes", std::to_string(600 * mb) + "\n"}},
       0},
      {"full slice above a group without a limit",
       {{"proc/meminfo", meminfo + "8192000 kB\n"},
        {"proc/self/cgroup", v2_group},
        {"sys/fs/cgroup/run/memory.max", std::to_string(2048 * mb) + "\n"},
        {"sys/fs/cgroup/run/memory.current", std::to_string(2048 * mb) + "\n"},
        {"sys/fs/cgroup/run/one/memory.max", "max\n"},
        {"sys/fs/cgroup/run/one/memory.current", "4096\n"}},
       0},
      {"slice with less room than its group",
       {{"proc/meminfo", meminfo + "8192000 kB\n"},
        {"proc/self/cgroup", v2_group},
        {"sys/fs/cgroup/run/memory.max", std::to_string(2048 * mb) + "\n"},
        {"sys/fs/cgroup/run/memory.current", std::to_string(1900 * mb) + "\n"},
        {"sys/fs/cgroup/run/one/memory.max", std::to_string(1024 * mb) + "\n"},
        {"sys/fs/cgroup/run/one/memory.current", std::to_string(256 * mb) + "\n"}},
       148 * mb},
      {"group with less room than its slice",
       {{"proc/meminfo", meminfo + "8192000 kB\n"},
        {"proc/self/cgroup", v2_group},
        {"sys/fs/cgroup/run/memory.max", std::to_string(4096 * mb) + "\n"},
        {"sys/fs/cgroup/run/memory.current", std::to_string(512 * mb) + "\n"},
        {"sys/fs/cgroup/run/one/memory.max", std::to_string(1024 * mb) + "\n"},
        {"sys/fs/cgroup/run/one/memory.current", std::to_string(256 * mb) + "\n"}},
       768 * mb},
      {"full slice above a group without the memory files",
       {{"proc/meminfo", meminfo + "8192000 kB\n"},
        {"proc/self/cgroup", v2_group},
        {"sys/fs/cgroup/run/memory.max", std::to_string(2048 * mb) + "\n"},
        {"sys/fs/cgroup/run/memory.current", std::to_string(2100 * mb) + "\n"},
        {"sys/fs/cgroup/run/one/cgroup.procs", "1\n"}},
       0},
      {"version 1 full parent above a group without a limit",
       {{"proc/meminfo", meminfo + "8192000 kB\n"},
        {"proc/self/cgroup", v1_group},
        {"sys/fs/cgroup/memory/memory.limit_in_bytes", "9223372036854771712\n"},
        {"sys/fs/cgroup/memory/memory.usage_in_bytes", std::to_string(9000 * mb) + "\n"},
        {"sys/fs/cgroup/memory/run/memory.limit_in_bytes", std::to_string(512 * mb) + "\n"},
        {"sys/fs/cgroup/memory/run/memory.usage_in_bytes", std::to_string(600 * mb) + "\n"},
        {"sys/fs/cgroup/memory/run/one/memory.limit_in_bytes", "9223372036854771712\n"},
        {"sys/fs/cgroup/memory/run/one/memory.usage_in_bytes", "4096\n"}},
       0},
      {"version 1 group without a limit",
       {{"proc/meminfo", meminfo + "8192 kB\n"},
        {"proc/self/cgroup", v1_group},
        {"sys/fs/cgroup/memory/run/one/memory.limit_in_bytes", "9223372036854771712\n"},
        {"sys/fs/cgroup/memory/run/one/memory.usage_in_bytes", "4096\n"}},
       8192 * kb},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    scratch_dir root;
    for (const auto& [name, text] : c.files) {
      std::filesystem::create_directories(std::filesystem::path(root.file(name)).parent_path());
      root.write(name, text);
    }
    EXPECT_EQ(memory_available(root.file("")), c.available);
    // None left starts no worker; unknown starts as many as asked.
    if (c.available == std::optional<std::size_t>(0)) {
      EXPECT_EQ(plan_worker_memory(8, 10 * mb, memory_available(root.file(""))).workers, 1u);
    }
  }
}

}  // namespace
