#include "utilities/common/worker_processes.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <ctime>
#include <iostream>
#include <string>

#include "support/child_process.h"
#include "utilities/common/byte_record.h"
#include "utilities/common/standard_output.h"
#include "utilities/common/stop.h"

namespace {

using test_processes::child_result;
using test_processes::orphan_watch;
using test_processes::run_child;

constexpr record_kind test_record{{'T', 'E', 'S', 'T'}, 1};

// Parts whose values are their bytes.
work_parts<std::string> byte_parts(const std::function<std::string(std::size_t)>& run) {
  auto same = [](const std::string& bytes) { return bytes; };
  return {run, same, same};
}

// The text part k prints: a line, and for every third part a long block, longer than a
// channel holds at once, so that frames arrive in pieces.
std::string part_text(std::size_t k) {
  std::string text = "part " + std::to_string(k) + "\n";
  if (k % 3 == 2) text += std::string(200'000 + k, static_cast<char>('a' + k % 26)) + "\n";
  return text;
}

// Takes `seconds` of processor time in a loop.
void take_processor_time(double seconds) {
  auto now = [] {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
  };
  const double end = now() + seconds;
  while (now() < end) {
  }
}

// Runs `count` parts under the bound `workers` in a child process; part k prints part_text(k)
// and sends back k, bytes of every value (zeros too) and whether it ran in a worker; the run
// prints what it takes. The child ends with status 0 when it gets there.
child_result run_counted_parts(int workers, std::size_t count,
                               const std::function<void(std::size_t)>& inside = nullptr) {
  return run_child([=] {
    set_worker_limit(workers, true);
    const pid_t run = getpid();
    std::string every_byte;
    for (int b = 0; b < 256; ++b) every_byte += static_cast<char>(b);
    run_parts<std::string>(
        count, byte_parts([&](std::size_t k) {
          std::cout << part_text(k);
          if (inside) inside(k);
          return byte_writer(test_record).put(k).put_text(every_byte).put(getpid() != run).bytes();
        }),
        [&](std::size_t k, const std::string& bytes) {
          byte_reader result(bytes, test_record);
          const auto sent = result.get<std::size_t>();
          const bool intact = result.get_text() == every_byte;
          const bool from_worker = result.get<bool>();
          result.end();
          std::cout << "took " << k << (sent == k && intact ? "" : " wrong")
                    << (from_worker ? " from a worker" : "") << "\n";
        });
    std::cout.flush();
    _exit(0);
  });
}

std::string expected_text(std::size_t count, std::size_t stop_after, bool in_workers) {
  std::string text;
  for (std::size_t k = 0; k < count && k <= stop_after; ++k) {
    text += part_text(k);
    if (k < stop_after) text += "took " + std::to_string(k) + (in_workers ? " from a worker" : "") + "\n";
  }
  return text;
}

TEST(WorkerProcesses, PrintAndTakeThePartsInTheirOrderWithAnyNumberOfWorkers) {
  for (int workers : {1, 2, 8}) {
    for (std::size_t count : {0, 1, 2, 3, 17}) {
      SCOPED_TRACE(std::to_string(workers) + " workers, " + std::to_string(count) + " parts");
      orphan_watch watch;
      const child_result r = run_counted_parts(workers, count);
      EXPECT_EQ(r.status, 0);
      EXPECT_EQ(r.err, "");
      EXPECT_TRUE(r.out == expected_text(count, count, workers > 1 && count > 1)) << r.out.substr(0, 400);
      EXPECT_TRUE(watch.all_ended());
    }
  }
}

// A part that stops the process stops the run there, after the parts before it, with the
// part's text and status, as in one process.
TEST(WorkerProcesses, APartThatStopsTheProcessStopsTheRunInItsPlace) {
  for (int workers : {1, 4}) {
    SCOPED_TRACE(std::to_string(workers) + " workers");
    orphan_watch watch;
    const child_result r = run_counted_parts(workers, 12, [](std::size_t k) {
      if (k == 5) stop_with_message("Error: part five stops.", 7);
    });
    EXPECT_EQ(r.status, 7);
    EXPECT_TRUE(r.out == expected_text(12, 5, workers > 1) + "Error: part five stops.\n")
        << r.out.substr(0, 400);
    EXPECT_TRUE(watch.all_ended());
  }
}

// A worker that dies without its result (killed, or ending on its own) ends the run at once
// with a message and status 1, never with the takes of every part.
TEST(WorkerProcesses, AWorkerThatDiesEndsTheRunWithAMessage) {
  const struct {
    const char* name;
    void (*die)();
    const char* message;
  } cases[] = {
      {"killed", [] { raise(SIGKILL); },
       "Error: a worker process was killed by signal 9 (Killed); the run's results are incomplete.\n"},
      {"aborted", [] { abort(); },
       "Error: a worker process was killed by signal 6 (Aborted); the run's results are incomplete.\n"},
      {"ended", [] { _exit(3); },
       "Error: a worker process ended with status 3 before sending its results; the run's results are "
       "incomplete.\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    orphan_watch watch;
    const child_result r = run_counted_parts(4, 12, [&](std::size_t k) {
      if (k == 6) c.die();
    });
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.out.find(c.message), std::string::npos) << r.out.substr(0, 400);
    EXPECT_EQ(r.out.find("took 11"), std::string::npos);
    EXPECT_TRUE(watch.all_ended());
  }
}

// A standard output that takes nothing more (a full disk) ends the run and its workers; the
// run says so on standard error and fails.
TEST(WorkerProcesses, AFullStandardOutputEndsTheWorkers) {
  orphan_watch watch;
  const child_result r = run_child([] {
    const int full = open("/dev/full", O_WRONLY);
    dup2(full, STDOUT_FILENO);
    watch_standard_output();
    set_worker_limit(4, true);
    run_parts<std::string>(40, byte_parts([](std::size_t k) {
                             std::cout << part_text(k);
                             sleep(k == 39 ? 60 : 0);
                             return std::string();
                           }),
                           [](std::size_t, const std::string&) {});
    std::exit(0);
  });
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err.rfind("Error: the results could not all be written to standard output", 0), 0u) << r.err;
  EXPECT_TRUE(watch.all_ended(2));
}

// Once the parts go to workers, the parts left of one group go to one worker in their order,
// so that what one of them leaves in the worker's memory (a memo) serves the others; the run
// still prints and takes the parts in their order.
TEST(WorkerProcesses, AGroupGoesToOneWorker) {
  orphan_watch watch;
  const child_result r = run_child([] {
    set_worker_limit(4, true);
    static std::vector<std::size_t> done_here;  // the parts this process did, in order
    work_parts<std::string> parts = byte_parts([](std::size_t k) {
      std::cout << "part " << k << "\n";
      std::string seen;
      for (const std::size_t before : done_here)
        if (before % 5 == k % 5) seen += std::to_string(before) + " ";
      done_here.push_back(k);
      return std::to_string(getpid()) + ":" + seen;
    });
    parts.group = [](std::size_t k) { return k % 5; };
    std::vector<std::string> pid_of_group(5);
    run_parts<std::string>(23, parts, [&](std::size_t k, const std::string& value) {
      const std::string pid = value.substr(0, value.find(':'));
      std::string expected;  // every part of its group before it, in order
      for (std::size_t before = k % 5; before < k; before += 5) expected += std::to_string(before) + " ";
      const bool same_worker = pid_of_group[k % 5].empty() || pid_of_group[k % 5] == pid;
      pid_of_group[k % 5] = pid;
      const bool here = pid == std::to_string(getpid());
      std::cout << "took " << k << (value.substr(value.find(':') + 1) == expected ? "" : " missing")
                << (same_worker ? "" : " moved") << (here ? " here" : "") << "\n";
    });
    std::cout.flush();
    _exit(0);
  });
  EXPECT_EQ(r.status, 0);
  std::string expected;
  for (int k = 0; k < 23; ++k) expected += "part " + std::to_string(k) + "\ntook " + std::to_string(k) + "\n";
  EXPECT_EQ(r.out, expected);
  EXPECT_TRUE(watch.all_ended());
}

// A group whose parts cost enough is split: a worker left without parts takes the later half of
// its parts left (and fills its memo again), and the run still prints and takes every part in
// its order. A part's cost is the processor time it takes, so the split comes however busy the
// machine is: the third worker waits from the start, and once the first worker has ended two
// parts of 40 ms each, half of the nine parts left in the waiting worker save far more than a
// split must.
TEST(WorkerProcesses, AGroupOfDearPartsIsSplitBetweenWorkers) {
  orphan_watch watch;
  const child_result r = run_child([] {
    set_worker_limit(3, true);
    work_parts<std::string> parts = byte_parts([](std::size_t k) {
      std::cout << "part " << k << "\n";
      if (k < 12) take_processor_time(0.04);
      return std::to_string(getpid());
    });
    parts.group = [](std::size_t k) { return std::size_t{k < 12 ? 0u : 1u}; };
    std::vector<std::string> pids;
    run_parts<std::string>(13, parts, [&](std::size_t k, const std::string& pid) {
      std::cout << "took " << k << "\n";
      if (k < 12 && std::find(pids.begin(), pids.end(), pid) == pids.end()) pids.push_back(pid);
    });
    std::cout << "workers " << (pids.size() > 1 ? "several" : "one") << "\n";
    std::cout.flush();
    _exit(0);
  });
  EXPECT_EQ(r.status, 0);
  std::string expected;
  for (int k = 0; k < 13; ++k) expected += "part " + std::to_string(k) + "\ntook " + std::to_string(k) + "\n";
  EXPECT_EQ(r.out, expected + "workers several\n");
  EXPECT_TRUE(watch.all_ended());
}

// A worker that dies while others wait for a split of a group ends the run as any lost worker
// does, and takes the waiting workers with it.
TEST(WorkerProcesses, AWorkerThatDiesWhileOthersWaitEndsTheRun) {
  orphan_watch watch;
  const child_result r = run_child([] {
    set_worker_limit(4, true);
    work_parts<std::string> parts = byte_parts([](std::size_t k) {
      if (k < 8) usleep(30'000);
      if (k == 6) raise(SIGKILL);
      return std::string();
    });
    parts.group = [](std::size_t k) { return std::size_t{k < 8 ? 0u : 1u}; };
    run_parts<std::string>(9, parts, [](std::size_t, const std::string&) {});
    _exit(0);
  });
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out,
            "Error: a worker process was killed by signal 9 (Killed); the run's results are incomplete.\n");
  EXPECT_TRUE(watch.all_ended());
}

// Deciding whether workers pay reads each part's group a bounded number of times, however many
// parts there are: never when workers cannot start (TALVEN_JOBS=1), once per part when they
// might but do not (one group).
TEST(WorkerProcesses, ThePartsGroupsAreReadOnceNotOncePerPart) {
  const struct {
    const char* name;
    int workers;
    bool at_once;
    std::size_t most_reads;
  } cases[] = {{"one job", 1, false, 0}, {"one job, at once", 1, true, 0}, {"one group", 8, true, 3000}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    set_worker_limit(c.workers, c.at_once);
    std::size_t reads = 0, taken = 0;
    work_parts<std::string> parts = byte_parts([](std::size_t) { return std::string(); });
    parts.group = [&](std::size_t) {
      ++reads;
      return std::size_t{0};
    };
    run_parts<std::string>(3000, parts, [&](std::size_t, const std::string&) { ++taken; });
    EXPECT_EQ(taken, 3000u);
    EXPECT_LE(reads, c.most_reads);
  }
  reset_worker_limit();
}

// The parts left are reckoned at the cost of the last parts when they cost more than the mean:
// a work whose first parts are cheap and the rest dear goes to workers once its parts grow dear.
TEST(WorkerProcesses, ThePartsLeftCostWhatTheLastCostWhenThatIsMore) {
  std::vector<double> cheap_then_dear(200, 0.0);
  for (double at = 0.25; at <= 0.5; at += 0.25) cheap_then_dear.push_back(at);
  std::vector<double> dear_then_cheap = {1, 2, 2.01, 2.02};
  const struct {
    const char* name;
    std::vector<double> ended_at;
    std::size_t count;
    double left;
  } cases[] = {
      {"none done", {}, 10, 0},
      {"even", {1, 2, 3, 4}, 10, 6},
      {"cheap, then dear: the last 25 parts", cheap_then_dear, 212, 0.5 / 25 * 10},
      {"dear, then cheap: the mean", dear_then_cheap, 14, 2.02 / 4 * 10},
      {"two done", {0.5, 0.6}, 12, 0.3 * 10},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_NEAR(seconds_left(c.ended_at, c.count), c.left, 1e-9);
  }
}

TEST(WorkerProcesses, TheBoundComesFromTalvenJobs) {
  const struct {
    const char* value;
    bool accepted;
  } cases[] = {{"1", true},
               {"8", true},
               {"", true},
               {"1000000", true},
               {"0", false},
               {"1000001", false},
               {"-2", false},
               {"two", false},
               {"3x", false},
               {" 4", false},
               {"99999999999999999999", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value);
    setenv("TALVEN_JOBS", c.value, 1);
    const std::string problem = read_worker_limit();
    EXPECT_EQ(problem.empty(), c.accepted) << problem;
    if (!c.accepted) {
      EXPECT_EQ(problem, std::string("Error: TALVEN_JOBS must be a whole number from 1 to 1000000, not \"") +
                             c.value + "\".");
    }
  }
  unsetenv("TALVEN_JOBS");
  reset_worker_limit();
}

}  // namespace
