#pragma once
// A progress line of an analysis step: its title, printed without a line end when the
// verbosity is above `title_level`, and on close the seconds the step took (when the verbosity
// is above `time_level`) and the line end. The verbosity is option `verbosity` unless given.
#include <iostream>
#include <string>

#include "utilities/common/clock.h"
#include "utilities/common/options.h"

class progress_line {
 public:
  progress_line(const std::string& title, int title_level, int time_level)
      : progress_line(title, title_level, time_level, options["verbosity"]) {}
  progress_line(const std::string& title, int title_level, int time_level, int verbosity)
      : title_level(title_level), time_level(time_level), verbosity(verbosity) {
    if (verbosity > title_level) std::cout << title << std::flush;
    if (verbosity > time_level) start = read_clock();
  }

  void close() const {
    if (verbosity <= title_level) return;
    if (verbosity > time_level) std::cout << seconds_since(start) << " seconds";
    std::cout << "\n";
  }

 private:
  int title_level;
  int time_level;
  int verbosity;
  clock_reading start;
};
