// Worker processes for the parts of a work: forks, pipes, and the order of the parts' texts.
#include "utilities/common/worker_processes.h"

#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <utility>
#include <iostream>
#include <optional>
#include <sstream>
#include <vector>

#include "utilities/common/part_queue.h"
#include "utilities/common/stop.h"
#include "utilities/common/worker_memory.h"
#include "utilities/common/worker_processes_pages.h"

namespace {

int limit = 0;       // 0: the machine's cores
bool eager = false;  // every work of two parts or more goes to workers at once
bool inside_worker = false;

// The workers alive, for the signal handler and the exit hook (0: a free slot).
constexpr int max_workers = 256;
std::atomic<pid_t> live[max_workers];
// Set when a signal handler kills the workers to end the run: their deaths are then no news.
std::atomic<bool> run_ending{false};

// The processor time the run's process has taken, in seconds.
double processor_seconds() {
  timespec now{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

int cores() { return static_cast<int>(std::max(1L, sysconf(_SC_NPROCESSORS_ONLN))); }

// The run's private pages in memory, in bytes (RssAnon of /proc/self/status); 0 when unknown.
std::size_t private_resident() {
  std::ifstream in("/proc/self/status");
  for (std::string line; std::getline(in, line);)
    if (line.compare(0, 8, "RssAnon:") == 0) return std::strtoull(line.c_str() + 8, nullptr, 10) * 1024;
  return 0;
}

// A worker's start costs about a second per 64 MiB the run holds: it copies the run's pages in
// memory at once (worker_processes_pages.h; 0.1 to 0.17 s of processor time for a run of 10 MiB,
// measured on the loaded 8-core machine the program is tuned on), and a fork at least.
double start_seconds(std::size_t resident) {
  return std::max(0.02, static_cast<double>(resident) / (64.0 * (1 << 20)));
}

// How many workers the parts left get, in `groups` groups, when their estimated work is
// `seconds`, and how many of them copy the run's pages: at most the bound and the groups, as
// many as the memory holds (worker_memory.h), and so few that each has at least four times its
// start's cost to do (a worker also fills again the memos the run's first parts filled, which
// makes its first parts slower than the run's). One worker: the parts are better done in the
// run's own process.
// The groups are counted only when the cheaper tests leave workers possible.
worker_memory_plan workers_for(const std::function<std::size_t()>& count_groups, double seconds) {
  if (!workers_possible()) return {1, 0};
  if (!eager && seconds < 4 * start_seconds(0)) return {1, 0};
  const std::size_t groups = count_groups();
  if (groups < 2) return {1, 0};
  const std::size_t wanted = std::min(
      {groups, static_cast<std::size_t>(limit > 0 ? limit : cores()), static_cast<std::size_t>(max_workers)});
  const std::size_t resident = private_resident();
  worker_memory_plan plan = plan_worker_memory(wanted, resident, memory_available());
  if (eager) return plan;
  const double worth = seconds / (4 * start_seconds(resident));
  plan.workers = std::min(plan.workers, static_cast<std::size_t>(std::max(1.0, worth)));
  plan.copies = std::min(plan.copies, plan.workers);
  return plan;
}

// Writes on a worker's channel; a channel whose other end is gone fails the write instead of
// raising SIGPIPE.
bool write_all(int fd, const char* data, std::size_t size) {
  while (size > 0) {
    const ssize_t n = send(fd, data, size, MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    data += n;
    size -= static_cast<std::size_t>(n);
  }
  return true;
}

// What a worker sends for one part: the part's text and bytes and the processor seconds it took,
// or, when the part ended the process, its text and the status it ended with. The header opens
// with its tag and the version of its layout, and has no padding.
struct frame_header {
  char tag[4];
  std::uint16_t version;
  std::uint8_t stopped;
  std::uint8_t unused;
  std::uint32_t part;
  std::int32_t status;
  std::uint64_t text_size, data_size;
  double seconds;
};
static_assert(sizeof(frame_header) == 40, "a frame header has no padding");
constexpr char frame_tag[4] = {'P', 'A', 'R', 'T'};
constexpr std::uint16_t frame_version = 2;

frame_header header_of(std::uint32_t part, bool stopped, int status, const std::string& text,
                       const std::string& data, double seconds = 0) {
  return {{frame_tag[0], frame_tag[1], frame_tag[2], frame_tag[3]},
          frame_version,
          static_cast<std::uint8_t>(stopped),
          0,
          part,
          status,
          text.size(),
          data.size(),
          seconds};
}

bool well_formed(const frame_header& header) {
  return std::memcmp(header.tag, frame_tag, sizeof frame_tag) == 0 && header.version == frame_version &&
         header.stopped <= 1;
}
struct frame {
  frame_header header;
  std::string text, data;
};

bool send_frame(int fd, const frame_header& header, const std::string& text, const std::string& data) {
  return write_all(fd, reinterpret_cast<const char*>(&header), sizeof header) &&
         write_all(fd, text.data(), text.size()) && write_all(fd, data.data(), data.size());
}

// The worker side. The part under way, its captured text and the pipe to the run, for the
// exit hook that sends them when the part ends the process.
struct worker_state {
  int results = -1;
  std::uint32_t part = 0;
  std::ostringstream captured;
};
worker_state* running_worker = nullptr;

void send_stop(int status, void*) {
  std::cout.flush();
  const std::string text = running_worker->captured.str();
  send_frame(running_worker->results, header_of(running_worker->part, true, status, text, ""), text, "");
  // Not stop_with_message: this runs inside the exit of the worker, whose other hooks (the check
  // of standard output) belong to the run.
  _exit(status);
}

// Signals: the run alone answers an interrupt or a termination, and kills its workers; a worker
// dies with its run, and a write to a run that is gone or an abort end it silently (the run
// then reports it).
void prepare_worker_signals(pid_t run) {
  signal(SIGINT, SIG_IGN);
  signal(SIGTERM, SIG_IGN);
  signal(SIGPIPE, SIG_DFL);
  signal(SIGABRT, SIG_DFL);
  sigset_t none;
  sigemptyset(&none);
  sigprocmask(SIG_SETMASK, &none, nullptr);
  prctl(PR_SET_PDEATHSIG, SIGKILL);
  if (getppid() != run) _exit(1);
}

// Reads `size` bytes; false when the other end closed or failed first.
bool read_all(int fd, char* at, std::size_t size) {
  for (std::size_t got = 0; got < size;) {
    const ssize_t n = read(fd, at + got, size - got);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    got += static_cast<std::size_t>(n);
  }
  return true;
}

bool read_order(int fd, std::uint32_t* part) {
  return read_all(fd, reinterpret_cast<char*>(part), sizeof *part);
}

// The byte a worker sends once it holds its own copy of the run's pages.
constexpr char ready = 'r';

// A worker's life: it copies the run's pages when `copy` says so, then does the parts the run
// sends it until the run sends none.
[[noreturn]] void serve(pid_t run, int channel, bool copy,
                        const std::function<std::string(std::size_t)>& work) {
  inside_worker = true;
  for (std::atomic<pid_t>& pid : live) pid = 0;
  prepare_worker_signals(run);
  if (copy) own_shared_pages();
  if (!write_all(channel, &ready, 1)) _exit(1);
  static worker_state state;
  state.results = channel;
  running_worker = &state;
  std::cout.clear();
  std::cout.rdbuf(state.captured.rdbuf());
  on_exit(send_stop, nullptr);
  while (read_order(channel, &state.part)) {
    state.captured.str("");
    const double start = processor_seconds();
    const std::string data = work(state.part);
    std::cout.flush();
    const std::string text = state.captured.str();
    const frame_header header = header_of(state.part, false, 0, text, data, processor_seconds() - start);
    if (!send_frame(channel, header, text, data)) _exit(1);
  }
  _exit(0);
}

// The run's side.
// A worker as the run sees it: its process and its end of the channel, a pair of sockets on
// which the run sends the numbers of the parts, shuts its side when none is left, and reads
// the frames.
struct worker {
  pid_t pid = -1;
  int channel = -1;
  std::optional<std::uint32_t> part;  // the part it works on
  std::string inbox;                  // bytes read and not yet a whole frame
  int slot = -1;
  std::size_t group = SIZE_MAX;  // the group of its parts (part_queue)
  bool ended = false;            // told that no part is left for it
};

void close_fd(int& fd) {
  if (fd >= 0) close(fd);
  fd = -1;
}

int take_slot(pid_t pid) {
  for (int slot = 0; slot < max_workers; ++slot) {
    pid_t free = 0;
    if (live[slot].compare_exchange_strong(free, pid)) return slot;
  }
  return -1;
}

void end_all_workers(int, void*) {
  end_workers_now();
  for (std::atomic<pid_t>& pid : live) {
    const pid_t ended = pid.exchange(0);
    if (ended > 0) waitpid(ended, nullptr, 0);
  }
}

// Every worker killed and waited for.
void end_workers(std::vector<worker>& workers) {
  for (worker& w : workers) {
    close_fd(w.channel);
    if (w.pid > 0 && live[w.slot].exchange(0) == w.pid) {
      kill(w.pid, SIGKILL);
      waitpid(w.pid, nullptr, 0);
    }
  }
}

std::string ending(int status) {
  if (WIFSIGNALED(status))
    return "was killed by signal " + std::to_string(WTERMSIG(status)) + " (" + strsignal(WTERMSIG(status)) +
           ")";
  return "ended with status " + std::to_string(WEXITSTATUS(status)) + " before sending its results";
}

[[noreturn]] void stop_on_lost_worker(std::vector<worker>& workers, worker& lost) {
  // The handler that killed the workers ends the run itself.
  while (run_ending) pause();
  int status = 0;
  waitpid(lost.pid, &status, 0);
  live[lost.slot] = 0;
  end_workers(workers);
  stop_with_message("Error: a worker process " + ending(status) + "; the run's results are incomplete.");
}

class worker_pool {
 public:
  // Workers for the parts `first` .. `count` - 1, the first `copies` of them copying the run's
  // pages.
  worker_pool(std::size_t first, std::size_t count, const worker_memory_plan& plan, part_queue queue,
              const std::function<std::string(std::size_t)>& work)
      : count_(count), queue_(std::move(queue)), printed_(first) {
    static const bool hooked = on_exit(end_all_workers, nullptr) == 0;
    (void)hooked;
    std::cout.flush();
    std::fflush(stdout);
    std::fflush(stderr);
    const pid_t run = getpid();
    for (std::size_t k = 0; k < plan.workers; ++k) start(run, k < plan.copies, work);
    for (worker& w : workers_) give_part(w);
    for (worker& w : workers_) {
      char sent = 0;
      if (!read_all(w.channel, &sent, 1) || sent != ready) stop_on_lost_worker(workers_, w);
    }
    if (plan.copies > 0) reclaim_own_pages();
  }
  ~worker_pool() { end_workers(workers_); }

  // The next part's frame, in the order of the parts.
  frame next() {
    while (!done_[printed_]) wait_for_frames();
    frame f = std::move(*done_[printed_]);
    done_[printed_++].reset();
    return f;
  }
  // Ends the workers, then the run as the part that printed `text` ended its worker: a part
  // that stopped with a message printed it last, and the run stops with that line; a part that
  // ended otherwise (its last words on standard error) adds nothing to what it printed.
  [[noreturn]] void stop(const std::string& text, int status) {
    end_workers(workers_);
    if (text.empty() || text.back() != '\n') {
      std::cout << text;
      std::ostream nowhere(nullptr);
      stop_with_message("", status, nowhere);
    }
    const std::string lines = text.substr(0, text.size() - 1);
    const std::size_t last = lines.rfind('\n');
    const std::size_t line = last == std::string::npos ? 0 : last + 1;
    std::cout << lines.substr(0, line);
    stop_with_message(lines.substr(line), status);
  }

 private:
  void start(pid_t run, bool copy, const std::function<std::string(std::size_t)>& work) {
    int channel[2];
    if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, channel) != 0)
      stop_with_message("Error: no channel for a worker process.");
    const pid_t pid = fork();
    if (pid == 0) {
      for (worker& w : workers_) close(w.channel);
      close(channel[0]);
      serve(run, channel[1], copy, work);
    }
    close(channel[1]);
    worker w;
    w.channel = channel[0];
    if (pid < 0) {
      close_fd(w.channel);
      if (workers_.empty()) stop_with_message("Error: no worker process could be started.");
      return;
    }
    w.pid = pid;
    w.slot = take_slot(pid);
    workers_.push_back(std::move(w));
  }

  // Gives the worker its next part; without one, it waits for a split of a group or, when
  // none can come, is told that no part is left.
  void give_part(worker& w) {
    const part_queue::order next = queue_.next(&w.group);
    if (next.part) {
      const auto part = static_cast<std::uint32_t>(*next.part);
      w.part = part;
      if (write_all(w.channel, reinterpret_cast<const char*>(&part), sizeof part)) return;
      stop_on_lost_worker(workers_, w);
    }
    w.part.reset();
    if (!next.wait) end_parts(w);
  }

  void end_parts(worker& w) {
    w.ended = true;
    shutdown(w.channel, SHUT_WR);
  }

  // The workers waiting for a part, asked again once a part ended (it may make a split pay).
  void give_waiting_parts() {
    for (worker& w : workers_)
      if (w.channel >= 0 && !w.part && !w.ended) give_part(w);
  }

  void wait_for_frames() {
    std::vector<pollfd> fds;
    std::vector<worker*> polled;
    for (worker& w : workers_)
      if (w.channel >= 0) {
        fds.push_back({w.channel, POLLIN, 0});
        polled.push_back(&w);
      }
    if (fds.empty()) stop_with_message("Error: the worker processes ended before the last part.");
    if (poll(fds.data(), fds.size(), -1) < 0) {
      if (errno == EINTR) return;
      stop_with_message(std::string("Error: waiting for the worker processes failed (") + strerror(errno) +
                        ").");
    }
    for (std::size_t k = 0; k < fds.size(); ++k)
      if (fds[k].revents != 0) read_from(*polled[k]);
  }

  void read_from(worker& w) {
    char buffer[1 << 16];
    const ssize_t n = read(w.channel, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) return;
    if (n <= 0) {
      if (w.part || !w.inbox.empty()) stop_on_lost_worker(workers_, w);
      close_fd(w.channel);
      return;
    }
    w.inbox.append(buffer, static_cast<std::size_t>(n));
    while (w.inbox.size() >= sizeof(frame_header)) {
      frame f;
      std::memcpy(&f.header, w.inbox.data(), sizeof f.header);
      if (!well_formed(f.header)) {
        end_workers(workers_);
        stop_with_message("Error: a worker process sent a garbled frame.");
      }
      const std::size_t size = sizeof f.header + f.header.text_size + f.header.data_size;
      if (w.inbox.size() < size) return;
      f.text = w.inbox.substr(sizeof f.header, f.header.text_size);
      f.data = w.inbox.substr(sizeof f.header + f.header.text_size, f.header.data_size);
      w.inbox.erase(0, size);
      if (!w.part || f.header.part != *w.part) {
        end_workers(workers_);
        stop_with_message("Error: a worker process sent a result out of turn.");
      }
      done_[f.header.part] = std::move(f);
      if (done_[*w.part]->header.stopped) {
        w.part.reset();
        end_parts(w);
      } else {
        queue_.took(w.group, f.header.seconds);
        give_part(w);
        give_waiting_parts();
      }
    }
  }

  std::size_t count_;
  std::vector<worker> workers_;
  part_queue queue_;
  std::size_t printed_ = 0;
  std::vector<std::optional<frame>> done_ = std::vector<std::optional<frame>>(count_);
};

}  // namespace

std::string read_worker_limit() {
  reset_worker_limit();
  const char* eager_text = std::getenv("TALVEN_EAGER_WORKERS");
  eager = eager_text != nullptr && std::string(eager_text) == "1";
  const char* text = std::getenv("TALVEN_JOBS");
  if (text == nullptr || *text == '\0') return "";
  char* end = nullptr;
  errno = 0;
  const long value = std::strtol(text, &end, 10);
  if (!std::isdigit(static_cast<unsigned char>(*text)) || *end != '\0' || errno != 0 || value < 1 ||
      value > 1'000'000)
    return std::string("Error: TALVEN_JOBS must be a whole number from 1 to 1000000, not \"") + text + "\".";
  limit = static_cast<int>(value);
  return "";
}

void reset_worker_limit() {
  limit = 0;
  eager = false;
}

bool workers_possible() { return !inside_worker && limit != 1; }

void set_worker_limit(int workers, bool at_once) {
  limit = workers;
  eager = at_once;
}

double seconds_left(const std::vector<double>& ended_at, std::size_t count) {
  const std::size_t done = ended_at.size();
  if (done == 0) return 0;
  const std::size_t recent = std::min(done, std::max<std::size_t>(2, done / 8));
  const double before_recent = done > recent ? ended_at[done - recent - 1] : 0;
  const double each = std::max(ended_at.back() / static_cast<double>(done),
                               (ended_at.back() - before_recent) / static_cast<double>(recent));
  return each * static_cast<double>(count - done);
}

void run_part_runners(const part_runners& parts) {
  // The parts run here, one after the other, until the processor time they took shows that
  // the parts left pay for workers (from two parts on: the first often costs more than the
  // others).
  const std::size_t count = parts.count;
  std::vector<double> ended_at;  // processor seconds from the start to the end of each part done here
  const double start = processor_seconds();
  std::size_t part = 0;
  worker_memory_plan plan{1, 0};
  groups_left groups(count, parts.group);
  for (; part < count; ++part) {
    if (part >= 2 || eager) {
      plan = workers_for([&] { return groups.from(part); }, seconds_left(ended_at, count));
      if (plan.workers > 1) break;
    }
    parts.here(part);
    ended_at.push_back(processor_seconds() - start);
  }
  if (part == count) return;
  worker_pool pool(part, count, plan, part_queue(part, count, parts.group), parts.there);
  for (; part < count; ++part) {
    const frame f = pool.next();
    if (f.header.stopped) pool.stop(f.text, f.header.status);
    if (!f.text.empty()) std::cout << f.text << std::flush;
    parts.take(part, f.data);
  }
}

void end_workers_now() {
  run_ending = true;
  for (std::atomic<pid_t>& pid : live) {
    const pid_t worker = pid.load();
    if (worker > 0) kill(worker, SIGKILL);
  }
}
