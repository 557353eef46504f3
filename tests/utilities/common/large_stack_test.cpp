// The program under limits on its address space and stack: the work's stack never takes the
// memory the run needs, and deep nesting gives the unlimited run's answer or a clear refusal.
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <unistd.h>

#include <string>

#include "support/child_process.h"
#include "support/paths.h"
#include "support/scratch_dir.h"

namespace {

using test_processes::child_result;

constexpr rlim_t kilobytes = 1024;
constexpr rlim_t megabytes = 1024 * kilobytes;

// Runs the program with "-q" on `model` in `folder` under the given limits (0: none).
child_result run_limited(const scratch_dir& folder, const std::string& model, rlim_t address_space,
                         rlim_t stack = 0) {
  const std::string binary = test_paths::talven_binary();
  return test_processes::run_child([&] {
    if (chdir(folder.file("").c_str()) != 0) _exit(101);
    const rlimit space = {address_space, address_space};
    if (address_space && setrlimit(RLIMIT_AS, &space) != 0) _exit(102);
    const rlimit frame = {stack, stack};
    if (stack && setrlimit(RLIMIT_STACK, &frame) != 0) _exit(103);
    execl(binary.c_str(), "talven", "-q", model.c_str(), static_cast<char*>(nullptr));
  });
}

bool found_two_attractors(const child_result& r) {
  return r.status == 0 && r.out.find("number of attractors = 2\n") != std::string::npos;
}

// A chain of 100 copies (two attractors) needs a few tens of megabytes. The 1 GiB stack once
// counted against the limit and left too little of one just above it.
TEST(LargeStack, ALargerAddressSpaceLimitNeverDoesWorse) {
  scratch_dir folder;
  std::string chain = "n0, n0\n";
  for (int i = 1; i < 100; ++i) chain += "n" + std::to_string(i) + ", n" + std::to_string(i - 1) + "\n";
  folder.write("chain.bnet", chain);
  for (const rlim_t limit : {70 * megabytes, 500 * megabytes, 1080000 * kilobytes, 2048 * megabytes}) {
    SCOPED_TRACE(std::to_string(limit / kilobytes) + " KB");
    const child_result r = run_limited(folder, "chain.bnet", limit);
    EXPECT_TRUE(found_two_attractors(r)) << r.status << r.out << r.err;
  }
}

// Under a limit the work runs on the main stack, grown as far as the room below it allows;
// the nesting bound shrinks to what the stack it has can hold.
TEST(LargeStack, DeepNestingUnderLimitsIsAnsweredOrRefused) {
  const struct {
    rlim_t address_space, stack;
    int depth;
    bool answered;
  } cases[] = {
      {900000 * kilobytes, 0, 20000, true},
      {900000 * kilobytes, 8 * megabytes, 10000, true},
      {900000 * kilobytes, 8 * megabytes, 20000, false},  // a stack that cannot grow
      {70 * megabytes, 0, 100000, false},                 // too little memory for so deep a stack
  };
  scratch_dir folder;
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.address_space / kilobytes) + " KB, stack " + std::to_string(c.stack) +
                 ", depth " + std::to_string(c.depth));
    folder.write("net.bnet",
                 "a, " + std::string(c.depth, '(') + "b" + std::string(c.depth, ')') + "\nb, b\n");
    const child_result r = run_limited(folder, "net.bnet", c.address_space, c.stack);
    if (c.answered) {
      EXPECT_TRUE(found_two_attractors(r)) << r.status << r.out.substr(0, 200) << r.err;
    } else {
      const std::string refusal =
          "Error: line 1 of net.bnet has a malformed function (it nests parentheses and negations more than ";
      EXPECT_EQ(r.out.substr(0, refusal.size()), refusal);
      EXPECT_EQ(r.status, 1);
    }
  }
}

}  // namespace
