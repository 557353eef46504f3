#pragma once
// Ends the line that a trace leaves open. Progress texts begin with a line end and leave their
// own line open for the next one; whatever follows them must start on a line of its own.
#include <iostream>
#include <streambuf>

// While it lives, standard output passes through it and its last character is kept; on leaving
// it restores standard output and, when that character was not a line end, writes one.
class open_line_closer {
 public:
  open_line_closer();
  ~open_line_closer();
  open_line_closer(const open_line_closer&) = delete;
  open_line_closer& operator=(const open_line_closer&) = delete;

 private:
  class watching_buffer : public std::streambuf {
   public:
    explicit watching_buffer(std::streambuf* target) : target(target) {}
    std::streambuf* target;
    char last = '\n';

   protected:
    int_type overflow(int_type c) override;
    std::streamsize xsputn(const char* text, std::streamsize count) override;
    int sync() override;
  };
  watching_buffer watching;
};
