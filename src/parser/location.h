/*
 * A position is one point in the source, and a location is the span between two points. A location
 * grows by moving its end with columns or lines, and step then moves begin up to end so the next
 * token starts where the last one stopped. Neither a line nor a column ever drops below its least
 * value.
 */
#pragma once
// Source locations of the TOVL parser: lines count from 1, columns (bytes)
// from 0. A location prints as "file:line.column" of its first character,
// followed by a short form of its last character's position.
#include <ostream>
#include <string>

namespace yy {

class position {
 public:
  const std::string *filename = nullptr;
  unsigned line = 1;
  unsigned column = 0;

  void initialize(const std::string *name = nullptr, unsigned l = 1, unsigned c = 0) {
    filename = name;
    line = l;
    column = c;
  }
  void lines(int count = 1) {
    // A count of zero returns early so that the column is not reset to 0.
    if (count == 0) return;
    line = add(line, count, 1);
    column = 0;
  }
  void columns(int count = 1) { column = add(column, count, 0); }

 private:
  // The sum is taken in long so that a negative count cannot wrap the unsigned value. For example,
  // column 2 with count -5 gives -3, which is clamped to 0.
  static unsigned add(unsigned value, int count, unsigned least) {
    const long sum = static_cast<long>(value) + count;
    return sum < static_cast<long>(least) ? least : static_cast<unsigned>(sum);
  }
};

inline std::ostream &operator<<(std::ostream &out, const position &pos) {
  if (pos.filename) out << *pos.filename << ':';
  return out << pos.line << '.' << pos.column;
}

class location {
 public:
  position begin;
  position end;

  location() = default;
  explicit location(const position &p) : begin(p), end(p) {}

  void initialize(const std::string *name = nullptr, unsigned l = 1, unsigned c = 0) {
    begin.initialize(name, l, c);
    end = begin;
  }
  void step() { begin = end; }
  void columns(int count = 1) { end.columns(count); }
  void lines(int count = 1) { end.lines(count); }
};

inline std::ostream &operator<<(std::ostream &out, const location &loc) {
  position last = loc.end;
  // end lies one column past the last character, so it is moved back by one before printing. For
  // example, begin 3.4 with end 3.7 gives last 3.6 and prints "3.4-6".
  last.columns(-1);
  out << loc.begin;
  // When the last position names a different file, it is printed in full, including its file name.
  if (last.filename && (!loc.begin.filename || *loc.begin.filename != *last.filename))
    out << '-' << last;
  else if (loc.begin.line != last.line)
    out << '-' << last.line << '.' << last.column;
  else if (loc.begin.column != last.column)
    out << '-' << last.column;
  return out;
}

}  // namespace yy
