// The driver of one TOVL parse.
#include "parser/qorin_driver.h"

#include <iostream>
#include <sstream>

#include "parser/qorin-parser.hh"
#include "utilities/common/printable_text.h"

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
  // The message may quote the model's bytes, and the location names the file: both escaped.
  std::ostringstream line;
  line << where << ": " << message;
  std::cerr << printable(line.str()) << std::endl;
  error_flag = true;
}
