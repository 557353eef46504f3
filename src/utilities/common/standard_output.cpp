// Standard output's writes checked as they go out, and at the end of the process.
#include "utilities/common/standard_output.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <streambuf>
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

// The buffer every write to standard output (std::cout) goes through: it passes the bytes on to
// the buffer it replaces and, at the first write that fails (a full disk, the file size limit,
// a closed pipe), ends the run, whatever report is writing: the results are lost, and the rest
// of the run would compute for nothing. The exit hook below says so and ends the workers.
class checked_buffer : public std::streambuf {
 public:
  explicit checked_buffer(std::streambuf* target) : target(target) {}

 protected:
  int_type overflow(int_type c) override {
    if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
    const int_type written = target->sputc(traits_type::to_char_type(c));
    check(!traits_type::eq_int_type(written, traits_type::eof()));
    return written;
  }
  std::streamsize xsputn(const char* text, std::streamsize count) override {
    const std::streamsize written = target->sputn(text, count);
    check(written == count);
    return written;
  }
  int sync() override {
    const int synced = target->pubsync();
    check(synced == 0);
    return synced;
  }

 private:
  // Ends the run at the first failure; the exit hook's own flush fails again and goes on.
  void check(bool written) {
    if (ending || (written && !std::ferror(stdout))) return;
    ending = true;
    std::exit(1);
  }
  std::streambuf* target;
  bool ending = false;
};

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
  static checked_buffer checked(std::cout.rdbuf());
  std::cout.rdbuf(&checked);
}
