// The pages a forked worker shares with its run, made each process's own in one pass.
#include "utilities/common/worker_processes_pages.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#ifndef MADV_POPULATE_WRITE
#define MADV_POPULATE_WRITE 23
#endif

namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool address_sanitizer = true;
#else
constexpr bool address_sanitizer = false;
#endif

struct page_range {
  std::uintptr_t start, end;
};

std::size_t page_size() { return static_cast<std::size_t>(sysconf(_SC_PAGESIZE)); }

std::string read_maps() {
  std::string text;
  const int fd = open("/proc/self/maps", O_RDONLY | O_CLOEXEC);
  if (fd < 0) return text;
  char buffer[1 << 14];
  for (ssize_t n; (n = read(fd, buffer, sizeof buffer)) > 0;)
    text.append(buffer, static_cast<std::size_t>(n));
  close(fd);
  return text;
}

// The private writable anonymous mappings (the heap among them), from /proc/self/maps.
std::vector<page_range> anonymous_mappings() {
  std::vector<page_range> found;
  const std::string maps = read_maps();
  for (std::size_t at = 0; at < maps.size();) {
    std::size_t end = maps.find('\n', at);
    if (end == std::string::npos) end = maps.size();
    const std::string line = maps.substr(at, end - at);
    at = end + 1;
    unsigned long start = 0, stop = 0, inode = 0;
    char perms[5] = {};
    int name_at = 0;
    if (std::sscanf(line.c_str(), "%lx-%lx %4s %*s %*s %lu %n", &start, &stop, perms, &inode, &name_at) < 4)
      continue;
    const std::string name = line.substr(static_cast<std::size_t>(name_at));
    if (std::strcmp(perms, "rw-p") == 0 && inode == 0 && (name.empty() || name == "[heap]"))
      found.push_back({start, stop});
  }
  return found;
}

// The runs of pages of `mapping` in memory; runs a few pages apart are taken as one. The
// mapping is read a window at a time: a reserved mapping (a sanitizer's shadow, a large stack)
// can span terabytes with few pages in memory.
std::vector<page_range> resident_runs(const page_range& mapping) {
  const std::size_t page = page_size();
  constexpr std::size_t window = std::size_t{1} << 16;  // pages a call to mincore reads
  constexpr std::size_t gap = 16;
  std::vector<unsigned char> in(window);
  std::vector<page_range> runs;
  for (std::uintptr_t from = mapping.start; from < mapping.end; from += window * page) {
    const std::size_t pages = std::min<std::size_t>(window, (mapping.end - from) / page);
    if (mincore(reinterpret_cast<void*>(from), pages * page, in.data()) != 0) return runs;
    for (std::size_t k = 0; k < pages; ++k) {
      if ((in[k] & 1) == 0) continue;
      const std::uintptr_t at = from + k * page;
      if (!runs.empty() && at - runs.back().end <= gap * page)
        runs.back().end = at + page;
      else
        runs.push_back({at, at + page});
    }
  }
  return runs;
}

// Puts a copy of `run` in fresh pages in its place. Nothing but the copy writes to the run
// between the copy and the move (the stack under way is never a run), so no write is lost.
void copy_in_place(const page_range& run) {
  const std::size_t size = run.end - run.start;
  void* old = reinterpret_cast<void*>(run.start);
  void* fresh =
      mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_POPULATE, -1, 0);
  if (fresh == MAP_FAILED) return;
  std::memcpy(fresh, old, size);
  if (mremap(fresh, size, size, MREMAP_MAYMOVE | MREMAP_FIXED, old) == MAP_FAILED) munmap(fresh, size);
}

bool holds(const page_range& range, const void* address) {
  const auto at = reinterpret_cast<std::uintptr_t>(address);
  return range.start <= at && at < range.end;
}

}  // namespace

void own_shared_pages() {
  // The copy would read the poisoned bytes between the allocator's blocks: under the address
  // sanitizer the pages stay shared.
  if (address_sanitizer) return;
  const int here = 0;
  for (const page_range& mapping : anonymous_mappings()) {
    if (holds(mapping, &here)) continue;
    for (const page_range& run : resident_runs(mapping)) copy_in_place(run);
  }
}

void reclaim_own_pages() {
  // Under the address sanitizer no worker copied its pages, so none are the run's to reclaim.
  if (address_sanitizer) return;
  for (const page_range& mapping : anonymous_mappings())
    for (const page_range& run : resident_runs(mapping))
      madvise(reinterpret_cast<void*>(run.start), run.end - run.start, MADV_POPULATE_WRITE);
}
