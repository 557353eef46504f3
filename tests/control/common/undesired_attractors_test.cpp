/*
 * Tests the undesired-attractor file across its layers: the stream reader that turns 1-based
 * numbers into 0-based positions, the file check and its error texts, the exclusion from an
 * attractor list, and the selection of attractors kept for control. Each test sets the global run
 * options with test_options::use before calling, because -rmID and -control decide whether the
 * file is applied at all. Output is captured and compared exactly.
 */
#include "control/common/undesired_attractors.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "control/prescribed/exclusion_entries.h"
#include "support/scratch_dir.h"
#include "support/loaded_model.h"
#include "support/model_test_support.h"
#include "support/run_options.h"

// A count of -1 skips the upper-bound check. Each number drops by one ("2, 5\n7\n" gives {1, 4,
// 6}), duplicates stay, and CR, tabs and blank lines are ignored. An empty field between commas is
// an error that names its line.
TEST(UndesiredAttractors, NumbersAreReadAsPositions) {
  struct case_t {
    std::string text;
    int count;
    std::vector<int> positions;
    std::string problem;
  };
  const std::vector<case_t> cases = {
      {"2, 5\n7\n", -1, {1, 4, 6}, ""},
      {"1,3\n3\n", 5, {0, 2, 2}, ""},
      {"3\r\n4\r\n", 4, {2, 3}, ""},
      {"\n \t\n1\t, 2\n\n", 2, {0, 1}, ""},
      {"", 0, {}, ""},
      {"5", 5, {4}, ""},
      {"1,\n", -1, {}, "line 1: \"\" is not an attractor number"},
      {"1\n,2\n", -1, {}, "line 2: \"\" is not an attractor number"},
      {"1\n2\n2x\n", -1, {}, "line 3: \"2x\" is not an attractor number"},
      {"0\n", -1, {}, "line 1: \"0\" is not an attractor number"},
      {"-1\n", -1, {}, "line 1: \"-1\" is not an attractor number"},
      {"99999999999\n", -1, {}, "line 1: \"99999999999\" is not an attractor number"},
      {"first\n", -1, {}, "line 1: \"first\" is not an attractor number"},
      {"1\n\n2,6\n", 5, {}, "line 3: \"6\" names no attractor (the run has 5)"},
      {"1", 0, {}, "line 1: \"1\" names no attractor (the run has 0)"},
  };
  for (const case_t& c : cases) {
    std::istringstream in(c.text);
    std::vector<int> positions;
    EXPECT_EQ(read_undesired_attractors(in, c.count, &positions), c.problem) << c.text;
    // Positions are compared only on success; what the vector holds after a failure is not pinned.
    if (c.problem.empty()) {
      EXPECT_EQ(positions, c.positions) << c.text;
    }
  }
}

TEST(UndesiredAttractors, ExcludedPositionsAndTheirReport) {
  scratch_dir folder;
  const std::string file = folder.write("undesired.txt", "1,3\n3\n");
  const attractor_list five(5);
  std::vector<int> kept;
  // Without -rmID the exclusion leaves all five positions and prints nothing, even though the file
  // path is passed.
  test_options::use({"-q"});
  EXPECT_EQ(captured([&] { kept = exclude_undesired_attractors(file, five); }), "");
  EXPECT_EQ(kept, (std::vector<int>{0, 1, 2, 3, 4}));
  // With -rmID the report lists the file's 1-based numbers as read, duplicate included.
  test_options::use({"-q", "-rmID", file});
  EXPECT_EQ(captured([&] { kept = exclude_undesired_attractors(file, five); }),
            "Indices of undesired attractors: 1 3 3 \n\n");
  // Positions 0 and 2 go, and the repeated 3 removes position 2 only once, so three of five
  // remain.
  EXPECT_EQ(kept, (std::vector<int>{1, 3, 4}));
  // The extractor returns the 0-based positions in file order, keeping the duplicate.
  EXPECT_EQ(extract_undesired_attractor(file), (std::vector<int>{0, 2, 2}));
}

// A file that cannot be opened, or names an attractor the run does not have, is an error
// naming the file: the check returns it and prints nothing; the readers of the control
// methods end the run with status 1 on it.
TEST(UndesiredAttractors, BadFilesAreErrors) {
  scratch_dir folder;
  const std::string missing = folder.file("missing.txt");
  const std::string directory = folder.file("folder");
  std::filesystem::create_directory(directory);
  const std::string seven = folder.write("seven.txt", "2\n7\n");
  test_options::use({"-q", "-rmID", seven});
  // Every check must print nothing, so the lambda asserts empty output before handing back the
  // returned problem.
  const auto check = [](const std::string& file, int attractor_count) {
    std::string problem;
    EXPECT_EQ(captured([&] { problem = check_undesired_attractor_file(file, attractor_count); }), "");
    return problem;
  };
  EXPECT_EQ(check(seven, -1), "");
  // Numbers are 1-based, so 7 fits a run of 7 attractors but not one of 6.
  EXPECT_EQ(check(seven, 7), "");
  EXPECT_EQ(check(seven, 6), "Error in the undesired-attractor file \"" + seven +
                                 "\": line 2: \"7\" names no attractor (the run has 6).");
  EXPECT_EQ(check(missing, -1),
            "Error in the undesired-attractor file \"" + missing + "\": it cannot be opened.");
  // An empty path fails the same way as a missing file.
  EXPECT_EQ(check("", -1), "Error in the undesired-attractor file \"\": it cannot be opened.");
  // A directory opens but its read fails, which gives a different message.
  EXPECT_EQ(check(directory, -1),
            "Error in the undesired-attractor file \"" + directory + "\": it cannot be read.");
  // EXPECT_STOPS matches a regular expression, hence the escaped parentheses below.
  EXPECT_STOPS(extract_undesired_attractor(missing), 1, "missing.txt\": it cannot be opened");
  EXPECT_STOPS(exclude_undesired_attractors(seven, attractor_list(6)), 1,
               "names no attractor \\(the run has 6\\)");
}

// The kept attractors are numbered anew from 1 in the report; without a control method
// nothing is selected or printed.
TEST(UndesiredAttractors, SelectedAttractorsForControl) {
  // With only -q no control method is set, so the selection is empty and silent.
  test_options::use({"-q"});
  test_models::loaded_model model("net.bnet", "targets, factors\na, b\nb, a\n");
  const std::vector<BDD>& v = model.state_vars;
  // Three single-state attractors over a and b; the file's "2" names the second, a=b=true.
  const std::vector<BDD> attractors = {~v[0] & ~v[1], v[0] & v[1], v[0] & ~v[1]};
  const std::string file = model.folder().write("undesired.txt", "2\n");
  EXPECT_EQ(
      captured([&] { EXPECT_TRUE(select_control_attractors(attractors, &model.params, file).empty()); }), "");

  // With -control OI the second attractor is dropped; the two kept ones are numbered #1 and #2 in
  // the report.
  test_options::use({"-q", "-control", "OI", "-rmID", file, "-printloops"});
  std::vector<BDD> kept;
  EXPECT_EQ(captured([&] { kept = select_control_attractors(attractors, &model.params, file); }),
            "\n========= ATTRACTORS FOR CONTROL (2)=========\nIDs of undesired attractors\n2 \n"
            "------ attractor #1 : 1 states ------\n: 3 nodes 1 leaves 1 minterms\n0-0-  1\n\n"
            "(a=false and b=false)\n\n"
            "------ attractor #2 : 1 states ------\n: 3 nodes 1 leaves 1 minterms\n1-0-  1\n\n"
            "(a=true and b=false)\n\n");
  // The kept attractors keep their original relative order.
  EXPECT_TRUE(kept == (std::vector<BDD>{attractors[0], attractors[2]}));
}
