// The manager's statistics report.
// It is built in a fixed buffer and written with write(2), so that a signal handler may
// print it at any point of the run.
#include "dd/engine.h"

#include <unistd.h>

#include <cstddef>
#include <iostream>

#include "dd/layer.h"

namespace {

// Selects the fixed-point overload. The value must not be negative because it is rounded into an
// unsigned count of thousandths.
struct three_decimals {
  double value;  // not negative
};

// Text assembled in place: no allocation, no locale, no stream.
class report_buffer {
 public:
  // Copies until the terminator or a full buffer, and text past 2048 bytes is dropped. Only used_
  // marks the end, so nothing is terminated.
  report_buffer& operator<<(const char* text) {
    while (*text != '\0' && used_ < sizeof text_) text_[used_++] = *text++;
    return *this;
  }
  report_buffer& operator<<(long long value) {
    if (value < 0) {
      *this << "-";
      // Negating value+1 first keeps the minimum long long in range: -9223372036854775808 gives
      // 9223372036854775807, and adding one as unsigned yields 9223372036854775808.
      return *this << static_cast<unsigned long long>(-(value + 1)) + 1;
    }
    return *this << static_cast<unsigned long long>(value);
  }
  report_buffer& operator<<(unsigned long long value) {
    // Twenty digits hold the largest unsigned long long.
    char digits[24];
    int count = 0;
    // Digits come out lowest first and are copied back in reverse, and the do-while writes a
    // single 0 for zero.
    do {
      digits[count++] = static_cast<char>('0' + value % 10);
      value /= 10;
    } while (value != 0);
    while (count > 0 && used_ < sizeof text_) text_[used_++] = digits[--count];
    return *this;
  }
  report_buffer& operator<<(three_decimals number) {
    // Rounds half up to thousandths and always prints three decimals: 1.25 gives 1250.5, truncated
    // to 1250 and printed 1.250, while 0.0127 gives 13, printed 0.013.
    unsigned long long thousandths = static_cast<unsigned long long>(number.value * 1000.0 + 0.5);
    *this << thousandths / 1000 << ".";
    char decimals[4] = {static_cast<char>('0' + thousandths / 100 % 10),
                        static_cast<char>('0' + thousandths / 10 % 10),
                        static_cast<char>('0' + thousandths % 10), '\0'};
    return *this << decimals;
  }
  void write_to(int fd) const {
    const char* data = text_;
    std::size_t left = used_;
    // write may take fewer bytes than asked, so the loop resumes at the remainder. An error or
    // zero return ends it with the rest unwritten.
    while (left > 0) {
      ssize_t written = write(fd, data, left);
      if (written <= 0) return;
      data += written;
      left -= static_cast<std::size_t>(written);
    }
  }

 private:
  char text_[2048];
  std::size_t used_ = 0;
};

}  // namespace

void Cudd::write_info(int fd) const {
  bddStat stat;
  bdd_stats(&stat);
  const DdManager& m = *manager_;
  using ll = long long;
  using ull = unsigned long long;
  report_buffer report;
  // The whole report is formatted before one write_to, and a non-positive maximum table size
  // prints as 0.
  report << "**** Decision-diagram manager statistics ****\n"
         << "Variables: " << ll{m.size} << "\n"
         << "Node table size: " << ll{stat.nodenum} << "\n"
         << "Nodes in use: " << ll{stat.nodenum - stat.freenodes} << "\n"
         << "Free nodes: " << ll{stat.freenodes} << "\n"
         << "Maximum node table size: " << ll{stat.maxnodenum > 0 ? stat.maxnodenum : 0} << "\n"
         << "Nodes produced: " << ll{stat.produced} << "\n"
         << "Cache entries per operation: " << ll{stat.cachesize} << "\n"
         << "Garbage collections: " << ll{m.gc_count} << "\n"
         << "Time for garbage collection: " << three_decimals{m.gc_seconds} << " sec\n"
         << "Reorderings: " << ll{m.reorderings} << "\n"
         << "Automatic reordering: " << (m.autodyn_method >= 0 ? "on" : "off") << "\n"
         << "Variable groups: " << ull{m.groups.size()} << "\n"
         << "ADD constants: " << ull{m.constants.size()} << "\n"
         << "Hard limit for cache size: " << ull{m.max_cache_hard} << "\n"
         << "Cache hit threshold for resizing: " << ull{m.min_hit} << "%\n"
         << "Loose up to: " << ull{m.loose_up_to} << "\n"
         << "Group check: " << ll{m.group_check} << "\n"
         << "Memory in use: " << ull{ReadMemoryInUse()} << "\n";
  report.write_to(fd);
}

void Cudd::info() const {
  // write goes around the buffer of cout, so pending stream output is flushed first to keep it
  // ahead of the report.
  std::cout.flush();
  write_info(STDOUT_FILENO);
}
