#pragma once
// The memory the workers of a run may take: what the machine, the run's control group and its
// address-space limit leave, and how many workers fit in it.
#include <cstddef>
#include <optional>
#include <string>

// The memory the run and its workers can still take, in bytes: the machine's available memory
// (MemAvailable of /proc/meminfo), less where the run's control group, or any group above it
// (a slice, a pod), allows less (none when its use is at its limit); nothing when neither can
// be read. The files are read under `root` (tests give a folder that stands for the machine's).
std::optional<std::size_t> memory_available(const std::string& root = "");

// How a work's workers use the memory left to them.
struct worker_memory_plan {
  std::size_t workers;  // at most as many as asked, at least 1
  std::size_t copies;   // how many of them copy the run's pages at their start
};

// For `wanted` workers of a run whose private resident pages take `resident` bytes, with
// `available` bytes left (nothing: unknown, and no bound; 0: none, and one worker, the run
// itself). Each worker may grow as large as the run is now and a quarter more, so no more start
// than the memory holds that way: the run never ends for want of memory where it would have
// finished alone. A worker copies the run's pages at its start
// (worker_processes_pages.h) only while the copies fit in half of the memory available and in
// the room the address-space limit (ulimit -v) leaves a process; the others share the pages
// with the run, each copied at its first write.
worker_memory_plan plan_worker_memory(std::size_t wanted, std::size_t resident,
                                      std::optional<std::size_t> available);
