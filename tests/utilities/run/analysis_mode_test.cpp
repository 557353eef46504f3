// Which encoding each analysis gets: the network's functions wherever no relation is read.
#include "utilities/run/analysis_mode.h"

#include <gtest/gtest.h>

#include "support/run_options.h"

namespace {

// Each case is a full option list paired with the encoding it should select. Adding -v 4 or
// -control OI to a merged run turns the functions off, and so does -compositional 1 or -selfloop
// alone.
TEST(AnalysisMode, DetectionsThatReadNoRelationTakeTheFunctions) {
  const struct {
    std::vector<std::string> words;
    bool functions;
  } cases[] = {
      {{}, true},
      {{"-compositional", "2"}, true},
      {{"-compositional", "2", "-merge", "groups.txt"}, true},
      {{"-compositional", "2", "-merge", "groups.txt", "-v", "4"}, false},
      {{"-compositional", "2", "-merge", "groups.txt", "-control", "OI"}, false},
      {{"-basin"}, true},
      {{"-compositional", "2", "-basin"}, true},
      {{"-compositional", "2", "-basin", "-control", "ITC"}, true},
      {{"-compositional", "1"}, false},
      {{"-selfloop"}, false},
      // Every control searches the functions but over merged blocks, at every verbosity.
      {{"-control", "OT"}, true},
      {{"-control", "OP", "-allpairs", "-v", "2"}, true},
      {{"-compositional", "2", "-control", "OT"}, true},
      {{"-compositional", "2", "-control", "OP", "-maxpert", "2"}, true},
      {{"-compositional", "2", "-control", "AST"}, true},
      {{"-compositional", "2", "-control", "OI"}, true},
      {{"-compositional", "2", "-control", "OI", "-v", "2"}, true},
      {{"-compositional", "2", "-control", "OI", "-allpairs", "-v", "2"}, true},
      {{"-compositional", "2", "-control", "ASP", "-v", "2"}, true},
  };
  for (const auto& c : cases) {
    // ASSERT stops the test if the words are rejected, since every expectation after it reads the
    // options they set.
    ASSERT_TRUE(test_options::use(c.words));
    // The printed words name the failing case.
    EXPECT_EQ(analysis_mode_from_options().functions_suffice, c.functions) << testing::PrintToString(c.words);
  }
}

}  // namespace
