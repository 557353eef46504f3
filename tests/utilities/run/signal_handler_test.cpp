#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <iostream>
#include <string>

#include "dd/dd.h"
#include "support/scratch_dir.h"
#include "support/child_process.h"
#include "support/paths.h"
#include "utilities/common/bdd_parameters.h"
#include "utilities/common/large_stack.h"
#include "utilities/common/unfinished_file.h"
#include "utilities/common/worker_processes.h"
#include "utilities/model/globals.h"
#include "utilities/run/signal_handler.h"

namespace {

using test_processes::child_result;
using test_processes::run_child;

TEST(SignalHandler, NamesTheSignalKeepsPendingOutputAndExitsWithItsNumber) {
  const struct {
    int signal;
    const char* name;
  } cases[] = {{SIGINT, "SIGINT"}, {SIGPIPE, "SIGPIPE"}, {SIGABRT, "SIGABRT"}, {SIGTERM, "SIGTERM"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    child_result r = run_child([&] {
      install_signal_handler();
      std::cout << "first line\npending, not flushed";
      raise(c.signal);
    });
    EXPECT_EQ(r.status, c.signal);
    EXPECT_EQ(r.err, std::string("\nCaught signal ") + c.name + "\n");
    EXPECT_EQ(r.out, "first line\npending, not flushed");
  }
}

TEST(SignalHandler, AnAbortIsCaught) {
  child_result r = run_child([] {
    install_signal_handler();
    std::abort();
  });
  EXPECT_EQ(r.status, SIGABRT);
  EXPECT_EQ(r.err, "\nCaught signal SIGABRT\n");
}

TEST(SignalHandler, AnyOtherNumberIsNamedAsOther) {
  child_result r = run_child([] { qorin_signal_handler(SIGUSR1); });
  EXPECT_EQ(r.status, SIGUSR1);
  EXPECT_EQ(r.err, "\nCaught signal SIG OTHER\n");
}

// The statistics report needs both the request and a manager in the record.
TEST(SignalHandler, PrintsTheStatisticsOnlyWhenAskedAndAManagerExists) {
  const struct { bool asked, manager; } cases[] = {{true, true}, {true, false}, {false, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.asked ? "asked" : "not asked") + (c.manager ? ", manager" : ""));
    child_result r = run_child([&] {
      install_signal_handler();
      set_signal_statistics(c.asked);
      if (c.manager) parameters = create_bdd_parameters(new Cudd(4, 0), 1, nullptr, false);
      std::cout << "before\n";
      raise(SIGINT);
    });
    EXPECT_EQ(r.status, SIGINT);
    EXPECT_EQ(r.err, "\nCaught signal SIGINT\n");
    const std::string report = "before\n**** Decision-diagram manager statistics ****\nVariables: 4\n";
    if (c.asked && c.manager) {
      EXPECT_EQ(r.out.substr(0, report.size()), report);
      EXPECT_NE(r.out.find("\nMemory in use: "), std::string::npos);
    } else {
      EXPECT_EQ(r.out, "before\n");
    }
  }
}

// The run works on a thread of its own while the main thread waits. Two signals sent to the
// process close together are handled once: one message, the pending output once, the first
// signal's status. The signals go out once the pending text is in the output buffer, which the
// worker says on a pipe of its own: the flushed "ready" line reaches the parent before the
// worker has buffered the rest, and a signal in between rightly ends the run without it.
TEST(SignalHandler, TwoSignalsCloseTogetherAreHandledOnce) {
  const int second_signals[] = {SIGINT, SIGTERM};
  for (int run = 0; run < 40; ++run) {
    const int second = second_signals[run % 2];
    SCOPED_TRACE("run " + std::to_string(run));
    int buffered[2];
    ASSERT_EQ(pipe(buffered), 0);
    child_result r = run_child(
        [&] {
          install_signal_handler();
          // The body takes no captures: the pipe's descriptor travels as its first argument.
          run_with_large_stack(
              [](int buffered_pipe, char**) {
                std::cout << "ready" << std::endl << "pending";
                const char written = 1;
                if (write(buffered_pipe, &written, 1) != 1) return 1;
                for (;;) pause();
                return 0;
              },
              buffered[1], nullptr);
        },
        false,
        [&](int pid, int out) {
          close(buffered[1]);
          const std::string ready = test_processes::read_until(out, "ready\n");
          char written = 0;
          EXPECT_EQ(read(buffered[0], &written, 1), 1);  // also returns when the child has ended
          close(buffered[0]);
          kill(pid, SIGINT);
          kill(pid, second);
          return ready;
        });
    EXPECT_EQ(r.status, SIGINT);
    EXPECT_EQ(r.err, "\nCaught signal SIGINT\n");
    EXPECT_EQ(r.out, "ready\npending");
  }
}

// A signal that ends the run ends its workers too, and only the run names it; a run killed
// outright takes its workers with it.
TEST(SignalHandler, NoWorkerOutlivesTheRun) {
  const struct {
    int signal;
    bool closed_output;
    int status;
    const char* err;
  } cases[] = {{SIGINT, false, SIGINT, "\nCaught signal SIGINT\n"},
               {SIGTERM, false, SIGTERM, "\nCaught signal SIGTERM\n"},
               {SIGKILL, false, -1, ""},
               {0, true, SIGPIPE, "\nCaught signal SIGPIPE\n"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.closed_output ? "closed output" : strsignal(c.signal));
    test_processes::orphan_watch watch;
    child_result r = run_child(
        [] {
          install_signal_handler();
          set_worker_limit(4, true);
          // As in the program, the run goes on a thread of its own, and the signals sent to the
          // process reach the waiting main thread.
          run_with_large_stack(
              [](int, char**) {
                work_parts<std::string> parts;
                parts.run = [](std::size_t k) {
                  std::cout << (k == 0 ? "ready\n" : "late\n");
                  if (k > 0) sleep(60);
                  return std::string();
                };
                parts.encode = parts.decode = [](const std::string& bytes) { return bytes; };
                run_parts<std::string>(12, parts, [](std::size_t, const std::string&) {});
                return 0;
              },
              0, nullptr);
          _exit(0);
        },
        c.closed_output,
        [&](int pid, int out) {
          const std::string ready = test_processes::read_until(out, "ready\n");
          kill(pid, c.signal);
          return ready;
        });
    EXPECT_EQ(r.status, c.status);
    EXPECT_EQ(r.err, c.err);
    if (!c.closed_output) {
      EXPECT_EQ(r.out, "ready\n");
    }
    EXPECT_TRUE(watch.all_ended(5));
  }
}

// A file written under a temporary name does not outlive a signal that ends the run.
TEST(SignalHandler, RemovesTheUnfinishedFile) {
  scratch_dir folder;
  const std::string file = folder.write("net.tovl.tmp", "half of a transl");
  child_result r = run_child([&] {
    install_signal_handler();
    set_unfinished_file(file.c_str());
    raise(SIGTERM);
  });
  EXPECT_EQ(r.status, SIGTERM);
  EXPECT_FALSE(std::filesystem::exists(file));
}

// The program installs its handler before it writes anything: its first write
// into a pipe nobody reads ends it through the handler.
TEST(SignalHandler, TheProgramReportsABrokenPipe) {
  const std::string binary = test_paths::talven_binary();
  child_result r =
      run_child([&] { execl(binary.c_str(), "talven", "net.bnet", static_cast<char*>(nullptr)); }, true);
  EXPECT_EQ(r.status, SIGPIPE);
  EXPECT_EQ(r.err, "\nCaught signal SIGPIPE\n");
}

}  // namespace
