// Closing of the line a trace leaves open on standard output.
#include "utilities/common/open_line_closer.h"

// Standard output is routed through the watcher, whose last character starts as a line end, so an
// object that sees no output writes nothing on leaving.
open_line_closer::open_line_closer() : watching(std::cout.rdbuf()) { std::cout.rdbuf(&watching); }

open_line_closer::~open_line_closer() {
  std::cout.rdbuf(watching.target);
  if (watching.last != '\n') std::cout << '\n';
}

open_line_closer::watching_buffer::int_type open_line_closer::watching_buffer::overflow(int_type c) {
  // An end-of-file call writes nothing and leaves the last character as it was; not_eof turns it
  // into a success.
  if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
  last = traits_type::to_char_type(c);
  return target->sputc(last);
}

std::streamsize open_line_closer::watching_buffer::xsputn(const char* text, std::streamsize count) {
  if (count > 0) last = text[count - 1];
  return target->sputn(text, count);
}

int open_line_closer::watching_buffer::sync() { return target->pubsync(); }
