#pragma once
// Numbers and texts packed into bytes and read back in the same order: what a worker process
// sends its parent about one part of a work. A record opens with what it holds, a tag of four
// letters and the version of its layout, and its reader checks both and that it read every byte.
#include <cstdint>
#include <cstring>
#include <string>
#include <type_traits>

#include "utilities/common/stop.h"

// What a record holds: its tag (four letters) and the version of its layout.
struct record_kind {
  char tag[4];
  std::uint16_t version;
};

class byte_writer {
 public:
  explicit byte_writer(const record_kind& kind) { put(kind); }
  template <typename T>
  byte_writer& put(T value) {
    static_assert(std::is_trivially_copyable_v<T>, "only plain values are packed");
    bytes_.append(reinterpret_cast<const char*>(&value), sizeof value);
    return *this;
  }
  byte_writer& put_text(const std::string& text) {
    put(text.size());
    bytes_ += text;
    return *this;
  }
  const std::string& bytes() const { return bytes_; }

 private:
  std::string bytes_;
};

// Reads what a byte_writer wrote for the same kind of record. Bytes of another kind, that end
// early or that are left over at `end` stop the run: they come from a worker of this run, so
// they are a fault of the program.
class byte_reader {
 public:
  byte_reader(const std::string& bytes, const record_kind& kind) : bytes_(bytes) {
    const auto read = get<record_kind>();
    if (std::memcmp(read.tag, kind.tag, sizeof kind.tag) != 0 || read.version != kind.version)
      fault("a record of another kind");
  }
  template <typename T>
  T get() {
    T value;
    std::memcpy(&value, take(sizeof value), sizeof value);
    return value;
  }
  std::string get_text() {
    const auto size = get<std::string::size_type>();
    return std::string(take(size), size);
  }
  // Checks that every byte was read.
  void end() const {
    if (at_ != bytes_.size()) fault("a record longer than its reader");
  }

 private:
  const char* take(std::size_t size) {
    if (bytes_.size() - at_ < size) fault("a truncated record");
    const char* data = bytes_.data() + at_;
    at_ += size;
    return data;
  }
  [[noreturn]] static void fault(const std::string& what) {
    stop_with_message("Error: a worker process sent " + what + ".");
  }
  const std::string& bytes_;
  std::size_t at_ = 0;
};
