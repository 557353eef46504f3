// Runs the program's work on a thread with a large stack.
#include "utilities/common/large_stack.h"

#include <pthread.h>
#include <signal.h>

#include <cstddef>

namespace {

// About 12 MB per million characters of nested function text are needed; the
// pages are only reserved, and touched only as deep as a walk goes.
constexpr std::size_t stack_bytes = std::size_t{1} << 30;

struct call {
  int (*body)(int, char**);
  int argc;
  char** argv;
  int result;
};

void* run_call(void* data) {
  call* c = static_cast<call*>(data);
  c->result = c->body(c->argc, c->argv);
  return nullptr;
}

// The thread starts with the signals sent to the process from outside (an interrupt, a
// termination) blocked, so that the waiting main thread alone takes them: the handler then
// never runs twice at once. Signals the work raises itself (a write to a closed pipe, an abort)
// stay with the thread that raised them.
bool start_thread(pthread_t* thread, call* c) {
  pthread_attr_t attributes;
  if (pthread_attr_init(&attributes) != 0) return false;
  sigset_t outside, kept;
  sigemptyset(&outside);
  sigaddset(&outside, SIGINT);
  sigaddset(&outside, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &outside, &kept);
  const bool started = pthread_attr_setstacksize(&attributes, stack_bytes) == 0 &&
                       pthread_create(thread, &attributes, run_call, c) == 0;
  pthread_sigmask(SIG_SETMASK, &kept, nullptr);
  pthread_attr_destroy(&attributes);
  return started;
}

}  // namespace

int run_with_large_stack(int (*body)(int, char**), int argc, char** argv) {
  call c{body, argc, argv, 0};
  pthread_t thread;
  const bool started = start_thread(&thread, &c);
  if (!started) return body(argc, argv);
  pthread_join(thread, nullptr);
  return c.result;
}
