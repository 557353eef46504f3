/*
 * Checks the synchronous evolution encoding, where every variable of network agent M updates at
 * once, against relations built by listing state pairs. The tests cover the whole relation under
 * several option sets, the progress texts for each verbosity, the split into a kept BDD plus
 * transition_parts, and the per-SCC relations and numbering of encode_evolution_smv_scc. Options
 * are global: SetUp resets them to "-q", and tests then change entries of options directly before
 * or between encodings.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "support/loaded_model.h"
#include "support/run_options.h"
#include "support/tovl_text.h"
#include "utilities/model/basic_agent.h"
#include "utilities/decomposition/decomposition_setup.h"
#include "utilities/decomposition/decomposition_tables.h"
#include "utilities/common/options.h"

using test_models::loaded_model;

namespace {

// A network agent M with the given variables and evolution lines.
std::string model_text(const std::string& vars, const std::string& lines) {
  // The initial states name M.x, so every variable list passed here must declare x.
  return tovl_text::agent("M", vars, lines) + tovl_text::initial_states("M.x=true");
}

const std::string three_vars = "    x: boolean;\n    y: boolean;\n    z: boolean;\n";

// x takes y's value (two complementary lines, the second one later in the file), y becomes
// true when z holds, z has no line.
const std::string chain_model = model_text(three_vars,
                                           "    x=true if y=true;\n"
                                           "    y=true if z=true;\n"
                                           "    x=false if y=false;\n");

// The relation holding exactly the pairs (state, next state) over the first `bits` state bits
// that `allowed` accepts; bit k of a state is state bit k.
BDD relation_of(const loaded_model& m, int bits, const std::function<bool(unsigned, unsigned)>& allowed) {
  // Loops over all 2^bits by 2^bits pairs, so 64 for three bits; each accepted pair becomes a full
  // cube over the first `bits` current and next variables, and any later variables stay free.
  BDD result = m.manager->bddZero();
  for (unsigned s = 0; s < (1u << bits); ++s)
    for (unsigned t = 0; t < (1u << bits); ++t) {
      if (!allowed(s, t)) continue;
      BDD pair = m.manager->bddOne();
      for (int k = 0; k < bits; ++k) {
        // For example, s = 5 (binary 101) contributes v0, !v1 and v2.
        pair &= (s >> k & 1) ? m.state_vars[k] : !m.state_vars[k];
        pair &= (t >> k & 1) ? m.next_state_vars[k] : !m.next_state_vars[k];
      }
      result |= pair;
    }
  return result;
}

bool bit(unsigned state, int k) { return state >> k & 1; }

class SynchronousEvolution : public ::testing::Test {
 protected:
  void SetUp() override { test_options::use({"-q"}); }
};

}  // namespace

TEST_F(SynchronousEvolution, EveryVariableUpdatesAtOnceByItsOwnLines) {
  // Each option set must give the same relation; words.back() labels the failing set in the
  // message.
  const std::vector<std::vector<std::string>> option_sets = {
      {"-q"}, {"-q", "-paratran", "1"}, {"-q", "-paratran", "3"}, {"-q", "-bind"}, {"-q", "-paratran", "2"}};
  for (const auto& words : option_sets) {
    ASSERT_TRUE(test_options::use(words));
    loaded_model m("chain.tovl", chain_model);
    // x' = y; y' = 1 when z holds and y' = y otherwise; z' = z.
    BDD expected = relation_of(m, 3, [](unsigned s, unsigned t) {
      // Bits follow declaration order: 0 is x, 1 is y, 2 is z. For s = 4 (only z set) the single
      // allowed t is 6, with y and z set and x cleared.
      return bit(t, 0) == bit(s, 1) && bit(t, 1) == (bit(s, 2) || bit(s, 1)) && bit(t, 2) == bit(s, 2);
    });
    EXPECT_EQ(m.agent(1)->encode_evolution_smv(&m.params), expected) << words.back();
    // Agent 0 is not the network and gets the relation true.
    EXPECT_TRUE(m.agent(0)->encode_evolution_smv(&m.params).IsOne());
  }
}

TEST_F(SynchronousEvolution, ProgressTextsOfTheSequentialCombination) {
  const struct {
    int verbosity;
    const char* text;
  } cases[] = {
      {2, ""},
      {3,
       "\n        adding 2 transitions togethers ...\n        adding transition 0 ..."
       "\n        adding transition 1 ..."},
      {4,
       "\n      encoding evolution item 0 ...\n      encoding evolution item 1 ..."
       "\n        adding 2 transitions togethers ...\n        adding transition 0 ..."
       "\n        adding transition 1 ..."},
  };
  // A fresh model per case keeps the numbering of items and transitions from carrying over; at
  // verbosity 2 nothing is printed.
  for (const auto& c : cases) {
    loaded_model m("chain.tovl", chain_model);
    options["verbosity"] = c.verbosity;
    testing::internal::CaptureStdout();
    m.agent(1)->encode_evolution_smv(&m.params);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), c.text);
  }
}

TEST_F(SynchronousEvolution, PartsKeptApartStillHoldTheWholeRelation) {
  const std::string five_vars =
      "    a: boolean;\n    b: boolean;\n    c: boolean;\n    d: boolean;\n    x: boolean;\n";
  const std::string lines =
      "    a=true if b=true;\n    b=true if c=true and d=true;\n    c=false if a=true;\n"
      "    d=true if x=false or a=true;\n    x=true if a=true and b=false;\n";
  ASSERT_TRUE(test_options::use({"-q", "-paratran", "1", "-nomerge", "-thread", "2"}));
  loaded_model m("five.tovl", model_text(five_vars, lines));
  // The same relation combined one conjunction after another.
  options["paratran"] = 0;
  BDD sequential = m.agent(1)->encode_evolution_smv(&m.params);
  options["paratran"] = 1;
  testing::internal::CaptureStdout();
  BDD kept = m.agent(1)->encode_evolution_smv(&m.params);
  // The output is captured only to keep the test run quiet; its text is discarded.
  testing::internal::GetCapturedStdout();
  // Two passes leave two parts: the larger stays, the other goes to transition_parts.
  ASSERT_EQ(m.transition_parts.size(), 1u);
  // Only the conjunction of the kept BDD with the separated part has to equal the sequential
  // relation; either one alone may be larger.
  EXPECT_EQ(kept & m.transition_parts[0], sequential);
  EXPECT_LE(m.transition_parts[0].nodeCount(), kept.nodeCount());
}

TEST_F(SynchronousEvolution, BlockRelationsHaveNoStayingWhenNoConditionHolds) {
  // Set directly on the global options before the model loads, replacing the "-q" defaults from
  // SetUp.
  options["asynBN"] = 0;
  options["compositional"] = 2;
  loaded_model m("chain.tovl", chain_model);
  set_up_decomposition(&m.params);
  // Both calls return true; the per-SCC relations are read afterwards from the global scc_bdd.
  EXPECT_TRUE(m.agent(0)->encode_evolution_smv_scc(scc_indices, &m.params).IsOne());
  EXPECT_TRUE(m.agent(1)->encode_evolution_smv_scc(scc_indices, &m.params).IsOne());
  const BDD& y = m.state_vars[1];
  const BDD& z = m.state_vars[2];
  const BDD& next_x = m.next_state_vars[0];
  const BDD& next_y = m.next_state_vars[1];
  ASSERT_EQ(allnodesccs->size(), 3u);
  for (size_t scc = 0; scc < 3; ++scc) {
    const std::string node = *(*allnodesccs)[scc]->begin();
    // x has two complementary lines, so x' equals y in every state. y' is forced true only where z
    // holds, with no staying pair otherwise. z has no line, so its relation is true.
    BDD expected = node == "x"   ? (next_x & y) | (~next_x & ~y)
                   : node == "y" ? next_y & z
                                 : m.manager->bddOne();
    EXPECT_EQ((*scc_bdd)[scc], expected) << node;
  }
}

TEST_F(SynchronousEvolution, ItemsAndCombinationOfABlockAreNumberedTogether) {
  options["asynBN"] = 0;
  options["compositional"] = 2;
  // x depends on y, y on z and z on x, so all three form the single SCC 0.
  loaded_model m("cycle.tovl", model_text(three_vars,
                                          "    x=true if y=true;\n    y=true if z=true;\n"
                                          "    z=true if x=true;\n"));
  set_up_decomposition(&m.params);
  const struct {
    int verbosity;
    const char* text;
  } cases[] = {
      {1, "encoding evolution for scc 0: "},
      {3,
       "encoding evolution for scc 0: \n        adding transition 0 ...\n        adding transition 1 ..."
       "\n        adding transition 2 ..."},
      {4,
       "encoding evolution for scc 0: \n      encoding evolution item 0 ...\n      encoding evolution item 1 "
       "..."
       "\n      encoding evolution item 2 ...\n        adding transition 3 ...\n        adding transition 4 "
       "..."
       "\n        adding transition 5 ..."},
  };
  // The same model is encoded again for each case, yet the numbering restarts every time. At
  // verbosity 4 the items take 0 to 2 and the combination continues at 3 to 5, one counter shared
  // by both.
  for (const auto& c : cases) {
    options["verbosity"] = c.verbosity;
    testing::internal::CaptureStdout();
    m.agent(1)->encode_evolution_smv_scc(scc_indices, &m.params);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), c.text);
  }
}
