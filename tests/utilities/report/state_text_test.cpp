#include "utilities/report/state_text.h"

#include <gtest/gtest.h>

#include <string>

#include "support/loaded_model.h"
#include "support/run_options.h"

using test_models::loaded_model;

namespace {

// An environment with a Boolean e and the actions go and stop, and an agent M with a Boolean x
// and an enumeration c of three values on two bits (blue 00, green 01, red 10; 11 names no
// value) and the actions a, b and z.
const std::string two_agents =
    "Agent Environment\n  Vars:\n    e: boolean;\n  end Vars\n  Actions = {go, stop};\n"
    "  Protocol:\n    Other: {go, stop};\n  end Protocol\n  Evolution:\n    e=true if e=false;\n"
    "  end Evolution\nend Agent\n"
    "Agent M\n  Vars:\n    x: boolean;\n    c: {red, green, blue};\n  end Vars\n"
    "  Actions = {a, b, z};\n  Protocol:\n    Other: {a, b, z};\n  end Protocol\n"
    "  Evolution:\n    x=true if x=false;\n  end Evolution\nend Agent\n"
    "InitStates\n  M.x=true;\nend InitStates\n";

class StateText : public ::testing::Test {
 protected:
  void SetUp() override {
    test_options::use({"-q"});
    model = std::make_unique<loaded_model>("two.tovl", two_agents);
  }
  void TearDown() override { model.reset(); }

  // The state with e, x and the code of c (its two bits, first bit most significant).
  BDD state(bool e, bool x, int c) const {
    const std::vector<BDD>& v = model->state_vars;
    return (e ? v[0] : ~v[0]) & (x ? v[1] : ~v[1]) & ((c & 2) ? v[2] : ~v[2]) & ((c & 1) ? v[3] : ~v[3]);
  }
  // The joint action with the environment's and M's action bits.
  BDD action(int environment, int m) const {
    const std::vector<BDD>& a = model->action_vars;
    return (environment ? a[0] : ~a[0]) & ((m & 2) ? a[1] : ~a[1]) & ((m & 1) ? a[2] : ~a[2]);
  }

  std::unique_ptr<loaded_model> model;
};

}  // namespace

TEST_F(StateText, TextsOfStatesInEveryForm) {
  BDD two = state(false, true, 0) | state(true, false, 2);
  const std::vector<BDD>& v = model->state_vars;
  Cudd* m = model->manager;
  EXPECT_EQ(states_to_expression(two, v, m),
            "(e=false) and (c=blue and x=true) or\n(e=true) and (c=red and x=false)\n");
  EXPECT_EQ(states_to_number(two, v, m), "0 and 01 or\n1 and 10\n");
  EXPECT_EQ(state_to_str(state(true, false, 1), v),
            "  Agent Environment\n    e=true\n  Agent M\n    c=green\n    x=false\n");
  testing::internal::CaptureStdout();
  EXPECT_EQ(states_to_vector_number(two, v, m), (std::vector<std::string>{"0 and 01", "1 and 10"}));
  print_states(two, v, m);
  print_states(m->bddZero(), v, m);
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "print the vector:\nline 1: 0 and 01\nline 2: 1 and 10\n"
            "------------ state 0 ------------\nAgent Environment\n  e = false\nAgent M\n"
            "  c = blue\n  x = true\n"
            "------------ state 1 ------------\nAgent Environment\n  e = true\nAgent M\n"
            "  c = red\n  x = false\n");
  EXPECT_EQ(states_to_number(m->bddZero(), v, m), "");
}

TEST_F(StateText, JointActionsAndValidity) {
  const std::vector<BDD>& a = model->action_vars;
  testing::internal::CaptureStdout();
  print_action(action(1, 2), a);
  print_action_1(action(0, 1), a);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "Environment : stop; M : z\nEnvironment : go; M : b; \n");
  EXPECT_TRUE(is_valid_action(action(0, 2), a));
  EXPECT_FALSE(is_valid_action(action(0, 3), a));  // M's code 11 names no action
  EXPECT_TRUE(is_valid_state(state(true, true, 2), model->state_vars));
  EXPECT_FALSE(is_valid_state(state(true, true, 3), model->state_vars));  // nor c's
  std::map<std::string, int> seen{{"01", 0}};
  EXPECT_TRUE(find_same_state(&seen, "01"));
  EXPECT_FALSE(find_same_state(&seen, "10"));
  EXPECT_FALSE(find_same_state(nullptr, "01"));
}
