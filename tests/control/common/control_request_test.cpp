// The request a control is asked: made of its parts from the options, the files read once into
// values, and a request per pair that changes nothing but the pair.
#include "control/common/control_request.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "support/run_options.h"
#include "support/scratch_dir.h"

// Each case sets the options, builds a permanent-control request and checks every field. The ids
// file holds 3,1 and is read only when its path is passed, which gives undesired {2, 0}, each one
// lower.
TEST(ControlRequest, PartsOfTheOptionsWithTheFilesReadOnce) {
  scratch_dir folder;
  const std::string ids = folder.write("ids.txt", "3,1\n");
  struct case_t {
    std::vector<std::string> words;
    bool bounded;
    bool with_ids;
    bool every;
    attractor_pair pair;
    std::optional<int> bound;
    std::optional<std::vector<int>> undesired;
    int trace;
  };
  // A bounded request takes -maxpert as its bound, or 0 without it, while an unbounded one has no
  // bound even with -maxpert. -allpairs marks every pair and leaves the pair at 0, 0.
  const std::vector<case_t> cases = {
      {{"-sin", "2", "-tin", "3"}, false, false, false, {1, 2}, std::nullopt, std::nullopt, 0},
      {{"-allpairs", "-v", "3", "-maxpert", "4"}, false, false, true, {0, 0}, std::nullopt, std::nullopt, 3},
      {{"-maxpert", "4"}, true, false, false, {0, 0}, 4, std::nullopt, 0},
      {{}, true, false, false, {0, 0}, 0, std::nullopt, 0},
      {{"-allpairs", "-rmID", ids}, false, true, true, {0, 0}, std::nullopt, std::vector<int>{2, 0}, 0},
      {{"-allpairs", "-rmID", ids}, false, false, true, {0, 0}, std::nullopt, std::nullopt, 0},
  };
  for (const case_t& c : cases) {
    // A failed parse stops the test, because the later checks would otherwise read the previous
    // case's options.
    ASSERT_TRUE(test_options::use(c.words));
    const control_request request =
        request_from_options(control_method::permanent, c.bounded, std::nullopt,
                             c.with_ids ? std::optional<std::string>(ids) : std::nullopt);
    // Labels failure messages with the case's first word.
    const std::string context = c.words.empty() ? "no words" : c.words.front();
    EXPECT_EQ(request.method, control_method::permanent) << context;
    EXPECT_EQ(request.all_pairs(), c.every) << context;
    EXPECT_EQ(request.pair().source, c.pair.source) << context;
    EXPECT_EQ(request.pair().target, c.pair.target) << context;
    EXPECT_EQ(request.bound, c.bound) << context;
    EXPECT_EQ(request.undesired_attractors, c.undesired) << context;
    EXPECT_EQ(request.trace, c.trace) << context;
  }
}

// for_pair copies every field but the pair and leaves the request it came from unchanged, with its
// source still 0.
TEST(ControlRequest, ARequestPerPairChangesOnlyThePair) {
  control_request request;
  request.method = control_method::sequential_temporary;
  request.pairs = {true, {0, 1}};
  request.bound = 2;
  request.undesired_attractors = std::vector<int>{3};
  request.trace = 2;
  const control_request at = request.for_pair({4, 2});
  EXPECT_EQ(at.pair().source, 4);
  EXPECT_EQ(at.pair().target, 2);
  EXPECT_TRUE(at.all_pairs());
  EXPECT_EQ(at.method, request.method);
  EXPECT_EQ(at.bound, request.bound);
  EXPECT_EQ(at.undesired_attractors, request.undesired_attractors);
  EXPECT_EQ(at.trace, request.trace);
  EXPECT_EQ(request.pair().source, 0);
  EXPECT_TRUE(at.sequential());
  EXPECT_TRUE(at.reads_strong_basins());
  // With every pair marked, targets(3) lists all three positions.
  EXPECT_EQ(at.targets(3), (std::vector<std::size_t>{0, 1, 2}));
}

// A single pair targets only its own target, here 4, even though the count is 3. Marking every
// pair targets all positions unless a target list is set. An empty list gives none, and for_pair
// keeps that.
TEST(ControlRequest, TargetPositionsOfAControlWithoutSource) {
  control_request request;
  request.pairs.pair = {1, 4};
  EXPECT_EQ(request.target_positions(3), std::vector<int>{4});
  request.pairs.every = true;
  EXPECT_EQ(request.target_positions(3), (std::vector<int>{0, 1, 2}));
  request.pairs.targets = std::vector<int>{};
  EXPECT_EQ(request.target_positions(3), std::vector<int>{});
  EXPECT_EQ(request.for_pair({0, 2}).target_positions(3), std::vector<int>{});
}
