#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/resource.h>
#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <string>
#include <vector>

#include "support/scratch_dir.h"
#include "utilities/bnet/bnet_translation.h"
#include "support/child_process.h"
#include "support/paths.h"

namespace {

using test_processes::child_result;
using test_processes::run_child;

// A chain of nodes long enough that its translation takes more than one 512-byte block.
std::string chain_network() {
  std::string text = "n1, n1\n";
  for (int i = 2; i <= 40; ++i) text += "n" + std::to_string(i) + ", n" + std::to_string(i - 1) + "\n";
  return text;
}

// The strong basin of one attractor of this network is where the pairs x_i, y_i are all equal
// (or g is set): its cover has a line for each of the 2^pairs ways they can be equal.
std::string gated_pairs_network(int pairs) {
  std::string text = "e, !e\ng, g | e\n", differ;
  for (int i = 1; i <= pairs; ++i) {
    const std::string x = "x" + std::to_string(i), y = "y" + std::to_string(i);
    text += x + ", " + x + " | g\n" + y + ", " + y + " | g\n";
    differ += (i > 1 ? " | " : "") + x + " & !" + y + " | !" + x + " & " + y;
  }
  return text + "o, o | (" + differ + ") & !g\n";
}

// Runs the program as "talven" with `arguments` inside `folder`, after `prepare` has set up the
// child.
child_result run_talven(
    const scratch_dir& folder, std::vector<std::string> arguments,
    const std::function<void()>& prepare = [] {}) {
  const std::string binary = test_paths::talven_binary();
  arguments.insert(arguments.begin(), "talven");
  std::vector<char*> argv;
  for (std::string& argument : arguments) argv.push_back(argument.data());
  argv.push_back(nullptr);
  return run_child([&] {
    if (chdir(folder.file("").c_str()) != 0) _exit(101);
    prepare();
    execv(binary.c_str(), argv.data());
  });
}

// Runs the program with "-q" on `model` inside `folder`, after `prepare` has set up the child.
child_result run_quietly(
    const scratch_dir& folder, const std::string& model, const std::function<void()>& prepare = [] {}) {
  return run_talven(folder, {"-q", model}, prepare);
}

// A model that is no regular file is refused before it is opened: a fifo would block the open
// for ever, a device such as /dev/zero would be read without end.
TEST(ModelFile, WhatIsNoRegularFileIsRefused) {
  scratch_dir folder;
  ASSERT_EQ(mkfifo(folder.file("fifo.bnet").c_str(), 0600), 0);
  ASSERT_EQ(mkfifo(folder.file("fifo.tovl").c_str(), 0600), 0);
  std::filesystem::create_symlink("/dev/zero", folder.file("zero.tovl"));
  for (const std::string model : {"fifo.bnet", "fifo.tovl", "zero.tovl"}) {
    SCOPED_TRACE(model);
    child_result r = run_quietly(folder, model);
    EXPECT_EQ(r.out, "Error: the model file \"" + model + "\" is not a regular file.\n");
    EXPECT_EQ(r.status, 1);
  }
}

// A model without read permission ends the run with the reason on standard error, in either
// format. The run
// takes an unprivileged user's identity when the tests run as root, who may read any file.
TEST(ModelFile, AnUnreadableModelIsNamedWithTheReason) {
  scratch_dir folder;
  std::filesystem::permissions(folder.file(""), std::filesystem::perms::owner_all |
                                                    std::filesystem::perms::group_exec |
                                                    std::filesystem::perms::others_exec);
  const struct {
    const char* model;
    const char* kind;
  } cases[] = {{"net.bnet", "bnet"}, {"net.tovl", "model"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.model);
    folder.write(c.model, "a, a\n");
    std::filesystem::permissions(folder.file(c.model), std::filesystem::perms::none);
    child_result r = run_quietly(folder, c.model, [] {
      if (geteuid() == 0 && (setgroups(0, nullptr) != 0 || setgid(65534) != 0 || setuid(65534) != 0))
        _exit(102);
    });
    EXPECT_EQ(r.err, std::string("Error: cannot open the ") + c.kind + " file " + c.model +
                         " (Permission denied).\n");
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.status, 1);
  }
}

// Results that cannot be written do not end the run as a success.
TEST(StandardOutput, ALostResultIsAFailure) {
  scratch_dir folder;
  folder.write("net.bnet", "a, a\nb, !b\n");
  const struct {
    const char* name;
    void (*prepare)();
    const char* error;
  } cases[] = {
      {"full device",
       [] {
         const int full = open("/dev/full", O_WRONLY);
         dup2(full, STDOUT_FILENO);
       },
       "Error: the results could not all be written to standard output"},
      {"closed", [] { close(STDOUT_FILENO); },
       "Error: standard output is closed; the results would be lost.\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    child_result r = run_quietly(folder, "net.bnet", c.prepare);
    EXPECT_EQ(r.err.substr(0, std::string(c.error).size()), c.error) << r.err;
    EXPECT_EQ(r.status, 1);
  }
}

// A translation that cannot be written whole (here: larger than the file size limit) leaves the
// earlier translation as it was and no temporary file, and names the system's reason, whether
// the run inherits the size limit's signal ignored or with its default action (ending the
// process).
TEST(BnetTranslation, AFailedRewriteKeepsTheEarlierTranslation) {
  for (const auto disposition : {SIG_IGN, SIG_DFL}) {
    SCOPED_TRACE(disposition == SIG_IGN ? "ignored" : "default");
    scratch_dir folder;
    folder.write("net.bnet", chain_network());
    ASSERT_EQ(run_quietly(folder, "net.bnet").status, 0);
    const std::string earlier = folder.read("net.tovl");
    folder.write("net.bnet", chain_network() + "# one more line\n");
    child_result r = run_quietly(folder, "net.bnet", [disposition] {
      std::signal(SIGXFSZ, disposition);
      const rlimit one_block = {512, 512};
      setrlimit(RLIMIT_FSIZE, &one_block);
    });
    EXPECT_EQ(r.out, "Error: cannot write net.tovl (File too large).\n");
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(folder.read("net.tovl"), earlier);
    int files = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(folder.file(""))) ++files;
    EXPECT_EQ(files, 2);  // net.bnet and net.tovl
  }
}

// Results written to a file beyond the file size limit are reported as lost, not cut off by
// the limit's signal.
TEST(StandardOutput, AFileSizeLimitIsAFailedWrite) {
  scratch_dir folder;
  folder.write("net.bnet", chain_network());
  ASSERT_EQ(run_quietly(folder, "net.bnet").status, 0);
  child_result r = run_quietly(folder, "net.tovl", [&folder] {
    const int file = open(folder.file("out.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    dup2(file, STDOUT_FILENO);
    std::signal(SIGXFSZ, SIG_DFL);
    const rlimit nothing = {0, 0};
    setrlimit(RLIMIT_FSIZE, &nothing);
  });
  EXPECT_EQ(r.err, "Error: the results could not all be written to standard output.\n");
  EXPECT_EQ(r.status, 1);
}

// A cover may have no practical end: when its output fails, on a full device or at the file
// size limit (whose signal the run may inherit with its default action, ending the process), the
// run ends at once with the message of lost results. A limit on processor time ends a run that
// would go on.
TEST(StandardOutput, ACoverEndsTheRunOnceItsOutputFails) {
  scratch_dir folder;
  folder.write("net.bnet", gated_pairs_network(30));
  const struct {
    const char* name;
    void (*prepare)();
  } cases[] = {
      {"full device", [] { dup2(open("/dev/full", O_WRONLY), STDOUT_FILENO); }},
      {"file size limit",
       [] {
         dup2(open("out.txt", O_WRONLY | O_CREAT | O_TRUNC, 0644), STDOUT_FILENO);
         std::signal(SIGXFSZ, SIG_DFL);
         const rlimit some_blocks = {1 << 16, 1 << 16};
         setrlimit(RLIMIT_FSIZE, &some_blocks);
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    child_result r = run_talven(folder, {"-q", "-basin", "net.bnet"}, [&c] {
      const rlimit a_minute = {60, 60};
      setrlimit(RLIMIT_CPU, &a_minute);
      c.prepare();
    });
    EXPECT_EQ(r.err, "Error: the results could not all be written to standard output.\n");
    EXPECT_EQ(r.status, 1);
  }
}

// A model name's control bytes are written escaped in every line that quotes it: the echo of
// the command line and the line of the translation, so that a terminal takes none for a command.
TEST(ModelFile, ANamesControlBytesAreEscaped) {
  scratch_dir folder;
  folder.write("a\x1b[2Jb.bnet", "x, x\n");
  child_result r = run_talven(folder, {"a\x1b[2Jb.bnet"});
  EXPECT_NE(r.out.find("\nCommand line: talven a\\x1b[2Jb.bnet\n"
                       "Convert the model format: a\\x1b[2Jb.bnet -> a\\x1b[2Jb.tovl\n"),
            std::string::npos)
      << r.out;
  EXPECT_EQ(r.out.find('\x1b'), std::string::npos);
  EXPECT_EQ(r.status, 0);
}

// Memory that cannot be had while the model is read ends the run with one message naming the
// step, whichever allocation finds it missing, here under a limit of the address space: the
// reading of a bnet file, or of the model file given in its place.
TEST(Memory, EveryAllocationFailureEndsWithOneMessage) {
  scratch_dir folder;
  std::string network;
  for (int i = 0; i < 300000; ++i)
    network += "node" + std::to_string(i) + ", node" + std::to_string(i) + " | node" +
               std::to_string((i + 1) % 300000) + "\n";
  folder.write("net.bnet", network);
  convertBnetToTovl(folder.file("net.bnet"), folder.file("model.tovl"));
  const struct {
    const char *model, *step;
  } cases[] = {{"net.bnet", "reading the bnet file net.bnet"},
               {"model.tovl", "reading the model file model.tovl"}};
  for (const auto& c : cases) {
    child_result r = run_quietly(folder, c.model, [] {
      const rlimit small = {60 << 20, 60 << 20};
      setrlimit(RLIMIT_AS, &small);
    });
    EXPECT_EQ(r.err, std::string("Error: out of memory while ") + c.step + ".\n");
    EXPECT_EQ(r.status, 1);
  }
}

// Setting the variable order of a large network takes a table of a bit per pair of variables;
// memory that cannot hold it ends the run with the message of exhausted memory, not a crash.
// The run makes its variables where its searches want them and sets no order: an order given
// with -manualorder is set once they are made.
TEST(Memory, NoRoomToSetTheVariableOrderEndsWithTheMessage) {
  scratch_dir folder;
  std::string network;
  for (int i = 0; i < 10000; ++i)
    network += "n" + std::to_string(i) + ", n" + std::to_string(i + 1) + " & !n" + std::to_string(i + 2) +
               " | n" + std::to_string(i + 3) + "\n";
  for (int k = 10000; k < 10003; ++k) network += "n" + std::to_string(k) + ", n" + std::to_string(k) + "\n";
  folder.write("net.bnet", network);
  std::string reversed;  // every current bit, then every next bit (-manualorder's layout), reversed
  for (int index = 2 * 10003 - 1; index >= 0; --index) reversed += std::to_string(index) + (index ? "," : "");
  const std::string binary = test_paths::talven_binary();
  child_result r = run_child([&] {
    if (chdir(folder.file("").c_str()) != 0) _exit(101);
    const rlimit small = {100 << 20, 100 << 20};
    setrlimit(RLIMIT_AS, &small);
    execl(binary.c_str(), "talven", "-q", "-manualorder", reversed.c_str(), "net.bnet",
          static_cast<char*>(nullptr));
  });
  EXPECT_EQ(r.err, "Error in the decision-diagram layer: Out of memory\n");
  EXPECT_EQ(r.status, 1);
}

}  // namespace
