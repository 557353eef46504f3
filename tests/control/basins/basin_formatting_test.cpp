// Basins as labelled rows of node values: the text transforms, rows of sets of states of
// generated networks read back into states and labels, and the rows of a model whose two
// agents both have variables.
#include "control/basins/basin_formatting.h"

#include <gtest/gtest.h>

#include <set>
#include <utility>
#include <memory>
#include <random>

#include "support/decomposition_fixture.h"
#include "support/loaded_model.h"
#include "support/run_options.h"
#include "support/tovl_text.h"

using test_networks::state_set;

TEST(BasinFormatting, TokenizeAndLabels) {
  const std::pair<std::string, std::string> tokens[] = {
      {"", ""}, {"1", "1"}, {"101", "1,0,1"}, {"0 a", "0, ,a"}};
  for (const auto& [text, fields] : tokens) EXPECT_EQ(tokenize(text), fields) << text;
  EXPECT_EQ(add_labels({"101", "0", ""}, 12), (std::vector<std::string>{"1,0,1,1,2", "0,1,2", "1,2"}));
  EXPECT_EQ(add_labels({"11"}, 3), std::vector<std::string>{"1,1,3"});
  EXPECT_TRUE(add_labels({}, 3).empty());
}

class BasinRows : public decomposition_fixture {};

// Twelve random sets of states (some empty) of random networks: one row per state of every
// set, the node values in name order and then the set's number (two fields from set 10 on),
// the sets in order.
TEST_F(BasinRows, EveryStateOfEverySetOnceWithItsNumber) {
  std::mt19937 rng(111);
  for (int round = 0; round < 10; ++round) {
    const test_networks::boolean_network net = test_networks::random_network(1 + round % 6, 2, rng);
    load_network(net, {"-compositional", "0"});
    const uint32_t states = 1u << net.size();
    std::vector<BDD> sets;
    std::set<std::pair<int, uint32_t>> expected;  // (label, state)
    for (int i = 0; i < 12; ++i) {
      state_set set;
      for (uint32_t s = 0; s < states; ++s)
        if (i % 4 != 3 && rng() % 2) {
          set.push_back(s);
          expected.emplace(i + 1, s);
        }
      sets.push_back(encode(set));
    }
    std::set<std::pair<int, uint32_t>> found;
    int last = 0;
    const std::vector<std::string> rows = format_basins(sets, &v, &manager());
    EXPECT_EQ(rows.size(), expected.size());
    for (const std::string& row : rows) {
      ASSERT_EQ(row.size() % 2, 1u) << row;
      uint32_t state = 0;
      std::string label;
      for (size_t field = 0; field < row.size(); field += 2) {
        if (field + 1 < row.size()) {
          ASSERT_EQ(row[field + 1], ',') << row;
        }
        if (field / 2 < static_cast<size_t>(net.size())) {
          ASSERT_TRUE(row[field] == '0' || row[field] == '1') << row;
          state |= static_cast<uint32_t>(row[field] - '0') << (field / 2);
        } else {
          label += row[field];
        }
      }
      ASSERT_GE(std::stoi(label), last) << row;
      last = std::stoi(label);
      found.emplace(last, state);
    }
    EXPECT_EQ(found, expected) << to_bnet(net);
  }
}

// An environment with e and an agent M with x and y: each state gives the environment's row
// and then M's, which carries " and " into its fields.
TEST(BasinFormattingTwoAgents, LaterAgentRowsOfAStateEndInAnd) {
  test_options::use({"-q"});
  const std::string model =
      tovl_text::agent("Environment", "    e: boolean;\n", "    e=true if e=false;\n") +
      tovl_text::agent("M", "    x: boolean;\n    y: boolean;\n", "    x=true if x=false;\n") +
      tovl_text::initial_states("M.x=true");
  auto loaded = std::make_unique<test_models::loaded_model>("two.tovl", model);
  const std::vector<BDD>& v = loaded->state_vars;
  const BDD set = (v[0] & ~v[1] & v[2]) | (~v[0] & v[1] & v[2]);
  EXPECT_EQ(extend_expression(set, v, loaded->manager),
            (std::vector<std::string>{"0", "11 and ", "1", "01 and "}));
  std::vector<BDD> vars = v;
  EXPECT_EQ(format_basins({loaded->manager->bddZero(), set}, &vars, loaded->manager),
            (std::vector<std::string>{"0,2", "1,1, ,a,n,d, ,2", "1,2", "0,1, ,a,n,d, ,2"}));
}
