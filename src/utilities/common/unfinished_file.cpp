// The name of the file being written under a temporary name, and its removal on signals.
#include "utilities/common/unfinished_file.h"

#include <signal.h>
#include <unistd.h>

#include <cstring>

namespace {

const char* volatile unfinished = nullptr;

// Signals whose default action ends the process and that the run does not catch itself.
const int ending_signals[] = {SIGHUP,  SIGQUIT,   SIGUSR1, SIGUSR2, SIGALRM,
                              SIGXCPU, SIGVTALRM, SIGPROF, SIGXFSZ};
constexpr int signal_count = sizeof ending_signals / sizeof ending_signals[0];
// The dispositions replaced while a name is recorded, and which of them were replaced.
struct sigaction replaced[signal_count];
bool was_replaced[signal_count] = {};

// Removes the file, then lets the signal take its default action once the handler returns:
// the process ends as it would have without the handler.
void remove_and_end(int number) {
  if (const char* name = unfinished) unlink(name);
  ::signal(number, SIG_DFL);
  raise(number);
}

void take_over_ending_signals() {
  struct sigaction action;
  std::memset(&action, 0, sizeof action);
  sigemptyset(&action.sa_mask);
  for (int signal : ending_signals) sigaddset(&action.sa_mask, signal);
  for (int i = 0; i < signal_count; ++i) {
    struct sigaction current;
    if (sigaction(ending_signals[i], nullptr, &current) != 0 || current.sa_handler != SIG_DFL ||
        (current.sa_flags & SA_SIGINFO) != 0)
      continue;
    // A write beyond the file size limit then fails with "File too large", as on a full disk.
    action.sa_handler = ending_signals[i] == SIGXFSZ ? SIG_IGN : remove_and_end;
    was_replaced[i] = sigaction(ending_signals[i], &action, &replaced[i]) == 0;
  }
}

void give_back_ending_signals() {
  for (int i = 0; i < signal_count; ++i)
    if (was_replaced[i]) sigaction(ending_signals[i], &replaced[i], nullptr);
  std::memset(was_replaced, 0, sizeof was_replaced);
}

}  // namespace

void set_unfinished_file(const char* name) {
  const bool was_recorded = unfinished != nullptr;
  unfinished = name;
  if (name != nullptr && !was_recorded) take_over_ending_signals();
  if (name == nullptr && was_recorded) give_back_ending_signals();
}

const char* unfinished_file() { return unfinished; }
