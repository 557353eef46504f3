#pragma once
// What the searches print as they run, at the verbosity their settings carry (search_settings.h):
// watchers that only print. A search finds the same set whatever its watcher prints. Only where
// the lines show each layer of a backward search (`prints_layers`) does the search take its
// layers one by one, since a saturation has no layers to show; it ends with the set the saturation
// finds.
#include <cstddef>

#include "dd/dd.h"
#include "utilities/common/clock.h"
#include "utilities/common/progress_line.h"
#include "utilities/common/search_settings.h"

// The lines of a backward search: its title, printed at verbosity above `title_level` (the seconds
// above 2), and the step lines of every layer at verbosity above `step_level`; none when quiet.
struct backward_lines {
  const char* title = "    New computing predecessors ............ ";
  int title_level = 1;
  int step_level = 3;
  // A search for a caller's own check: no lines.
  bool quiet = false;
};

class backward_trace {
 public:
  // Prints the title.
  backward_trace(const search_settings& settings, const backward_lines& lines);
  // Whether the step lines show each layer of the search.
  bool prints_layers() const;
  // A "      <label>: <seconds> seconds" step line, timed from the line before.
  void step(const char* label);
  // The "      Exists source: <states> states, <seconds> seconds" line of a frontier over `bits`
  // state bits.
  void states(const BDD& frontier, size_t bits);
  // The end of a layer's step lines.
  void layer_end() const;
  // Closes the title's line: the seconds since it (above verbosity 2) and the line end.
  void close() const { title.close(); }

 private:
  int verbosity;
  int step_level;
  progress_line title;
  clock_reading last;
};

// The lines of the forward closure that builds the reachable state space: at verbosity 1 and
// above, "    Computing depth <n>" before each image step, naming the thread when the settings say
// the run is threaded; "Done" at verbosity 3 and above; the seconds it took when timed.
class closure_trace {
 public:
  closure_trace(const search_settings& settings, int thread);
  void depth(unsigned step) const;
  void close() const;

 private:
  const search_settings& settings;
  int thread;
  clock_reading started;
};
