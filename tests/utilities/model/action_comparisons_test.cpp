// Tests of an agent's action (Agent.Action = name): their check and their encoding on the
// agent's action bits.
#include <gtest/gtest.h>

#include "support/model_terms.h"
#include "support/model_test_support.h"
#include "support/assignments.h"
#include "support/encoding_fixture.h"
#include "utilities/model/basic_agent.h"
#include "utilities/model/evolution_line.h"
#include "utilities/model/protocol_line.h"

namespace {

class ActionComparison : public testing::Test {
 protected:
  // The Environment with actions go, stop, wait (codes 00, 01, 10 on action bits 0 and 1) and
  // the agent M with the single action none (no action bits).
  ActionComparison() : space(1, 2) {
    // The actions are passed as a std::set, which sorts them, so go, stop and wait take codes 00,
    // 01 and 10 in that sorted order, not in the order written.
    environment = make_agent("Environment", {"wait", "go", "stop"});
    environment->allocate_BDD_2_actions(0);
    m = make_agent("M", {"none"});
    // The argument is the first action bit of the agent; M's starts after the two bits that
    // Environment takes from 0.
    m->allocate_BDD_2_actions(2);
    // check resolves agent names through this table.
    agents = {{"Environment", environment.get()}, {"M", m.get()}};
  }

  std::unique_ptr<basic_agent> make_agent(const std::string& name, std::set<std::string> actions) {
    return std::make_unique<basic_agent>(t.names(name), nullptr, new std::map<std::string, basictype*>,
                                         new std::vector<basictype*>, new std::map<std::string, basictype*>,
                                         new std::vector<basictype*>, nullptr,
                                         new std::set<std::string>(actions), new std::vector<protocol_line*>,
                                         new std::vector<evolution_line*>);
  }

  std::unique_ptr<logic_expression> test_of(const char* agent, const std::string& action) {
    // With no agent, the reference is the bare Action and the right side a plain name; otherwise
    // both are qualified with the agent.
    laction* reference = agent == nullptr ? new laction() : new laction(t.names(agent));
    return t.cmp(CMP_EQ, reference, agent == nullptr ? t.V(action) : t.Q(agent, action));
  }

  // Runs check_evolution as if inside agent in_agent with empty variable domains, returns its
  // verdict and stores whatever it printed in *out.
  bool check(logic_expression* c, const std::string& in_agent, std::string* out) {
    bool result = false;
    variable_domains none;
    *out = captured([&] { result = c->check_evolution(nullptr, &none, in_agent, &agents); });
    return result;
  }

  encoding_fixture space;
  term_builder t;
  std::unique_ptr<basic_agent> environment, m;
  agent_table agents;
};

}  // namespace

TEST_F(ActionComparison, CheckResolvesTheAgent) {
  std::string out;
  std::unique_ptr<logic_expression> qualified = test_of("Environment", "go");
  EXPECT_TRUE(check(qualified.get(), "M", &out));
  // A successful check prints nothing.
  EXPECT_EQ(out, "");
  EXPECT_EQ(static_cast<laction*>(qualified->get_operand(0))->get_agent(), environment.get());

  std::unique_ptr<logic_expression> own = test_of(nullptr, "none");
  EXPECT_TRUE(check(own.get(), "M", &out));
  auto* reference = static_cast<laction*>(own->get_operand(0));
  EXPECT_EQ(reference->get_agent(), m.get());
  // An unqualified reference resolves to the agent the check runs in and prints with that agent's
  // name.
  EXPECT_EQ(reference->to_string(), "M.Action");

  std::unique_ptr<logic_expression> undeclared = test_of("Environment", "run");
  EXPECT_FALSE(check(undeclared.get(), "M", &out));
  EXPECT_EQ(out, "        action run is not found in agent Environment\n");
  // The reference is resolved before the action is looked up.
  EXPECT_EQ(static_cast<laction*>(undeclared->get_operand(0))->get_agent(), environment.get());

  std::unique_ptr<logic_expression> unknown_agent = test_of("N", "go");
  EXPECT_FALSE(check(unknown_agent.get(), "M", &out));
  EXPECT_EQ(out, "        action go is not found in agent N\n");
  // An unknown agent leaves the reference unresolved, and the message has the same form as for a
  // missing action.
  EXPECT_EQ(static_cast<laction*>(unknown_agent->get_operand(0))->get_agent(), nullptr);

  std::unique_ptr<logic_expression> not_a_name = t.cmp(CMP_EQ, new laction(), t.I(1));
  EXPECT_FALSE(check(not_a_name.get(), "M", &out));
  // Comparing Action with an integer rather than an action name is rejected as an illegal
  // expression.
  EXPECT_EQ(out, "        illegal logic expression: Action=1\n");

  std::unique_ptr<logic_expression> own_undeclared = test_of(nullptr, "go");
  EXPECT_FALSE(check(own_undeclared.get(), "M", &out));
  // An unqualified action is looked up only in M, which declares none but "none".
  EXPECT_EQ(out, "        action go is not found in agent M\n");
}

// Each action test holds exactly on its action's code; the state bits stay free.
TEST_F(ActionComparison, EncodingSpellsTheCode) {
  // Each code lists the values of action bits 0 and 1 in order.
  const std::vector<std::pair<std::string, std::vector<bool>>> codes = {
      {"go", {false, false}}, {"stop", {false, true}}, {"wait", {true, false}}};
  std::string out;
  for (const auto& [action, code] : codes) {
    std::unique_ptr<logic_expression> c = test_of("Environment", action);
    ASSERT_TRUE(check(c.get(), "M", &out));
    // With true as the second argument the result must be exactly the code's cube on the action
    // bits, leaving every state bit unconstrained.
    BDD result = c->encode_bdd(space.params(), space.manager().bddOne());
    EXPECT_TRUE(result == space.cube(space.a(), code)) << action;
  }
  std::unique_ptr<logic_expression> single = test_of(nullptr, "none");
  ASSERT_TRUE(check(single.get(), "M", &out));
  // M has no action bits, so its only action test adds no constraint and the result equals the BDD
  // passed in.
  EXPECT_TRUE(single->encode_bdd(space.params(), space.v()[0]) == space.v()[0]);
}
