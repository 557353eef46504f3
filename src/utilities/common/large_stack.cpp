// Runs the program's work on a large stack: a thread of its own, or the grown main stack.
#include "utilities/common/large_stack.h"

#include <alloca.h>
#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <new>
#include <string>

#include "utilities/common/stop.h"

namespace {

// The pages are only reserved, and touched only as deep as a walk goes.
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
// guard gap the system keeps below a stack) free, and at most to 1 GiB.
void grow_main_stack() {
  rlimit limit;
  if (getrlimit(RLIMIT_STACK, &limit) != 0) return;
  stack_room room;
  if (!read_main_stack_room(&room) || room.floor >= room.low) return;
  const std::size_t used = room.high - room.low;
  const std::size_t free_below = room.low - room.floor;
  const std::size_t growth = std::min(stack_bytes, free_below - free_below / 8);
  const rlim_t wanted = std::min<rlim_t>(used + growth, limit.rlim_max);
  if (limit.rlim_cur != RLIM_INFINITY && limit.rlim_cur < wanted) {
    limit.rlim_cur = wanted;
    setrlimit(RLIMIT_STACK, &limit);
  }
}

// What a search for room takes at once beyond the reserve, so that it runs once a megabyte.
constexpr std::size_t room_step = std::size_t{1} << 20;
// What taking room leaves of the address space to the heap, at least.
constexpr std::size_t heap_margin = std::size_t{2} << 20;
// The gap the system keeps free between a growing stack and the mapping below it, with some to
// spare.
constexpr std::size_t growth_gap = (std::size_t{1} << 20) + (std::size_t{1} << 16);
constexpr std::size_t page = 4096;

// The calling thread's stack as a walk may use it: the lowest address it may reach, and the
// bytes it keeps in reserve below a walk's frame for the frames that do not ask for room (an
// eighth of the stack, at most 1 MB).
struct stack_extent {
  std::uintptr_t floor = 0;
  std::size_t reserve = 0;
};

// The stack as the system describes it now (for the main thread, as far as its present limit
// lets it grow), above its guard pages and, where the main stack may grow up to the mapping
// below it, above the gap kept there. A floor of 0 when there is no description.
stack_extent describe_stack() {
  pthread_attr_t attributes;
  if (pthread_getattr_np(pthread_self(), &attributes) != 0) return {};
  void* low = nullptr;
  std::size_t size = 0, guard = 0;
  pthread_attr_getstack(&attributes, &low, &size);
  pthread_attr_getguardsize(&attributes, &guard);
  pthread_attr_destroy(&attributes);
  rlimit limit;
  const bool main_thread = getpid() == gettid();
  const bool up_to_mapping = main_thread && (getrlimit(RLIMIT_STACK, &limit) != 0 ||
                                             limit.rlim_cur == RLIM_INFINITY || size < limit.rlim_cur);
  if (low == nullptr) return {};
  const std::size_t below = up_to_mapping ? growth_gap : std::max(guard, page);
  return {reinterpret_cast<std::uintptr_t>(low) + below, std::min(std::size_t{1} << 20, size / 8)};
}

// The stack's extent, described again only when the stack's limit has changed since it last
// was (the description of the main stack reads the process's map).
thread_local stack_extent extent;
thread_local rlim_t limit_described = 0;
const stack_extent& current_extent() {
  rlimit limit{};
  if (getrlimit(RLIMIT_STACK, &limit) != 0 || extent.floor == 0 || limit.rlim_cur != limit_described) {
    extent = describe_stack();
    limit_described = limit.rlim_cur;
  }
  return extent;
}

// The addresses down to which the calling thread's stack has been found to have room, and
// down to which its pages have been touched (under a limit on the address space only); 0
// before the first.
thread_local std::uintptr_t room_low = 0;
thread_local std::uintptr_t touched_low = 0;

std::uintptr_t frame() { return reinterpret_cast<std::uintptr_t>(__builtin_frame_address(0)); }

// The bytes of address space left under the limit, read without taking any from the heap;
// SIZE_MAX without a limit.
std::size_t free_address_space() {
  rlim_t limit;
  if (!address_space_limited(&limit)) return SIZE_MAX;
  char text[64] = {};
  const int file = open("/proc/self/statm", O_RDONLY);
  if (file < 0) return 0;
  const ssize_t length = read(file, text, sizeof text - 1);
  close(file);
  if (length <= 0) return 0;
  const std::size_t used = std::strtoull(text, nullptr, 10) * static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
  return used < limit ? limit - used : 0;
}

// Touches the stack's pages below the caller down to `lowest`, so that they are the stack's
// for good.
__attribute__((noinline)) void touch_down_to(std::uintptr_t lowest) {
  const std::uintptr_t here = frame();
  if (here <= lowest + page) return;
  const std::size_t size = here - lowest - page;  // this frame's own use stays above lowest
  volatile char* block = static_cast<volatile char*>(alloca(size));
  for (std::size_t at = size; at > 0; at -= std::min(at, page)) block[at - 1] = 0;
}

// Ends the run as an allocation that finds no memory ends it.
[[noreturn]] void end_as_out_of_memory() {
  if (const std::new_handler handler = std::get_new_handler()) handler();
  stop_with_message("Error: out of memory.");
}

// How deep the stack's pages are the stack's for good: down to touched_low, or at least as
// deep as the caller.
std::uintptr_t touched_below(std::uintptr_t here) { return touched_low ? std::min(touched_low, here) : here; }

// Finds room for the reserve below `here`, and for a step more where there is some; under a
// limit on the address space takes it. False when the stack's limit leaves no room even for the
// reserve; the run ends when the memory left cannot hold it.
bool take_room(std::uintptr_t here) {
  const stack_extent& stack = current_extent();
  if (stack.floor == 0) return true;  // nothing to go by: the walk goes on as it always did
  if (here < stack.floor + stack.reserve) return false;
  const std::uintptr_t needed = here - stack.reserve;
  std::uintptr_t wanted = needed - std::min(room_step, needed - stack.floor);
  const std::size_t free = free_address_space();
  if (free != SIZE_MAX) {
    // The pages below those already touched need memory of the address space.
    const std::uintptr_t touched = touched_below(here);
    const std::size_t available = free > heap_margin ? free - heap_margin : 0;
    if (touched > wanted && touched - wanted > available) wanted = touched - available;
    if (wanted > needed) end_as_out_of_memory();
    touch_down_to(wanted);
    touched_low = std::min(touched, wanted);
  }
  room_low = wanted;
  return true;
}

}  // namespace

int run_with_large_stack(int (*body)(int, char**), int argc, char** argv) {
  call c{body, argc, argv, 0};
  pthread_t thread;
  rlim_t unused;
  if (!address_space_limited(&unused) && start_thread(&thread, &c)) {
    pthread_join(thread, nullptr);
    return c.result;
  }
  grow_main_stack();
  return body(argc, argv);
}

std::size_t stack_bytes_left() {
  const std::uintptr_t here = frame();
  const std::uintptr_t stack_floor = current_extent().floor;
  if (!stack_floor || here <= stack_floor) return 0;
  std::size_t left = here - stack_floor;
  const std::size_t free = free_address_space();
  if (free != SIZE_MAX) left = std::min(left, here - touched_below(here) + free / 2);
  return left;
}

bool stack_has_room() {
  const std::uintptr_t here = frame();
  return (room_low && here >= room_low + extent.reserve) || take_room(here);
}

void ensure_nesting_room() {
  if (!stack_has_room())
    stop_with_message("Error: the model nests terms or conditions too deeply for the stack.");
}
