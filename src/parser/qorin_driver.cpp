// The driver of one TOVL parse.
#include "parser/qorin_driver.h"

#include <iostream>

#include "parser/qorin-parser.hh"

void qorin_driver::parse(const std::string &file_name) {
  file = file_name;
  scan_begin();
  yy::qorin_parser parser(*this);
  parser.set_debug_level(trace_parsing);
  parser.parse();
  scan_end();
}

void qorin_driver::error(const yy::location &where, const std::string &message) {
  std::cerr << where << ": " << message << std::endl;
  error_flag = true;
}

void qorin_driver::error(const std::string &message) {
  std::cerr << message << std::endl;
  error_flag = true;
}
