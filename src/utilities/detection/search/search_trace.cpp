// What the searches print as they run.
#include "utilities/detection/search/search_trace.h"

#include <iostream>

// Quiet lines zero `verbosity` before `title` is built, and `title` reads that zeroed value: this
// works only because `verbosity` is declared before `title`, so reordering the members would let a
// quiet search print its title.
backward_trace::backward_trace(const search_settings& settings, const backward_lines& lines)
    : verbosity(lines.quiet ? 0 : settings.verbosity),
      step_level(lines.step_level),
      title(lines.title, lines.title_level, 2, verbosity),
      last(read_clock()) {}

// With the default `step_level` of 3, layer lines print only at verbosity 4 and above.
bool backward_trace::prints_layers() const { return verbosity > step_level; }

// `last` moves on only when a line prints, so each printed line times the work since the previous
// printed line.
void backward_trace::step(const char* label) {
  if (!prints_layers()) return;
  clock_reading now = read_clock();
  std::cout << "\n      " << label << ": " << elapsed_seconds(last, now) << " seconds";
  last = now;
}

void backward_trace::states(const BDD& frontier, size_t bits) {
  if (!prints_layers()) return;
  clock_reading now = read_clock();
  // The frontier's states are counted as assignments to `bits` variables, so a set that leaves a
  // bit free counts both of its values.
  std::cout << "\n      Exists source: " << frontier.CountMinterm(static_cast<int>(bits)) << " states, "
            << elapsed_seconds(last, now) << " seconds";
  last = now;
}

void backward_trace::layer_end() const {
  if (prints_layers()) std::cout << "\n";
}

closure_trace::closure_trace(const search_settings& settings, int thread)
    : settings(settings), thread(thread), started(read_clock()) {}

// `step` is printed as given; the thread is named only when the settings say the run is threaded.
void closure_trace::depth(unsigned step) const {
  if (settings.verbosity < 1) return;
  std::cout << "    ";
  if (settings.threaded) std::cout << "Thread " << thread << ": ";
  std::cout << "Computing depth " << step << "\n";
}

void closure_trace::close() const {
  if (settings.verbosity >= 3) std::cout << "Done\n";
  if (settings.timed)
    std::cout << "Thread " << thread << ": it took " << seconds_since(started)
              << " seconds to generate state space.\n";
}
