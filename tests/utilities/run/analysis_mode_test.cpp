// Which encoding each analysis gets: the network's functions wherever no relation is read.
#include "utilities/run/analysis_mode.h"

#include <gtest/gtest.h>

#include "support/run_options.h"

namespace {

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
      {{"-compositional", "2", "-merge", "groups.txt", "-basin"}, false},
      {{"-basin"}, true},
      {{"-compositional", "2", "-basin"}, true},
      {{"-compositional", "2", "-basin", "-control", "ITC"}, false},
      {{"-compositional", "1"}, false},
  };
  for (const auto& c : cases) {
    ASSERT_TRUE(test_options::use(c.words));
    EXPECT_EQ(analysis_mode_from_options().functions_suffice, c.functions) << testing::PrintToString(c.words);
  }
}

}  // namespace
