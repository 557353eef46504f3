#pragma once
// Runs code in a child process and collects what it writes and how it ends.
#include <functional>
#include <string>

namespace test_processes {

struct child_result {
  int status;  // exit status, or -1 when the child did not exit normally
  std::string out;
  std::string err;
};

// Runs `body` in a child process whose standard output and error are pipes (standard output
// closed for reading when `close_output` is set) and collects both streams and the exit status.
// `while_running`, when given, is called in the parent with the child's process id and the
// descriptor of its standard output before the rest of both streams is read; it returns what
// it read of standard output.
child_result run_child(const std::function<void()>& body, bool close_output = false,
                       const std::function<std::string(int pid, int out)>& while_running = nullptr);

// Reads from `fd` until `text` has arrived or the stream ends; returns what was read.
std::string read_until(int fd, const std::string& text);

}  // namespace test_processes
