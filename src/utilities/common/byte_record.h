#pragma once
// Numbers and texts packed into bytes and read back in the same order: what a worker process
// sends its parent about one part of a work.
#include <cstring>
#include <string>
#include <type_traits>

#include "utilities/common/stop.h"

class byte_writer {
 public:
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

// Reads what a byte_writer wrote; bytes that end early stop the run (they come from a worker
// of this run, so that is a fault of the program).
class byte_reader {
 public:
  explicit byte_reader(const std::string& bytes) : bytes_(bytes) {}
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

 private:
  const char* take(std::size_t size) {
    if (bytes_.size() - at_ < size) stop_with_message("Error: a worker process sent a truncated result.");
    const char* data = bytes_.data() + at_;
    at_ += size;
    return data;
  }
  const std::string& bytes_;
  std::size_t at_ = 0;
};
