/*
 * Checks that the SCC-wise evolution encoding of a three-variable network agrees with the block
 * encoder and prints one header per SCC. set_up_decomposition must run first in each test, because
 * the encoders and the checks read the global tables it fills (top_order, allnodesccs,
 * scc_indices). The first test runs the block encoder, copies its global outputs (scc_bdd,
 * scc_xeqy_bdd, partial_scc_evol), resets them and reruns through encode_evolution_scc to compare.
 * The second captures the verbose output and rebuilds the expected headers from the same tables.
 */
#include <gtest/gtest.h>

#include <map>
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

// y toggles, z follows y's negation, x is the conjunction of y and z: SCC {x} has the two
// parent SCCs {y} and {z}.
const std::string model_text =
    tovl_text::agent("M", "    x: boolean;\n    y: boolean;\n    z: boolean;\n",
                     "    x=true if y=true and z=true;\n    x=false if y=false or z=false;\n"
                     "    y=true if y=false;\n    y=false if y=true;\n"
                     "    z=false if y=true;\n    z=true if y=false;\n") +
    tovl_text::initial_states("M.x=true");

// Options are global and the header test raises verbosity, so SetUp resets them before every test.
class SccRelations : public ::testing::Test {
 protected:
  void SetUp() override { test_options::use({"-q", "-compositional", "2"}); }
};

}  // namespace

TEST_F(SccRelations, TheSameSccRelationsAsTheBlockEncoderWithoutBlockTables) {
  loaded_model m("net.tovl", model_text);
  set_up_decomposition(&m.params);
  basic_agent* network = m.agent(1);
  network->compute_vpv_block(&m.params);
  BDD by_blocks = network->encode_evolution_block(scc_indices, &m.params);
  // These are copies, because the globals are overwritten in place just below and later compared
  // against them.
  std::vector<BDD> relations = *scc_bdd, stays = *scc_xeqy_bdd;
  std::map<int, BDD> partial = *partial_scc_evol;
  ASSERT_EQ(partial.size(), 1u);

  size_t n = top_order->size();
  // Resetting to neutral values (zero relations, one for staying) means equality afterwards shows
  // that encode_evolution_scc wrote every entry itself rather than inheriting the block encoder's
  // values.
  scc_bdd->assign(n, m.manager->bddZero());
  scc_xeqy_bdd->assign(n, m.manager->bddOne());
  partial_scc_evol->clear();
  // Cleared here so that the check at the end proves the SCC encoder never fills block_evol.
  block_evol->clear();
  EXPECT_EQ(network->encode_evolution_scc(scc_indices, &m.params), by_blocks);
  EXPECT_EQ(*scc_bdd, relations);
  EXPECT_EQ(*scc_xeqy_bdd, stays);
  EXPECT_EQ(*partial_scc_evol, partial);
  EXPECT_TRUE(block_evol->empty());
}

TEST_F(SccRelations, EachHeaderNamesTheParentNodesOnALineOfItsOwn) {
  loaded_model m("net.tovl", model_text);
  set_up_decomposition(&m.params);
  // Keyed by the first node of each SCC; every parent name is followed by two spaces, so x, with
  // parents y and z, expects "y  z  " and y, with none, expects an empty string.
  const std::map<std::string, std::string> parent_nodes{{"y", ""}, {"z", "y  "}, {"x", "y  z  "}};
  std::string expected;
  // Headers come out in top_order order, so the expected text is built by walking the same order.
  for (int scc : *top_order)
    expected += "encoding evolution for scc " + std::to_string(scc) + ": " +
                parent_nodes.at(*(*allnodesccs)[scc]->begin()) + "\n";
  // Raised only after loading and decomposition, so only the encoder's own output lands in the
  // capture.
  options["verbosity"] = 1;
  testing::internal::CaptureStdout();
  m.agent(1)->encode_evolution_scc(scc_indices, &m.params);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), expected);
}
