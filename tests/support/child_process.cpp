// Child processes for tests of signals, output streams and whole runs.
#include "support/child_process.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>

namespace test_processes {

namespace {

std::string read_all(int fd) {
  std::string text;
  char buffer[4096];
  ssize_t n;
  while ((n = read(fd, buffer, sizeof buffer)) > 0) text.append(buffer, static_cast<std::size_t>(n));
  return text;
}

}  // namespace

std::string read_until(int fd, const std::string& text) {
  std::string read_so_far;
  char c;
  while (read_so_far.find(text) == std::string::npos && read(fd, &c, 1) == 1) read_so_far += c;
  return read_so_far;
}

child_result run_child(const std::function<void()>& body, bool close_output,
                       const std::function<std::string(int pid, int out)>& while_running) {
  int out[2], err[2];
  if (pipe(out) != 0 || pipe(err) != 0) return {-1, "", "pipe failed"};
  if (close_output) close(out[0]);
  std::fflush(stdout);
  std::fflush(stderr);
  const pid_t pid = fork();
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
    if (while_running) r.out = while_running(pid, out[0]);
    r.out += read_all(out[0]);
    close(out[0]);
  }
  r.err = read_all(err[0]);
  close(err[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return r;
}

}  // namespace test_processes
