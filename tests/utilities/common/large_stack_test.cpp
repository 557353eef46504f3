// The program under limits on its address space and stack: the work's stack never takes the
// memory the run needs, and deep nesting gives the unlimited run's answer or a clear refusal.
#include <gtest/gtest.h>

#include <sys/mman.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdint>
#include <fstream>
#include <string>

#include "support/child_process.h"
#include "support/paths.h"
#include "support/scratch_dir.h"
#include "utilities/bnet/bnet_translation.h"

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

// A TOVL model of one Boolean b whose rules have the given guard.
std::string model_with_guard(const std::string& guard) {
  return "Agent M\n  Vars:\n    b: boolean;\n  end Vars\n  Actions = {none};\n  Protocol:\n"
         "    Other: {none};\n  end Protocol\n  Evolution:\n    b=true if " +
         guard +
         ";\n    b=false if b=true;\n  end Evolution\nend Agent\nInitStates\n  M.b=true or M.b=false;\n"
         "end InitStates\n";
}

std::string repeated(const std::string& text, std::size_t count) {
  std::string out;
  for (std::size_t i = 0; i < count; ++i) out += text;
  return out;
}

// Under an 8 MB stack that cannot grow, chains of operators of any length are answered, and
// nesting deeper than the stack holds is refused; under a tight limit on memory, a long chain
// runs out of memory with a message.
TEST(LargeStack, LongChainsAreAnsweredAndDeepNestingRefusedUnderLimits) {
  const int n = 100000;
  const std::string nesting = "Error: the model nests terms or conditions too deeply for the stack.\n";
  const struct {
    const char* what;
    std::string file, text;
    rlim_t address_space, stack;
    std::string answer;  // a line of standard output, or the start of standard error
  } cases[] = {
      {"bnet chain", "net.bnet", "a, " + repeated("b | ", 70000) + "b\nb, a\n", 900 * megabytes,
       8 * megabytes, "number of attractors = 2\n"},
      {"disjunction", "net.tovl", model_with_guard(repeated("b|", n) + "b=true"), 900 * megabytes,
       8 * megabytes, "number of attractors = 1\n"},
      {"negations", "net.tovl", model_with_guard(repeated("~(", n) + "b" + repeated(")", n) + "=true"),
       900 * megabytes, 8 * megabytes, "number of attractors = 1\n"},
      {"sum", "net.tovl", model_with_guard("b=true and 1" + repeated("+0", n) + "=1"), 900 * megabytes,
       8 * megabytes, "number of attractors = 1\n"},
      {"nesting", "net.tovl", model_with_guard(repeated("b|(", n) + "b" + repeated(")", n) + "=true"),
       900 * megabytes, 8 * megabytes, nesting},
      {"bnet chain in little memory", "net.bnet", "a, " + repeated("b | ", 300000) + "b\nb, a\n",
       70 * megabytes, 0, "Error: out of memory while reading the model file net.tovl.\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    scratch_dir folder;
    folder.write(c.file, c.text);
    const child_result r = run_limited(folder, c.file, c.address_space, c.stack);
    if (c.answer.rfind("Error: out of memory", 0) == 0) {
      EXPECT_EQ(r.err, c.answer);
      EXPECT_EQ(r.status, 1);
    } else {
      EXPECT_NE(r.out.find(c.answer), std::string::npos) << r.out.substr(0, 300) << r.err;
      EXPECT_EQ(r.status, c.answer == nesting ? 1 : 0);
    }
  }
}

// The bytes of the main stack already in use below the caller (the process may have gone deeper
// before): they need no more memory.
std::size_t stack_in_use_below_here() {
  std::ifstream maps("/proc/self/maps");
  std::string line;
  while (std::getline(maps, line))
    if (line.find("[stack]") != std::string::npos)
      return reinterpret_cast<std::uintptr_t>(&line) - std::stoul(line, nullptr, 16);
  return 0;
}

// The nesting a bnet function may have counts the memory the run already holds: what the heap
// has taken is not left to the stack. With 8 MB of the address space left, the stack gets half
// of them beyond what it already has.
TEST(LargeStack, TheNestingBoundCountsWhatTheHeapHolds) {
  const child_result r = test_processes::run_child([] {
    char statm[64] = {};
    FILE* file = std::fopen("/proc/self/statm", "r");
    if (!file || !std::fgets(statm, sizeof statm, file)) _exit(101);
    std::fclose(file);
    const rlim_t used = std::strtoull(statm, nullptr, 10) * sysconf(_SC_PAGESIZE);
    const rlimit space = {used + 64 * megabytes, used + 64 * megabytes};
    if (setrlimit(RLIMIT_AS, &space) != 0) _exit(102);
    // What a large model holds, in address space of its own: a malloc could reuse what the
    // parent's earlier tests freed but kept, which `used` already counts.
    void* mapped = mmap(nullptr, 56 * megabytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapped == MAP_FAILED) _exit(103);
    char* held = static_cast<char*>(mapped);
    for (std::size_t at = 0; at < 56 * megabytes; at += 4096) held[at] = 1;
    const std::size_t in_use = stack_in_use_below_here();
    std::printf("%d\n", bnet_nesting_bound() * stack_bytes_per_nesting_level < in_use + 5 * megabytes);
    const std::size_t deeper = (in_use + 8 * megabytes) / stack_bytes_per_nesting_level;
    const bnet_function f = read_bnet_function(repeated("(", deeper) + "a" + repeated(")", deeper));
    std::printf("%s\n", f.problem.substr(0, 45).c_str());
    std::fflush(stdout);
    _exit(0);
  });
  EXPECT_EQ(r.out, "1\nit nests parentheses and negations more than \n") << r.err;
  EXPECT_EQ(r.status, 0) << r.err;
}

}  // namespace
