// The memory a run's workers may take, from /proc and the run's limits.
#include "utilities/common/worker_memory.h"

#include <sys/resource.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

namespace {

// The first line of `file` that starts with `field`, read as a number of kilobytes (or of
// bytes, when `unit` is 1); nothing when the file or the field is missing.
std::optional<std::size_t> number_field(const std::string& file, const std::string& field,
                                        std::size_t unit = 1024) {
  std::ifstream in(file);
  for (std::string line; std::getline(in, line);)
    if (line.compare(0, field.size(), field) == 0) {
      const std::string value = line.substr(field.size());
      if (value.find_first_of("0123456789") == std::string::npos) return std::nullopt;
      return std::strtoull(value.c_str(), nullptr, 10) * unit;
    }
  return std::nullopt;
}

// The folder of the run's control group under `mount` (the version 2 group when `controller`
// is empty, else the version 1 group of that controller), as /proc/self/cgroup under `root`
// names it; the mount itself when the group's own folder is not seen there (a namespaced view).
std::string group_folder(const std::string& root, const std::string& mount, const std::string& controller) {
  std::ifstream in(root + "/proc/self/cgroup");
  for (std::string line; std::getline(in, line);) {
    const std::size_t first = line.find(':');
    const std::size_t second = line.find(':', first + 1);
    if (first == std::string::npos || second == std::string::npos) continue;
    const std::string controllers = "," + line.substr(first + 1, second - first - 1) + ",";
    if (controller.empty() ? controllers != ",,"
                           : controllers.find("," + controller + ",") == std::string::npos)
      continue;
    const std::string folder = mount + line.substr(second + 1);
    std::error_code unknown;
    if (std::filesystem::is_directory(folder, unknown)) return folder;
  }
  return mount;
}

// The least room (a limit less its use) of the group in `folder` and of its ancestors up to
// `mount`: a group may take no more than any group above it leaves. Nothing when none of them
// has a limit; one without reads "max" (v2) or a number near 2^63 (v1).
std::optional<std::size_t> least_room(const std::string& mount, std::string folder,
                                      const std::string& limit_file, const std::string& use_file) {
  std::optional<std::size_t> least;
  for (;;) {
    const std::optional<std::size_t> limit = number_field(folder + "/" + limit_file, "", 1);
    if (limit && *limit < (std::size_t{1} << 62)) {
      const std::size_t room =
          *limit - std::min(*limit, number_field(folder + "/" + use_file, "", 1).value_or(0));
      least = std::min(least.value_or(room), room);
    }
    if (folder.size() <= mount.size()) return least;
    folder.erase(folder.rfind('/'));
  }
}

// What the run's control group and those above it still allow (cgroup v2, then v1); nothing
// when there is no limit.
std::optional<std::size_t> group_room(const std::string& root) {
  const std::string v2_mount = root + "/sys/fs/cgroup";
  if (const std::optional<std::size_t> room =
          least_room(v2_mount, group_folder(root, v2_mount, ""), "memory.max", "memory.current"))
    return room;
  const std::string v1_mount = root + "/sys/fs/cgroup/memory";
  return least_room(v1_mount, group_folder(root, v1_mount, "memory"), "memory.limit_in_bytes",
                    "memory.usage_in_bytes");
}

// The address space a process may still map under its limit (ulimit -v); nothing without one.
std::optional<std::size_t> address_room() {
  rlimit limit{};
  if (getrlimit(RLIMIT_AS, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) return std::nullopt;
  const std::size_t mapped = number_field("/proc/self/status", "VmSize:").value_or(limit.rlim_cur);
  return limit.rlim_cur - std::min<std::size_t>(limit.rlim_cur, mapped);
}

}  // namespace

std::optional<std::size_t> memory_available(const std::string& root) {
  std::optional<std::size_t> available = number_field(root + "/proc/meminfo", "MemAvailable:");
  if (const std::optional<std::size_t> room = group_room(root))
    available = available ? std::min(*available, *room) : *room;
  return available;
}

worker_memory_plan plan_worker_memory(std::size_t wanted, std::size_t resident,
                                      std::optional<std::size_t> available) {
  worker_memory_plan plan{std::max<std::size_t>(1, wanted), 0};
  if (!available) return plan;
  const std::size_t each = resident + resident / 4 + (std::size_t{64} << 20);
  plan.workers = std::min(plan.workers, std::max<std::size_t>(1, *available / each));
  // A copy is made next to the pages it replaces, a stretch at a time: it needs the room of
  // the largest stretch, at most the run's pages.
  const std::optional<std::size_t> room = address_room();
  if (room && *room < resident) return plan;
  plan.copies = resident == 0 ? plan.workers : std::min(plan.workers, *available / 2 / resident);
  return plan;
}
