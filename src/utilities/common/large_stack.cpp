// Runs the program's work on a large stack: a thread of its own, or the grown main stack.
#include "utilities/common/large_stack.h"

#include <pthread.h>
#include <signal.h>
#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <string>

namespace {

// About 12 MB per million characters of nested function text are needed; the
// pages are only reserved, and touched only as deep as a walk goes.
constexpr std::size_t stack_bytes = std::size_t{1} << 30;

// The stack the work runs on; 0 until run_with_large_stack has chosen it.
std::size_t work_stack = 0;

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

bool address_space_limited(rlim_t* limit) {
  rlimit current;
  if (getrlimit(RLIMIT_AS, &current) != 0 || current.rlim_cur == RLIM_INFINITY) return false;
  *limit = current.rlim_cur;
  return true;
}

// The main thread's stack as the process's map shows it: its lowest and highest address and
// the highest end of the mappings below it, up to which it may grow. False when the map cannot
// be read.
struct stack_room {
  unsigned long floor = 0, low = 0, high = 0;
};
bool read_main_stack_room(stack_room* room) {
  std::ifstream maps("/proc/self/maps");
  std::string line;
  unsigned long previous_end = 0;
  while (std::getline(maps, line)) {
    unsigned long start = 0, end = 0;
    if (std::sscanf(line.c_str(), "%lx-%lx", &start, &end) != 2) return false;
    if (line.find("[stack]") != std::string::npos) {
      *room = stack_room{previous_end, start, end};
      return true;
    }
    previous_end = end;
  }
  return false;
}

// Lets the main stack grow into the room below it, keeping an eighth of the room (at least the
// guard gap the system keeps below a stack) free, and at most to 1 GiB. Returns the bytes the
// stack may still grow by, under the resulting limit.
std::size_t grow_main_stack() {
  rlimit limit;
  if (getrlimit(RLIMIT_STACK, &limit) != 0) return 0;
  stack_room room;
  if (!read_main_stack_room(&room) || room.floor >= room.low) return limit.rlim_cur;
  const std::size_t used = room.high - room.low;
  const std::size_t free_below = room.low - room.floor;
  const std::size_t growth = std::min(stack_bytes, free_below - free_below / 8);
  const rlim_t wanted = std::min<rlim_t>(used + growth, limit.rlim_max);
  if (limit.rlim_cur != RLIM_INFINITY && limit.rlim_cur < wanted) {
    limit.rlim_cur = wanted;
    if (setrlimit(RLIMIT_STACK, &limit) != 0) getrlimit(RLIMIT_STACK, &limit);
  }
  return std::min<rlim_t>(growth, limit.rlim_cur - std::min<rlim_t>(used, limit.rlim_cur));
}

// The calling thread's stack size, for calls before the work's stack is chosen.
std::size_t calling_thread_stack() {
  pthread_attr_t attributes;
  std::size_t size = 0;
  if (pthread_getattr_np(pthread_self(), &attributes) != 0) return 0;
  pthread_attr_getstacksize(&attributes, &size);
  pthread_attr_destroy(&attributes);
  return size;
}

}  // namespace

int run_with_large_stack(int (*body)(int, char**), int argc, char** argv) {
  call c{body, argc, argv, 0};
  pthread_t thread;
  rlim_t unused;
  if (!address_space_limited(&unused) && start_thread(&thread, &c)) {
    work_stack = stack_bytes;
    pthread_join(thread, nullptr);
    return c.result;
  }
  work_stack = grow_main_stack();
  return body(argc, argv);
}

std::size_t work_stack_bytes() {
  const std::size_t stack = work_stack ? work_stack : calling_thread_stack();
  rlim_t limit;
  return address_space_limited(&limit) ? std::min<rlim_t>(stack, limit / 2) : stack;
}
