// A file recorded as unfinished does not outlive a signal that ends the process by its default
// action, and the process still ends by that signal.
#include "utilities/common/unfinished_file.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <string>

#include "support/scratch_dir.h"

namespace {

// Runs `body` in a child process (without core dumps); says how it ended: "signal " and the
// signal's number, or "exit " and the status.
std::string how_it_ends(const std::function<void()>& body) {
  const pid_t pid = fork();
  if (pid == 0) {
    const rlimit no_core = {0, 0};
    setrlimit(RLIMIT_CORE, &no_core);
    body();
    _exit(0);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  if (WIFSIGNALED(status)) return "signal " + std::to_string(WTERMSIG(status));
  return "exit " + std::to_string(WEXITSTATUS(status));
}

std::string by_signal(int number) { return "signal " + std::to_string(number); }

TEST(UnfinishedFile, AnEndingSignalRemovesItAndStillEndsTheProcess) {
  for (int signal : {SIGHUP, SIGQUIT, SIGUSR1, SIGUSR2, SIGALRM, SIGXCPU}) {
    SCOPED_TRACE(strsignal(signal));
    scratch_dir folder;
    const std::string file = folder.write("net.tovl.a1b2c3", "half of a transl");
    EXPECT_EQ(how_it_ends([&] {
                set_unfinished_file(file.c_str());
                raise(signal);
              }),
              by_signal(signal));
    EXPECT_FALSE(std::filesystem::exists(file));
  }
}

// Once the name is cleared the signals are the process's own again, and a disposition the
// process chose itself is never replaced.
TEST(UnfinishedFile, ClearingTheNameGivesTheSignalsBack) {
  scratch_dir folder;
  const std::string file = folder.write("net.tovl.a1b2c3", "a whole translation");
  EXPECT_EQ(how_it_ends([&] {
              set_unfinished_file(file.c_str());
              set_unfinished_file(nullptr);
              raise(SIGHUP);
            }),
            by_signal(SIGHUP));
  EXPECT_TRUE(std::filesystem::exists(file));
  EXPECT_EQ(how_it_ends([&] {
              ::signal(SIGUSR1, SIG_IGN);
              struct sigaction before, after;
              sigaction(SIGXFSZ, nullptr, &before);
              set_unfinished_file(file.c_str());
              raise(SIGUSR1);
              set_unfinished_file(nullptr);
              sigaction(SIGXFSZ, nullptr, &after);
              if (after.sa_handler != before.sa_handler) _exit(2);
            }),
            "exit 0");
  EXPECT_TRUE(std::filesystem::exists(file));
}

}  // namespace
