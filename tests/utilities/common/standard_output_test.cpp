// Standard output's failed writes: the first one ends the run, whatever report writes it.
#include "utilities/common/standard_output.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <csignal>
#include <functional>
#include <iostream>
#include <string>

#include "support/child_process.h"
#include "support/scratch_dir.h"

using test_processes::child_result;
using test_processes::run_child;

namespace {

constexpr int lines = 1000;

// A report of `lines` lines of 100 bytes, each flushed as it is written and counted on standard
// error before it; a report that writes them all ends with status 5.
[[noreturn]] void write_report() {
  watch_standard_output();
  for (int k = 0; k < lines; ++k) {
    std::cerr << k << "\n";
    std::cout << std::string(99, 'r') << std::endl;
  }
  _exit(5);
}

std::string counted_up_to(int last) {
  std::string text;
  for (int k = 0; k <= last; ++k) text += std::to_string(k) + "\n";
  return text;
}

}  // namespace

// Whatever writes to standard output, its first write that fails ends the run there, with the
// message of lost results and status 1, not after the rest of the report: on a full device the
// first line fails; under a file size limit of 4096 bytes (its signal ignored, as the run does)
// the forty-first line, which passes the limit.
TEST(StandardOutput, TheFirstFailedWriteEndsTheRun) {
  scratch_dir folder;
  const std::string file = folder.file("out.txt");
  const struct {
    const char* name;
    std::function<void()> prepare;
    int last;
  } cases[] = {
      {"full device", [] { dup2(open("/dev/full", O_WRONLY), STDOUT_FILENO); }, 0},
      {"file size limit",
       [&file] {
         dup2(open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644), STDOUT_FILENO);
         std::signal(SIGXFSZ, SIG_IGN);
         const rlimit one_page = {4096, 4096};
         setrlimit(RLIMIT_FSIZE, &one_page);
       },
       40},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const child_result r = run_child([&c] {
      c.prepare();
      write_report();
    });
    const std::string counted = counted_up_to(c.last);
    EXPECT_EQ(r.err.substr(0, counted.size()), counted) << r.err.substr(0, 400);
    const std::string message = "Error: the results could not all be written to standard output";
    EXPECT_EQ(r.err.substr(counted.size(), message.size()), message) << r.err.substr(0, 400);
    EXPECT_EQ(r.status, 1);
  }
}
