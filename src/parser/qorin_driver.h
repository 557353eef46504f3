#pragma once
// The driver of one TOVL parse: holds the model file name and the error flag,
// opens and closes the file around the parser's run, and prints every
// diagnostic of the parse on standard error with its location.
#include <string>

#include "parser/location.h"

class qorin_driver {
 public:
  qorin_driver() = default;
  virtual ~qorin_driver() = default;

  bool error_flag = false;      // set by every diagnostic; the parse's only result
  bool trace_scanning = false;  // the scanner's trace of matched rules
  std::string file;             // the model file; every location points at it
  bool trace_parsing = false;   // the parser's debug trace

  // Parses the named file into the model tables; syntax errors set error_flag. Returns the
  // message of a file that cannot be read (input_file.h; nothing is parsed then), or an empty
  // text.
  std::string parse(const std::string &file_name);
  // Reads file whole as the scanner's input; returns the message when it cannot, else an
  // empty text.
  std::string scan_begin();
  void scan_end();

  void error(const yy::location &where, const std::string &message);
};
