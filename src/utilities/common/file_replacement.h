#pragma once
// Writing a file whole or not at all.
#include <string>

// Replaces the file `path` with `text`: the text goes to a new file in the same folder, which
// is renamed to `path` once it is complete and on disk (its name is `path` and a random
// suffix, cut short when the folder allows no name that long). A full disk, a write error or a signal
// during the write thus never leaves `path` empty or cut, and a file already there stays as it
// was. The new file gets the permissions a newly created file gets (0644 less the umask).
// Returns an empty string, or the system's reason for the failure ("No space left on device"),
// in which case nothing is left behind.
std::string replace_file(const std::string& path, const std::string& text);
