// Writing a file through a temporary file renamed into place.
#include "utilities/common/file_replacement.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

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

}  // namespace

std::string replace_file(const std::string& path, const std::string& text) {
  const std::string pattern = path + ".XXXXXX";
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
