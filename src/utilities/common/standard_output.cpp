// The check, at the end of the process, that every result reached standard output.
#include "utilities/common/standard_output.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <string>

namespace {

void write_error(const std::string& text) {
  for (std::size_t done = 0; done < text.size();) {
    const ssize_t n = write(STDERR_FILENO, text.data() + done, text.size() - done);
    if (n <= 0) return;
    done += static_cast<std::size_t>(n);
  }
}

bool is_open(int fd) { return fcntl(fd, F_GETFD) != -1 || errno != EBADF; }

void keep_open(int fd) {
  if (is_open(fd)) return;
  const int null = open("/dev/null", O_RDWR);
  if (null >= 0 && null != fd) {
    dup2(null, fd);
    close(null);
  }
}

void check_standard_output(int status, void*) {
  std::cout.flush();
  errno = 0;
  const bool flushed = std::fflush(stdout) == 0;
  const int reason = errno;
  if (flushed && !std::ferror(stdout) && !std::cout.bad()) return;
  std::string message = "Error: the results could not all be written to standard output";
  if (!flushed && reason != 0) message += std::string(" (") + std::strerror(reason) + ")";
  write_error(message + ".\n");
  // Not stop_with_message: an exit hook that called exit again would be undefined.
  _exit(status != 0 ? status : 1);
}

}  // namespace

void watch_standard_output() {
  keep_open(STDERR_FILENO);
  keep_open(STDIN_FILENO);
  if (!is_open(STDOUT_FILENO)) {
    write_error("Error: standard output is closed; the results would be lost.\n");
    // Not stop_with_message: its stream is the closed standard output.
    std::exit(1);
  }
  on_exit(check_standard_output, nullptr);
}
