// The driver of one TOVL parse.
#include "parser/qorin_driver.h"

#include <iostream>

#include "parser/qorin-parser.hh"

std::string qorin_driver::parse(const std::string &file_name) {
  file = file_name;
  const std::string unread = scan_begin();
  if (!unread.empty()) return unread;
  yy::qorin_parser parser(*this);
  parser.set_debug_level(trace_parsing);
  parser.parse();
  scan_end();
  return "";
}

void qorin_driver::error(const yy::location &where, const std::string &message) {
  std::cerr << where << ": " << message << std::endl;
  error_flag = true;
}
