#include "utilities/decomposition/block_variables.h"

#include <gtest/gtest.h>

#include "support/loaded_model.h"
#include "support/run_options.h"
#include "utilities/model/basic_agent.h"
#include "utilities/model/domains.h"

TEST(BlockVariables, ConstructVpvKeepsTheBitsOutsideTheSet) {
  test_options::use({"-q"});
  test_models::loaded_model model("net.bnet", "targets, factors\na, a\nb, a\nc, b\nd, c\ne, d\n");
  node_set all, some;
  for (basictype* node : *model.agent(1)->get_vec_vars()) {
    all.insert(node);
    if (node->get_name() == "b" || node->get_name() == "e") some.insert(node);
  }
  struct case_t {
    node_set set;
    std::vector<int> bits;
  };
  const std::vector<case_t> cases = {{{}, {0, 1, 2, 3, 4}}, {some, {0, 2, 3}}, {all, {}}};
  for (const case_t& c : cases) {
    // The outputs are appended to, never cleared.
    std::vector<BDD> out_v{model.manager->bddOne()}, out_pv;
    construct_v_pv(c.set, &out_v, &out_pv, &model.state_vars, &model.next_state_vars);
    std::vector<BDD> expected_v{model.manager->bddOne()}, expected_pv;
    for (int bit : c.bits) {
      expected_v.push_back(model.state_vars[bit]);
      expected_pv.push_back(model.next_state_vars[bit]);
    }
    EXPECT_TRUE(out_v == expected_v && out_pv == expected_pv) << c.bits.size();
  }
}
