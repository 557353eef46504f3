#include "utilities/decomposition/block_variables.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <random>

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

namespace {

// A random function of the variables: a union of random cubes over them, or one cube.
BDD random_function(Cudd* manager, const std::vector<BDD>& vars, bool one_cube, std::mt19937& rng) {
  BDD f = manager->bddZero();
  for (int c = 0, cubes = one_cube ? 1 : 1 + static_cast<int>(rng() % 4); c < cubes; ++c) {
    BDD cube = manager->bddOne();
    for (const BDD& var : vars)
      if (rng() % 3 == 0) cube &= rng() % 2 ? var : !var;
    f |= cube;
  }
  return f;
}

}  // namespace

// A frame lists its own bits only: a projection onto it, of states or of moves, and a view of a
// set (a cube or not) on its bits, each agree with quantifying every bit outside it, listed.
TEST(BlockVariables, ProjectionsQuantifyTheBitsOutsideTheFrame) {
  test_options::use({"-q"});
  test_models::loaded_model model("net.bnet", "targets, factors\na, a\nb, a\nc, b\nd, c\ne, d\n");
  std::vector<basictype*> nodes(model.agent(1)->get_vec_vars()->begin(),
                                model.agent(1)->get_vec_vars()->end());
  const auto bits = std::make_shared<const state_bits>(model.state_vars, model.next_state_vars);
  std::vector<BDD> both = model.state_vars;
  both.insert(both.end(), model.next_state_vars.begin(), model.next_state_vars.end());
  std::mt19937 rng(17);
  for (int round = 0; round < 200; ++round) {
    node_set chosen;
    for (basictype* node : nodes)
      if (rng() % 2) chosen.insert(node);
    const state_space frame = space_of(chosen, bits);
    std::vector<BDD> outside, next_outside;
    construct_v_pv(chosen, &outside, &next_outside, &model.state_vars, &model.next_state_vars);
    std::vector<BDD> all_outside = outside;
    all_outside.insert(all_outside.end(), next_outside.begin(), next_outside.end());
    const BDD states = random_function(model.manager, model.state_vars, round % 2 == 0, rng);
    const BDD moves = random_function(model.manager, both, false, rng);
    EXPECT_TRUE(frame.states_on(states) == states.ExistAbstractVars(outside));
    EXPECT_TRUE(frame.states_on(moves) == moves.ExistAbstractVars(outside));
    EXPECT_TRUE(frame.moves_on(moves) == moves.ExistAbstractVars(all_outside));
    const frame_views views(model.manager, states, bits);
    EXPECT_EQ(views.cube(), states.IsCube());
    EXPECT_TRUE(views.on(frame.bits) == frame.states_on(states));
    std::vector<bool> marked(model.state_vars.size(), false);
    for (int bit : frame.bits) marked[static_cast<size_t>(bit)] = true;
    EXPECT_TRUE(views.on_marked(marked) == frame.states_on(states));
    // The frame's bits come node by node in the set's order; widened, the new ones follow.
    const state_space whole = widened(frame, node_set(nodes.begin(), nodes.end()));
    EXPECT_EQ(whole.bits, (std::vector<int>{0, 1, 2, 3, 4}));
    EXPECT_TRUE(std::equal(frame.current.begin(), frame.current.end(), whole.current.begin()));
    EXPECT_TRUE(whole.states_on(states) == states);
  }
}
