// What the searches print as they run: the lines of a backward search at each verbosity, none for
// a quiet one, the layers asked for only where their lines show, and the forward closure's lines.
#include "utilities/detection/search/search_trace.h"

#include <gtest/gtest.h>

#include <regex>
#include <string>

#include "support/run_options.h"

namespace {

// Every number before " seconds" becomes T, e.g. "0.0012 seconds" or "1e-05 seconds" becomes "T
// seconds", so timings cannot change the comparisons.
std::string masked(const std::string& text) {
  return std::regex_replace(text, std::regex("[0-9][0-9.e+-]* seconds"), "T seconds");
}

// The default settings with only the verbosity changed.
search_settings at_verbosity(int verbosity) {
  search_settings settings;
  settings.verbosity = verbosity;
  return settings;
}

TEST(SearchTrace, BackwardLinesFollowTheVerbosity) {
  test_options::use();
  Cudd manager(2);
  const BDD frontier = manager.bddVar(0);
  const std::string title = "    New computing predecessors ............ ";
  struct line_case {
    int verbosity;
    bool quiet;
    std::string out;
  };
  // Verbosity 2 prints the title, 3 adds the total time, 4 adds each step and state count; quiet
  // lines print nothing even at 5.
  const line_case cases[] = {
      {0, false, ""},
      {1, false, ""},
      {2, false, title + "\n"},
      {3, false, title + "T seconds\n"},
      {4, false,
       title + "\n      swap source: T seconds\n      Exists source: 2 states, T seconds\nT seconds\n"},
      {5, true, ""},
  };
  for (const line_case& c : cases) {
    backward_lines lines;
    lines.quiet = c.quiet;
    testing::internal::CaptureStdout();
    backward_trace trace(at_verbosity(c.verbosity), lines);
    // Layers print only above verbosity 3 and only when the lines are not quiet.
    EXPECT_EQ(trace.prints_layers(), c.verbosity > 3 && !c.quiet) << "verbosity " << c.verbosity;
    trace.step("swap source");
    trace.states(frontier, 2);
    trace.layer_end();
    trace.close();
    EXPECT_EQ(masked(testing::internal::GetCapturedStdout()), c.out) << "verbosity " << c.verbosity;
  }
}

TEST(SearchTrace, ClosureLinesNameTheThreadWhenThreaded) {
  test_options::use();
  search_settings settings = at_verbosity(3);
  settings.timed = true;
  // Threaded runs prefix the depth line with the id given to closure_trace; the closing timing
  // line names the thread either way.
  for (bool threaded : {false, true}) {
    settings.threaded = threaded;
    testing::internal::CaptureStdout();
    const closure_trace trace(settings, 2);
    trace.depth(1);
    trace.close();
    EXPECT_EQ(masked(testing::internal::GetCapturedStdout()),
              std::string(threaded ? "    Thread 2: Computing depth 1\n" : "    Computing depth 1\n") +
                  "Done\nThread 2: it took T seconds to generate state space.\n");
  }
  testing::internal::CaptureStdout();
  // Verbosity 0 and no timing leave the closure silent.
  settings = at_verbosity(0);
  settings.timed = false;
  const closure_trace silent(settings, 1);
  silent.depth(1);
  silent.close();
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
}

}  // namespace
