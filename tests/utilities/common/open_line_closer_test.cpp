// The line a trace leaves open is ended once, and only when it is open.
#include "utilities/common/open_line_closer.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

namespace {

// What standard output receives when `write` runs under a closer, then "next".
std::string output_of(const std::string& text, bool flushed) {
  std::ostringstream captured;
  std::streambuf* kept = std::cout.rdbuf(captured.rdbuf());
  {
    const open_line_closer closer;
    std::cout << text;
    if (flushed) std::cout << std::flush;
  }
  std::cout << "next";
  std::cout.rdbuf(kept);
  return captured.str();
}

TEST(OpenLineCloser, EndsOnlyAnOpenLine) {
  const struct {
    std::string written, expected;
  } cases[] = {
      {"", "next"},     {"line\n", "line\nnext"},     {"\n      item 1 ...", "\n      item 1 ...\nnext"},
      {"x", "x\nnext"}, {"a\nb\n\n", "a\nb\n\nnext"},
  };
  for (const auto& c : cases)
    for (bool flushed : {false, true}) EXPECT_EQ(output_of(c.written, flushed), c.expected) << c.written;
}

TEST(OpenLineCloser, SeesCharactersWrittenOneAtATime) {
  std::ostringstream captured;
  std::streambuf* kept = std::cout.rdbuf(captured.rdbuf());
  {
    const open_line_closer closer;
    std::cout << 42 << ' ' << 'z';
  }
  std::cout.rdbuf(kept);
  EXPECT_EQ(captured.str(), "42 z\n");
}

}  // namespace
