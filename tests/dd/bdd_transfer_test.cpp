// Diagrams written as bytes and read back: the same functions, whatever order of the variables
// the writing and the reading process have.

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "dd/dd.h"
#include "dd/truth_table.h"

namespace {

constexpr int n = 9;

std::vector<int> random_order(std::mt19937& rng) {
  std::vector<int> order(n);
  for (int i = 0; i < n; ++i) order[i] = i;
  std::shuffle(order.begin(), order.end(), rng);
  return order;
}

// Functions that share nodes, repeat, negate each other, and the two constants.
std::vector<BDD> sample(const Cudd& mgr, std::mt19937& rng) {
  std::vector<BDD> roots{mgr.bddOne(), mgr.bddZero()};
  for (int k = 0; k < 6; ++k) roots.push_back(truth::build(mgr, truth::random_table(rng, n), n));
  roots.push_back(roots[2] & roots[3]);
  roots.push_back(!roots[2]);
  roots.push_back(roots[4]);
  roots.push_back(mgr.bddVar(7));
  return roots;
}

std::vector<truth::Table> tables(const Cudd& mgr, const std::vector<BDD>& roots) {
  std::vector<truth::Table> result;
  for (const BDD& f : roots) result.push_back(truth::table_of(mgr, f, n));
  return result;
}

TEST(BddTransfer, ReadsBackTheSameFunctionsAfterTheOrderChanged) {
  std::mt19937 rng(2026);
  for (int round = 0; round < 8; ++round) {
    Cudd mgr(n);
    const std::vector<BDD> roots = sample(mgr, rng);
    const std::string bytes = SaveDiagrams(roots);
    std::vector<int> order = random_order(rng);
    mgr.ShuffleHeap(order.data());
    const std::vector<BDD> read = LoadDiagrams(bytes);
    ASSERT_EQ(read.size(), roots.size());
    for (size_t k = 0; k < roots.size(); ++k) EXPECT_TRUE(read[k] == roots[k]) << "root " << k;
    EXPECT_EQ(tables(mgr, read), tables(mgr, roots));
  }
  Cudd mgr(n);
  EXPECT_TRUE(LoadDiagrams(SaveDiagrams({})).empty());
}

// The use the layer serves: a forked copy that reordered its variables sends its result back.
TEST(BddTransfer, CarriesAResultFromAForkedCopyWithAnotherOrder) {
  std::mt19937 rng(7);
  Cudd mgr(n);
  const std::vector<BDD> roots = sample(mgr, rng);
  std::vector<int> order = random_order(rng);
  int channel[2];
  ASSERT_EQ(pipe(channel), 0);
  const pid_t child = fork();
  if (child == 0) {
    close(channel[0]);
    mgr.ShuffleHeap(order.data());
    const std::string bytes = SaveDiagrams({roots[2] & roots[5], roots[3] | !roots[6], roots[4]});
    const bool sent = write(channel[1], bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
    _exit(sent ? 0 : 1);
  }
  close(channel[1]);
  std::string bytes;
  char buffer[4096];
  for (ssize_t got; (got = read(channel[0], buffer, sizeof buffer)) > 0;) bytes.append(buffer, got);
  close(channel[0]);
  int status = 0;
  waitpid(child, &status, 0);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  const std::vector<BDD> read = LoadDiagrams(bytes);
  ASSERT_EQ(read.size(), 3u);
  EXPECT_TRUE(read[0] == (roots[2] & roots[5]));
  EXPECT_TRUE(read[1] == (roots[3] | !roots[6]));
  EXPECT_TRUE(read[2] == roots[4]);
}

// The bytes with the word at `word` (four bytes) set to `value`.
std::string with_word(std::string bytes, std::size_t word, std::uint32_t value) {
  bytes.replace(word * 4, 4, reinterpret_cast<const char*>(&value), 4);
  return bytes;
}

// Bytes that are not what SaveDiagrams wrote for this manager end the process with a message,
// and never grow the manager.
TEST(BddTransferDeathTest, BytesOfAnotherKindEndTheProcess) {
  std::mt19937 rng(3);
  Cudd mgr(n);
  const std::string bytes = SaveDiagrams(sample(mgr, rng));
  std::uint32_t version = 0;
  bytes.copy(reinterpret_cast<char*>(&version), 4, 4);
  // Words: the tag, the version, the node count, then the first node's variable.
  const struct {
    const char* name;
    std::string bytes;
    const char* message;
  } cases[] = {
      {"cut short", bytes.substr(0, bytes.size() - 1), "ends early"},
      {"followed by more", bytes + "more", "bytes follow the last root"},
      {"another tag", with_word(bytes, 0, 0x41424344), "bytes of another kind"},
      {"another version", with_word(bytes, 1, version + 1), "bytes of another kind"},
      {"empty", "", "ends early"},
      {"a variable past the manager's", with_word(bytes, 3, n), "a variable index out of range"},
      {"a variable far past them", with_word(bytes, 3, 0xfffffff0u), "a variable index out of range"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EXIT(LoadDiagrams(c.bytes), testing::ExitedWithCode(1), c.message);
  }
  EXPECT_EQ(mgr.ReadSize(), n);
}

}  // namespace
