#pragma once
// Files that must not be opened for reading: a fifo would block the open, a device such as
// /dev/zero would be read without end.
#include <string>

// Whether `path` names something that exists and is no regular file; a folder counts only when
// `folders_count` is set. Missing files are left to their readers.
bool is_irregular_file(const std::string& path, bool folders_count);
