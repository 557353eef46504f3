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

// While it lives, this process inherits the processes its children leave behind (the child
// subreaper of the system), so that a test can see whether any of them outlived its parent.
class orphan_watch {
 public:
  orphan_watch();
  ~orphan_watch();
  orphan_watch(const orphan_watch&) = delete;
  orphan_watch& operator=(const orphan_watch&) = delete;
  // Waits up to `seconds` for every process left behind to end, reaping them; true when none
  // is left alive by then.
  bool all_ended(double seconds = 5) const;
};

// Reads from `fd` until `text` has arrived or the stream ends; returns what was read.
std::string read_until(int fd, const std::string& text);

}  // namespace test_processes
