// Runs the program's work on a thread with a large stack.
#include "utilities/common/large_stack.h"

#include <pthread.h>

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

}  // namespace

int run_with_large_stack(int (*body)(int, char**), int argc, char** argv) {
  call c{body, argc, argv, 0};
  pthread_attr_t attributes;
  pthread_t thread;
  bool started = false;
  if (pthread_attr_init(&attributes) == 0) {
    started = pthread_attr_setstacksize(&attributes, stack_bytes) == 0 &&
              pthread_create(&thread, &attributes, run_call, &c) == 0;
    pthread_attr_destroy(&attributes);
  }
  if (!started) return body(argc, argv);
  pthread_join(thread, nullptr);
  return c.result;
}
