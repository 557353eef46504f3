#include "utilities/common/worker_processes_pages.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <map>
#include <memory>
#include <vector>

#include "support/child_process.h"

namespace {

using test_processes::child_result;
using test_processes::run_child;

std::uint32_t pattern(std::size_t k) { return static_cast<std::uint32_t>(k * 2654435761u); }

// A forked copy that takes its pages for its own keeps every byte of the heap, of large
// blocks and of the stack, and goes on allocating, freeing and writing; the run, taking its
// pages back, keeps its own bytes whatever the copy writes.
TEST(WorkerProcessesPages, CopiesKeepEveryByteInBothProcesses) {
  const child_result r = run_child([] {
    std::vector<std::uint32_t> large(std::size_t{6} << 20);  // a block of its own mapping
    for (std::size_t k = 0; k < large.size(); ++k) large[k] = pattern(k);
    std::map<int, int> small;  // nodes on the heap
    for (int k = 0; k < 20000; ++k) small[k] = -k;
    const std::uint32_t on_stack = pattern(7);
    auto intact = [&] {
      for (std::size_t k = 0; k < large.size(); k += 97)
        if (large[k] != pattern(k)) return false;
      for (int k = 0; k < 20000; k += 7)
        if (small.at(k) != -k) return false;
      return on_stack == pattern(7);
    };
    const pid_t copy = fork();
    if (copy == 0) {
      own_shared_pages();
      bool ok = intact();
      std::vector<std::unique_ptr<char[]>> more;
      for (int k = 0; k < 200; ++k) more.emplace_back(new char[50000 + k]());
      for (int k = 20000; k < 40000; ++k) small[k] = -k;
      large.assign(large.size(), 0);
      _exit(ok && small.size() == 40000 ? 0 : 2);
    }
    int status = 0;
    waitpid(copy, &status, 0);
    reclaim_own_pages();
    small[-1] = 1;
    std::exit(WIFEXITED(status) && WEXITSTATUS(status) == 0 && intact() ? 0 : 3);
  });
  EXPECT_EQ(r.status, 0);
}

}  // namespace
