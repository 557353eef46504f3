// Writing a file through a temporary file renamed into place.
#include "utilities/common/file_replacement.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

#include "utilities/common/unfinished_file.h"

namespace {

bool write_whole(int fd, const std::string& text) {
  for (std::size_t done = 0; done < text.size();) {
    const ssize_t n = write(fd, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      if (n == 0) errno = EIO;
      return false;
    }
    done += static_cast<std::size_t>(n);
  }
  return true;
}

mode_t created_file_mode() {
  const mode_t mask = umask(0);
  umask(mask);
  return 0644 & ~mask;
}

// Writes, flushes to disk and closes the open temporary file; false with errno set on failure.
bool fill(int fd, const std::string& text) {
  const bool written = write_whole(fd, text) && fchmod(fd, created_file_mode()) == 0 && fsync(fd) == 0;
  const int reason = errno;
  const bool closed = close(fd) == 0;
  if (!written) errno = reason;
  return written && closed;
}

// The mkostemp pattern of the temporary file for `path`: its name followed by ".XXXXXX", in
// the same folder. Where that would be longer than the folder allows a name to be, the name
// is cut short first (between two UTF-8 characters), so that any name that can be written
// has a temporary file.
std::string temporary_pattern(const std::string& path) {
  const std::string suffix = ".XXXXXX";
  const std::size_t slash = path.rfind('/');
  const std::size_t name_start = slash == std::string::npos ? 0 : slash + 1;
  const std::string folder = name_start == 0 ? "." : path.substr(0, name_start);
  long longest = pathconf(folder.c_str(), _PC_NAME_MAX);
  if (longest <= 0) longest = NAME_MAX;
  const std::size_t most = static_cast<std::size_t>(longest);
  std::size_t kept = path.size() - name_start;
  if (kept + suffix.size() > most) {
    kept = most > suffix.size() ? most - suffix.size() : 0;
    while (kept > 0 && (static_cast<unsigned char>(path[name_start + kept]) & 0xC0) == 0x80) --kept;
  }
  return path.substr(0, name_start + kept) + suffix;
}

}  // namespace

std::string replace_file(const std::string& path, const std::string& text) {
  const std::string pattern = temporary_pattern(path);
  std::vector<char> temporary(pattern.begin(), pattern.end());
  temporary.push_back('\0');
  // Recorded before the file exists, so that no signal finds it unrecorded; mkostemp fills
  // in the name in place.
  set_unfinished_file(temporary.data());
  const int fd = mkostemp(temporary.data(), O_CLOEXEC);
  if (fd < 0) {
    const int reason = errno;
    set_unfinished_file(nullptr);
    return std::strerror(reason);
  }
  const bool replaced = fill(fd, text) && std::rename(temporary.data(), path.c_str()) == 0;
  const int reason = errno;
  if (!replaced) unlink(temporary.data());
  set_unfinished_file(nullptr);
  return replaced ? "" : std::strerror(reason);
}
