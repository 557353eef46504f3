#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <functional>
#include <iostream>
#include <string>

#include "dd/dd.h"
#include "support/paths.h"
#include "utilities/common/bdd_parameters.h"
#include "utilities/model/globals.h"
#include "utilities/run/signal_handler.h"

namespace {

struct child_result {
  int status;  // exit status, or -1 when the child did not exit normally
  std::string out;
  std::string err;
};

std::string read_all(int fd) {
  std::string text;
  char buffer[4096];
  ssize_t n;
  while ((n = read(fd, buffer, sizeof buffer)) > 0) text.append(buffer, static_cast<std::size_t>(n));
  return text;
}

// Runs `body` in a child process whose standard output and error are pipes
// (standard output closed for reading when `close_output` is set) and collects
// both streams and its exit status.
child_result run_child(const std::function<void()>& body, bool close_output = false) {
  int out[2], err[2];
  EXPECT_EQ(pipe(out), 0);
  EXPECT_EQ(pipe(err), 0);
  if (close_output) close(out[0]);
  std::fflush(stdout);
  std::fflush(stderr);
  pid_t pid = fork();
  if (pid == 0) {
    dup2(out[1], STDOUT_FILENO);
    dup2(err[1], STDERR_FILENO);
    close(out[1]);
    close(err[1]);
    if (!close_output) close(out[0]);
    close(err[0]);
    body();
    _exit(100);  // the body must not get here
  }
  close(out[1]);
  close(err[1]);
  child_result r{};
  if (!close_output) {
    r.out = read_all(out[0]);
    close(out[0]);
  }
  r.err = read_all(err[0]);
  close(err[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return r;
}

TEST(SignalHandler, NamesTheSignalKeepsPendingOutputAndExitsWithItsNumber) {
  const struct {
    int signal;
    const char* name;
  } cases[] = {
      {SIGINT, "SIGINT"}, {SIGPIPE, "SIGPIPE"}, {SIGABRT, "SIGABRT"}, {SIGTERM, "SIGTERM"}};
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
  const struct {
    bool asked, manager;
  } cases[] = {{true, true}, {true, false}, {false, true}};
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

// The program installs its handler before it writes anything: its first write
// into a pipe nobody reads ends it through the handler.
TEST(SignalHandler, TheProgramReportsABrokenPipe) {
  const std::string binary = test_paths::talven_binary();
  child_result r = run_child(
      [&] {
        execl(binary.c_str(), "talven", "net.bnet", static_cast<char*>(nullptr));
      },
      true);
  EXPECT_EQ(r.status, SIGPIPE);
  EXPECT_EQ(r.err, "\nCaught signal SIGPIPE\n");
}

}  // namespace
