// The handler of the signals that end a run.
#include "utilities/run/signal_handler.h"

#include <signal.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstring>
#if defined(__GLIBC__)
#include <stdio_ext.h>
#endif

#include "dd/dd.h"
#include "utilities/common/bdd_parameters.h"
#include "utilities/model/globals.h"

namespace {

volatile sig_atomic_t statistics_on_signal = 0;

// Everything below runs inside the signal handler, so it calls only
// async-signal-safe functions: no allocation, no stdio locking.

void write_all(int fd, const char* data, std::size_t size) {
  while (size > 0) {
    ssize_t written = write(fd, data, size);
    if (written <= 0) return;
    data += written;
    size -= static_cast<std::size_t>(written);
  }
}

void write_text(int fd, const char* text) { write_all(fd, text, std::strlen(text)); }

const char* signal_name(int signal) {
  switch (signal) {
    case SIGINT:
      return "SIGINT\n";
    case SIGABRT:
      return "SIGABRT\n";
    case SIGPIPE:
      return "SIGPIPE\n";
    case SIGTERM:
      return "SIGTERM\n";
    default:
      return "SIG OTHER\n";
  }
}

// Writes the bytes standard output holds in its buffer straight to its file,
// as the flush of a normal exit would; the stream itself is not touched, since
// the interrupted code may be inside it.
void write_pending_output() {
#if defined(__GLIBC__)
  write_all(STDOUT_FILENO, stdout->_IO_write_base, __fpending(stdout));
#endif
}

}  // namespace

void set_signal_statistics(bool enabled) { statistics_on_signal = enabled ? 1 : 0; }

namespace {

const int handled_signals[] = {SIGINT, SIGPIPE, SIGABRT, SIGTERM};

// Keeps a second signal (a SIGPIPE raised by the writes below, another
// interrupt) from cutting into the report of the first.
void block_handled_signals() {
  sigset_t set;
  sigemptyset(&set);
  for (int signal : handled_signals) sigaddset(&set, signal);
  sigprocmask(SIG_BLOCK, &set, nullptr);
}

}  // namespace

void qorin_signal_handler(int signal) {
  block_handled_signals();
  write_text(STDERR_FILENO, "\nCaught signal ");
  write_text(STDERR_FILENO, signal_name(signal));
  write_pending_output();
  if (statistics_on_signal && parameters != nullptr && parameters->manager != nullptr)
    parameters->manager->write_info(STDOUT_FILENO);
  _exit(signal);
}

void install_signal_handler() {
  struct sigaction action;
  std::memset(&action, 0, sizeof action);
  action.sa_handler = qorin_signal_handler;
  sigemptyset(&action.sa_mask);
  action.sa_flags = 0;
  for (int signal : handled_signals) sigaction(signal, &action, nullptr);
}

void reset_signal_handling() {
  set_signal_statistics(false);
  for (int signal : handled_signals) std::signal(signal, SIG_DFL);
}
