// Whether a file given to the run is no regular file.
#include "utilities/common/irregular_file.h"

#include <filesystem>

bool is_irregular_file(const std::string& path, bool folders_count) {
  std::error_code error;
  const auto status = std::filesystem::status(path, error);
  if (error || !std::filesystem::exists(status) || std::filesystem::is_regular_file(status)) return false;
  return folders_count || !std::filesystem::is_directory(status);
}
