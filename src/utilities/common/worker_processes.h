#pragma once
// Worker processes for a work that splits into parts which do not read each other's results.
// A worker is a fork of the run, with its own copy of everything the parts read; it writes no
// file and prints nothing itself: what a part prints is captured and sent back with the part's
// result, and the run prints it in the order of the parts, as one process would. What a part
// changes in memory (a table it fills, a cache, a setting) stays in the worker: the run sees
// only the bytes the part returns, so a part must return all the run needs of it.
#include <cstddef>
#include <functional>
#include <string>
#include <vector>

// Reads the bound on the workers a run has at once from TALVEN_JOBS (unset or empty: the
// machine's cores; 1: no worker, every part runs in the run's own process), and whether works
// go to workers at once from TALVEN_EAGER_WORKERS ("1": yes, for tests; else only where they
// pay). Returns the problem when the bound is no whole number from 1 to 1000000, else an empty
// text.
std::string read_worker_limit();
// Puts the bound and the eagerness back to their values at process start.
void reset_worker_limit();
// Sets them directly (tests).
void set_worker_limit(int workers, bool at_once = false);

// Whether a work may go to workers at all: not inside a worker, nor under TALVEN_JOBS=1.
bool workers_possible();

// The parts 0 .. count - 1 of a work, each giving the run a value. `run(i)` does part i,
// printing on standard output (std::cout) what the run prints there, and returns what the run
// needs of it; a part done in a worker comes back through `encode` and `decode` as bytes, one
// done in the run's own process as it is. `group(i)`, when given, names the parts that fill
// and read one memo: once the parts go to workers, a worker takes every part left of a group,
// in their order, so that its memo serves them as the run's serves them in one process.
template <class value>
struct work_parts {
  std::function<value(std::size_t)> run;
  std::function<std::string(const value&)> encode;
  std::function<value(const std::string&)> decode;
  std::function<std::size_t(std::size_t)> group = nullptr;
};

// What run_parts needs of a work, its values as bytes or as they are (the untyped form it calls).
struct part_runners {
  std::size_t count;
  std::function<void(std::size_t)> here;                      // part i, taken, in the run
  std::function<std::string(std::size_t)> there;              // part i in a worker: its bytes
  std::function<void(std::size_t, const std::string&)> take;  // in the run: a worker's bytes
  std::function<std::size_t(std::size_t)> group;
};
void run_part_runners(const part_runners& parts);

// The processor seconds the parts left of a work of `count` parts will take, from the ends of
// the parts done (`ended_at`, processor seconds from the start of the first): each is reckoned
// to cost what the last parts cost (the last eighth, two at least) when that is more than the
// mean so far, so that a work whose first parts are cheap and the rest not goes to workers as
// soon as its parts grow dear.
double seconds_left(const std::vector<double>& ended_at, std::size_t count);

// Runs the parts of a work; `take(i, value)` gets each part's value in the run's own process,
// for the parts in their order, each right after the part's text is printed. The parts run in
// the run's own process, one after the other, until the processor time they took shows that
// the parts left pay for the start of workers (or at once, when eager); then in worker
// processes, as many at once as the bound, the groups and the memory available allow (see
// worker_memory.h). Inside a worker, every part runs in the worker. A part that stops the process (stop_with_message, exhausted memory) stops the run
// there, after the parts before it, with its text and status. A worker that dies otherwise (a
// signal, an exit without its result) stops the run at once with a message and status 1. No
// worker outlives the call, nor the run when it ends early.
template <class value>
void run_parts(std::size_t count, const work_parts<value>& parts,
               const std::function<void(std::size_t, value)>& take) {
  run_part_runners({count, [&](std::size_t k) { take(k, parts.run(k)); },
                    [&](std::size_t k) { return parts.encode(parts.run(k)); },
                    [&](std::size_t k, const std::string& bytes) { take(k, parts.decode(bytes)); },
                    parts.group});
}

// Kills every worker at once; only async-signal-safe calls, for the signal handler.
void end_workers_now();
