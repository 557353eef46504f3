/*
 * Tests byte_writer and byte_reader: a record of sample_kind, a four-character tag and version 2,
 * holds a 64-bit integer and a text with a zero byte, read back in the same order and closed with
 * end(). Readers that meet another tag or version, too few bytes or bytes left over run in a child
 * process, which must exit with status 1 and print a single error line.
 */
#include "utilities/common/byte_record.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>

#include "support/child_process.h"

namespace {

using test_processes::child_result;
using test_processes::run_child;

constexpr record_kind sample_kind{{'S', 'A', 'M', 'P'}, 2};

std::string sample_record() {
  // The text is built with an explicit length of five so that the zero byte and the x after it are
  // kept.
  return byte_writer(sample_kind).put(std::int64_t{-5}).put_text(std::string("two\0x", 5)).bytes();
}

TEST(ByteRecord, ReadsBackWhatWasWritten) {
  const std::string bytes = sample_record();
  byte_reader reader(bytes, sample_kind);
  EXPECT_EQ(reader.get<std::int64_t>(), -5);
  EXPECT_EQ(reader.get_text(), std::string("two\0x", 5));
  reader.end();
}

// A record read as another kind, cut short, or with bytes left over stops the process with a
// message.
TEST(ByteRecord, ARecordItsReaderDoesNotMatchStopsTheProcess) {
  const std::string bytes = sample_record();
  const struct {
    const char* name;
    std::string bytes;
    record_kind kind;
    const char* message;
  } cases[] = {
      {"another tag", bytes, {{'S', 'A', 'M', 'Q'}, 2}, "a record of another kind"},
      {"another version", bytes, {{'S', 'A', 'M', 'P'}, 3}, "a record of another kind"},
      {"no header", "", sample_kind, "a truncated record"},
      {"cut short", bytes.substr(0, bytes.size() - 1), sample_kind, "a truncated record"},
      {"followed by more", bytes + "!", sample_kind, "a record longer than its reader"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const child_result r = run_child([&] {
      byte_reader reader(c.bytes, c.kind);
      reader.get<std::int64_t>();
      reader.get_text();
      reader.end();
      // Reached only if the reader accepted every byte; status 0 then fails the status check.
      std::exit(0);
    });
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, std::string("Error: a worker process sent ") + c.message + ".\n");
  }
}

}  // namespace
