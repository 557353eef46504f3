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

// Runs the parts 0 .. count - 1 of a work. `work(i)` does part i, printing on standard output
// (std::cout) what the run prints there, and returns what the run needs of the part as bytes;
// `take(i, bytes)` gets those bytes in the run's own process, for the parts in their order,
// each right after the part's text is printed. The parts run in the run's own process, one
// after the other, until the time they took shows that the parts left pay for the start of
// workers (or at once, when eager); then in worker processes, as many at once as the bound and
// the memory available allow (each counted as large as the run is now, and a quarter more).
// Inside a worker, every part runs in the worker. A part that stops the process (stop_with_message,
// exhausted memory) stops the run there, after the parts before it, with its text and status.
// A worker that dies otherwise (a signal, an exit without its result) stops the run at once
// with a message and status 1. No worker outlives the call, nor the run when it ends early.
void run_parts(std::size_t count, const std::function<std::string(std::size_t)>& work,
               const std::function<void(std::size_t, const std::string&)>& take);

// True inside a worker process: a part whose result the run takes in memory when it runs in
// the run's own process sends bytes only from a worker.
bool inside_worker_process();

// Kills every worker at once; only async-signal-safe calls, for the signal handler.
void end_workers_now();
