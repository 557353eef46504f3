// Reading an input file whole, with the reason of a failure.
#include "utilities/common/input_file.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {

std::string failure(const std::string& verb, const std::string& path, const std::string& kind, int error) {
  return "Error: cannot " + verb + " the " + kind + " file " + path + " (" + std::strerror(error) + ").";
}

// 0 for a file that is no folder, else the error of reading it.
int folder_error(std::FILE* in) {
  struct stat status;
  if (fstat(fileno(in), &status) != 0) return errno;
  return S_ISDIR(status.st_mode) ? EISDIR : 0;
}

}  // namespace

input_file read_input_file(const std::string& path, const std::string& kind) {
  std::FILE* in = std::fopen(path.c_str(), "r");
  if (in == nullptr) return {"", failure("open", path, kind, errno)};
  const int error = folder_error(in);
  if (error != 0) {
    std::fclose(in);
    return {"", failure("open", path, kind, error)};
  }
  input_file read;
  char block[1 << 16];
  for (std::size_t n; (n = std::fread(block, 1, sizeof block, in)) > 0;) read.text.append(block, n);
  if (std::ferror(in)) read = {"", failure("read", path, kind, errno)};
  std::fclose(in);
  return read;
}
