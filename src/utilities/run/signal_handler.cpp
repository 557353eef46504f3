// The handler of the signals that end a run.
#include "utilities/run/signal_handler.h"

#include <signal.h>
#include <unistd.h>

#include <time.h>

#include <atomic>
#include <csignal>
#include <cstdio>
#include <cstring>
#if defined(__GLIBC__)
#include <stdio_ext.h>
#endif

#include "dd/dd.h"
#include "utilities/common/bdd_parameters.h"
#include "utilities/common/unfinished_file.h"
#include "utilities/common/worker_processes.h"
#include "utilities/model/globals.h"

namespace {

volatile sig_atomic_t statistics_on_signal = 0;
// Set by the first handler to run. Signals sent to the process reach one thread only, but a
// thread's own SIGPIPE or abort may coincide with an interrupt taken by another: the first
// handler ends the process, the second waits for that end.
std::atomic_flag handling = ATOMIC_FLAG_INIT;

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

// Waits, for at most about a second, until no other thread is inside a write to standard
// output, so that the bytes it holds are not written twice or cut; a thread stuck in a write
// to a full pipe does not keep the handler from ending the process.
void wait_for_standard_output() {
  const timespec pause_between_tries = {0, 5'000'000};
  for (int tries = 0; tries < 200; ++tries) {
    if (ftrylockfile(stdout) == 0) return;
    nanosleep(&pause_between_tries, nullptr);
  }
}

[[noreturn]] void wait_for_the_end() {
  for (;;) pause();
}

}  // namespace

void set_signal_statistics(bool enabled) { statistics_on_signal = enabled ? 1 : 0; }

namespace {

const int handled_signals[] = {SIGINT, SIGPIPE, SIGABRT, SIGTERM};

}  // namespace

void qorin_signal_handler(int signal) {
  if (handling.test_and_set()) wait_for_the_end();
  end_workers_now();
  if (const char* name = unfinished_file()) unlink(name);
  write_text(STDERR_FILENO, "\nCaught signal ");
  write_text(STDERR_FILENO, signal_name(signal));
  wait_for_standard_output();
  write_pending_output();
  if (statistics_on_signal && parameters != nullptr && parameters->manager != nullptr)
    parameters->manager->write_info(STDOUT_FILENO);
  // Not stop_with_message: a signal handler may make async-signal-safe calls only.
  _exit(signal);
}

void install_signal_handler() {
  struct sigaction action;
  std::memset(&action, 0, sizeof action);
  action.sa_handler = qorin_signal_handler;
  // While the handler runs, the other handled signals wait (a SIGPIPE raised by its own
  // writes, a second interrupt): the handler never returns, so they never cut into it.
  sigemptyset(&action.sa_mask);
  for (int signal : handled_signals) sigaddset(&action.sa_mask, signal);
  action.sa_flags = 0;
  for (int signal : handled_signals) sigaction(signal, &action, nullptr);
}

void reset_signal_handling() {
  set_signal_statistics(false);
  set_unfinished_file(nullptr);
  handling.clear();
  for (int signal : handled_signals) std::signal(signal, SIG_DFL);
}
