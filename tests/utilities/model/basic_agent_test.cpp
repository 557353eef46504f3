// The agent: action codes, bit layout, texts of states and actions, its checks, validity tests
// and local projections.
#include <gtest/gtest.h>

#include "support/encoding_fixture.h"
#include "support/model_builder.h"
#include "utilities/model/basic_agent.h"
#include "utilities/model/conditions.h"
#include "utilities/model/domains.h"
#include "utilities/model/evolution_line.h"
#include "utilities/model/assignment.h"
#include "utilities/model/globals.h"
#include "utilities/model/protocol_line.h"
#include "utilities/model/terms.h"
#include "support/scratch_dir.h"

namespace {

using domain_table = std::map<std::string, basictype*>;

// Builds agents from domain lists in declaration order; optional parts default to empty.
struct agent_spec {
  // Domains in declaration order; observables are laid out before own variables.
  std::vector<basictype*> obs{};
  std::vector<basictype*> own{};
  // Action names; the set sorts them, and that order fixes their codes.
  std::set<std::string> actions{};
  // Names of local observables, each bound to an Environment-qualified variable.
  std::vector<std::string> lobs{};
  bool with_obs_map = false;  // an empty observable map rather than none
};

class agent_builder {
 public:
  // The observable map and vector stay null unless observables are given or with_obs_map is set,
  // and the local observable map stays null when lobs is empty. Red states are always null.
  basic_agent* operator()(const std::string& agent_name, const agent_spec& spec) {
    domain_table* obs_map = nullptr;
    std::vector<basictype*>* obs_vec = nullptr;
    if (spec.with_obs_map || !spec.obs.empty()) {
      obs_map = new domain_table;
      obs_vec = new std::vector<basictype*>(spec.obs);
      for (basictype* d : spec.obs) (*obs_map)[d->get_name()] = d;
    }
    auto* own_map = new domain_table;
    for (basictype* d : spec.own) (*own_map)[d->get_name()] = d;
    std::map<std::string, variable*>* lobs = nullptr;
    if (!spec.lobs.empty()) {
      lobs = new std::map<std::string, variable*>;
      for (const std::string& l : spec.lobs) (*lobs)[l] = new variable(name("Environment"), name(l));
    }
    return new basic_agent(name(agent_name), lobs, obs_map, obs_vec, own_map,
                           new std::vector<basictype*>(spec.own), nullptr,
                           new std::set<std::string>(spec.actions), new std::vector<protocol_line*>,
                           new std::vector<evolution_line*>);
  }
  basictype* boolean(const std::string& n) { return new basictype(name(n)); }
  basictype* integer(const std::string& n, int lo, int hi) { return new rangedint(name(n), lo, hi); }
  basictype* enumeration(const std::string& n, std::set<std::string> values) {
    return new enumerate(name(n), new std::set<std::string>(values));
  }
  name_pool name;
};

// Lays the agents out in order and returns the numbers of state and action bits.
std::pair<int, int> allocate(const std::vector<basic_agent*>& list) {
  // State bits and action bits are counted separately, each agent starting where the previous one
  // stopped; the returned pair holds the two totals.
  int state = 0, action = 0;
  for (basic_agent* a : list) {
    state = a->allocate_BDD_2_variables(state);
    action = a->allocate_BDD_2_actions(action);
  }
  return {state, action};
}

// Writes a code as 0s and 1s in vector order.
std::string bits_text(const std::vector<bool>& code) {
  std::string text;
  for (bool b : code) text += b ? '1' : '0';
  return text;
}

// ---- action codes and bit layout ----

TEST(AgentRecord, ActionsAreNumberedInBinaryInNameOrder) {
  // Width is the number of bits needed to number the actions, 0 for none or one: three or four
  // actions take 2 bits, five take 3.
  const std::vector<std::pair<std::set<std::string>, int>> cases = {{{}, 0},
                                                                    {{"a"}, 0},
                                                                    {{"a", "b"}, 1},
                                                                    {{"c", "a", "b"}, 2},
                                                                    {{"a", "b", "c", "d"}, 2},
                                                                    {{"a", "b", "c", "d", "e"}, 3}};
  for (const auto& [actions, width] : cases) {
    agent_builder make;
    std::unique_ptr<basic_agent> agent(make("M", {{}, {}, actions}));
    EXPECT_EQ(agent->actions_BDD_length(), width);
    auto* codes = agent->get_action_indices();
    // An agent without action bits has no codes at all.
    ASSERT_EQ(codes->size(), width == 0 ? 0u : actions.size());
    int number = 0;
    // Codes count up in the set's alphabetical order, written most significant first: for {c, a,
    // b}, a is 00, b 01 and c 10.
    for (const std::string& action : actions) {
      if (width == 0) break;
      std::string expected;
      for (int i = width - 1; i >= 0; --i) expected += ((number >> i) & 1) ? '1' : '0';
      EXPECT_EQ(bits_text(*codes->at(action)), expected) << action;
      ++number;
    }
  }
}

TEST(AgentRecord, CodeTable) {
  agent_builder make;
  std::unique_ptr<basic_agent> agent(make("M", {{}, {}, {"c", "a", "b"}}));
  testing::internal::CaptureStdout();
  // Prints each action with its code, in name order.
  agent->print_value_index();
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "a: 00\nb: 01\nc: 10\n");
}

TEST(AgentRecord, AgentsTakeConsecutiveBitsObservablesFirstInDeclarationOrder) {
  agent_builder make;
  // The environment: observable o, private e (declared after the observable), three actions.
  std::unique_ptr<basic_agent> env(
      make("Environment", {{make.boolean("o")}, {make.boolean("e")}, {"go", "stay", "wait"}}));
  // An agent declaring y (0..3) before x, with a single action.
  basictype* y = make.integer("y", 0, 3);
  basictype* x = make.boolean("x");
  std::unique_ptr<basic_agent> m(make("M", {{}, {y, x}, {"act"}}));
  std::unique_ptr<basic_agent> empty(make("E", {}));
  std::unique_ptr<basic_agent> last(make("L", {{}, {make.boolean("l")}, {"p", "q"}}));

  EXPECT_EQ(env->state_BDD_length(), 2);
  EXPECT_EQ(env->obsvars_BDD_length(), 1);
  EXPECT_EQ(m->state_BDD_length(), 3);
  // Environment takes state bits 0-1 and action bits 0-1, M state bits 2-4, E none, and L state
  // bit 5 and action bit 2: 6 state bits and 3 action bits in all.
  EXPECT_EQ(allocate({env.get(), m.get(), empty.get(), last.get()}), std::make_pair(6, 3));

  EXPECT_EQ(env->get_var_def("o")->get_index_begin(), 0);
  EXPECT_EQ(env->get_var_def("e")->get_index_begin(), 1);
  EXPECT_EQ(env->get_action_index_begin(), 0);
  EXPECT_EQ(env->get_action_index_end(), 1);
  EXPECT_EQ(m->get_var_index_begin(), 2);
  EXPECT_EQ(m->get_var_index_end(), 4);
  // y, declared first, comes before x within M's range.
  EXPECT_EQ(y->get_index_begin(), 2);
  EXPECT_EQ(y->get_index_end(), 3);
  EXPECT_EQ(x->get_index_begin(), 4);
  EXPECT_EQ(m->get_action_index_begin(), 2);  // one action: no bit
  EXPECT_EQ(m->get_action_index_end(), 1);
  // An agent without variables gets an empty range whose end lies one below its begin.
  EXPECT_EQ(empty->get_var_index_begin(), 5);
  EXPECT_EQ(empty->get_var_index_end(), 4);
  EXPECT_EQ(last->get_var_index_begin(), 5);
  EXPECT_EQ(last->get_action_index_begin(), 2);
  EXPECT_EQ(last->get_action_index_end(), 2);
}

TEST(AgentRecord, LookupFindsObservablesFirst) {
  agent_builder make;
  basictype* obs = make.boolean("v");
  basictype* own = make.integer("v", 0, 1);
  std::unique_ptr<basic_agent> env(make("Environment", {{obs}, {own}}));
  // When an observable and a private variable share a name, both lookups return the observable.
  EXPECT_EQ(env->get_var_def("v"), obs);
  EXPECT_EQ(env->get_basictype_by_name("v"), obs);
  EXPECT_EQ(env->get_var_def("nothing"), nullptr);
}

TEST(AgentRecord, MissingNameEndsTheRun) {
  agent_builder make;
  // Only the own-variable map and vector are given. The null name makes get_name end the process
  // with exit code 1, which EXPECT_EXIT observes in a child process.
  std::unique_ptr<basic_agent> agent(new basic_agent(nullptr, nullptr, nullptr, nullptr, new domain_table,
                                                     new std::vector<basictype*>, nullptr, nullptr, nullptr,
                                                     nullptr));
  EXPECT_EXIT(agent->get_name(), testing::ExitedWithCode(1), "");
}

TEST(AgentRecord, TextOfTheAgent) {
  agent_builder make;
  auto* x = make.boolean("x");
  auto* protocol = new std::vector<protocol_line*>{
      new protocol_line(
          new bool_expression(
              COND_LEAF, new logic_expression(CMP_EQ, new variable(make.name("x")), new bool_value(true))),
          new std::set<std::string>{"b", "a"}),
      new protocol_line(new bool_expression(), new std::set<std::string>{"a"})};
  auto* evolution = new std::vector<evolution_line*>{new evolution_line(
      new std::vector<assignment*>{new assignment(make.name("x"), new bool_value(false))},
      new bool_expression(COND_LEAF,
                          new logic_expression(CMP_EQ, new variable(make.name("x")), new bool_value(true))))};
  // Variables print from the map in name order even though the vector passed is empty. Null red
  // states print as an empty line, and a protocol line with a default condition prints as Other.
  basic_agent agent(make.name("M"), nullptr, nullptr, nullptr,
                    new domain_table{{"y", make.integer("y", 0, 3)}, {"x", x}}, new std::vector<basictype*>,
                    nullptr, new std::set<std::string>{"a", "b"}, protocol, evolution);
  EXPECT_EQ(agent.to_string(),
            "Agent M\n"
            "Vars:\n"
            "    x: boolean;\n"
            "    y: 0 .. 3;\n"
            "end Vars\n"
            "RedStates:\n"
            "    \n"
            "end RedStates\n"
            "Actions = { a, b }\n"
            "Protocol:\n"
            "    x=true: { a, b };\n"
            "    Other: { a };\n"
            "end Protocol\n"
            "Evolution:\n"
            "    x = false  if x=true;\n"
            "end Evolution\n"
            "end Agent\n");

  // with_obs_map gives the environment an Obsvars section; its enumeration values print sorted.
  std::unique_ptr<basic_agent> env(
      make("Environment", {{make.enumeration("c", {"red", "green"})}, {}, {}, {}, true}));
  EXPECT_EQ(env->to_string(),
            "Agent Environment\n"
            "Obsvars:\n"
            "    c: { green, red };\n"
            "end Obsvars\n"
            "Vars:\n"
            "end Vars\n"
            "RedStates:\n"
            "    \n"
            "end RedStates\n"
            "Actions = { }\n"
            "Protocol:\n"
            "end Protocol\n"
            "Evolution:\n"
            "end Evolution\n"
            "end Agent\n");
}

// ---- texts of states and actions ----

class AgentRendering : public testing::Test {
 protected:
  // The environment has three actions and so two action bits; M has one action and no action bits.
  // empty is a second agent named Environment and is left out of the allocation.
  AgentRendering() {
    // Environment: observable z (Boolean), private colour c; agent M declares b, a, n (0..4).
    env.reset(make(
        "Environment",
        {{make.boolean("z")}, {make.enumeration("c", {"red", "green", "blue"})}, {"go", "stay", "wait"}}));
    m.reset(make("M", {{}, {make.boolean("b"), make.boolean("a"), make.integer("n", 0, 4)}, {"act"}}));
    empty.reset(make("Environment", {}));
    auto [states, actions] = allocate({env.get(), m.get()});
    dd = std::make_unique<encoding_fixture>(states, actions);
  }
  // Bits: z 0, c 1-2, b 3, a 4, n 5-7.
  BDD state(const std::string& bits) {
    // Characters map to bits in string order, '1' to true and anything else to false.
    std::vector<bool> v;
    for (char ch : bits) v.push_back(ch == '1');
    return dd->state(v);
  }
  BDD action(const std::string& bits) {
    std::vector<bool> v;
    for (char ch : bits) v.push_back(ch == '1');
    // A cube over the action variables that fixes each one to the given bit; only the environment
    // has action bits here.
    return dd->cube(dd->a(), v);
  }
  agent_builder make;
  std::unique_ptr<basic_agent> env, m, empty;
  std::unique_ptr<encoding_fixture> dd;
};

TEST_F(AgentRendering, StateTexts) {
  // z=1, c=01 (green), b=0, a=1, n=101 (2).
  BDD s = state("10101101");
  EXPECT_EQ(env->state_to_expression(s, dd->v()), "(z=true and c=green)");
  // Agent texts list variables in name order, a before b, although M declares b first.
  EXPECT_EQ(m->state_to_expression(s, dd->v()), "(a=true and b=false and n=2)");
  EXPECT_EQ(m->state_to_str(s, dd->v()), "    a=true\n    b=false\n    n=2\n");
  EXPECT_EQ(m->state_to_number_expression(s, dd->v()), "101");
  EXPECT_EQ(env->state_to_number_expression(s, dd->v()), "10");
  testing::internal::CaptureStdout();
  m->print_state("  ", s, dd->v());
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "  a = true\n  b = false\n  n = 2\n");

  // The XML goes through a file in a scratch directory; the inner block closes the stream, so the
  // file is complete before it is read back.
  scratch_dir scratch;
  std::string path = scratch.file("agent_state.xml");
  {
    std::ofstream out(path);
    m->print_stateXML(&out, s, dd->v());
  }
  std::ifstream in(path);
  std::string xml((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(xml,
            "        <variable name=\"a\">true</variable>\n"
            "        <variable name=\"b\">false</variable>\n"
            "        <variable name=\"n\">2</variable>\n");
}

TEST_F(AgentRendering, AgentWithoutVariablesRendersNothing) {
  BDD s = state("10101101");
  // empty has no variables, so every text and the printout are empty whatever the state.
  EXPECT_EQ(empty->state_to_expression(s, dd->v()), "");
  EXPECT_EQ(empty->state_to_str(s, dd->v()), "");
  EXPECT_EQ(empty->state_to_number_expression(s, dd->v()), "");
  testing::internal::CaptureStdout();
  empty->print_state("  ", s, dd->v());
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
}

TEST_F(AgentRendering, OpenBitsReadAsZero) {
  // Only a is fixed (to 1): every other bit reads 0.
  EXPECT_EQ(m->state_to_expression(dd->v()[4], dd->v()), "(a=true and b=false and n=0)");
}

TEST_F(AgentRendering, ActionNames) {
  // The environment's three actions take codes 00, 01 and 10 in name order; 11 names none, so it
  // renders empty and is not a valid action.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"00", "go"}, {"01", "stay"}, {"10", "wait"}, {"11", ""}};
  for (const auto& [bits, name] : cases) {
    EXPECT_EQ(env->action_to_str(action(bits), dd->a()), name) << bits;
    testing::internal::CaptureStdout();
    env->print_action(action(bits), dd->a());
    EXPECT_EQ(testing::internal::GetCapturedStdout(), name) << bits;
    EXPECT_EQ(env->is_valid_action(action(bits), dd->a()), !name.empty()) << bits;
    // An agent with one action has no bits and no names; every assignment is valid for it.
    EXPECT_EQ(m->action_to_str(action(bits), dd->a()), "");
    EXPECT_TRUE(m->is_valid_action(action(bits), dd->a()));
  }
}

TEST_F(AgentRendering, ValidStatesNeedValidEnumerationCodes) {
  EXPECT_TRUE(env->is_valid_state(state("10100000"), dd->v()));   // c = 01: green
  EXPECT_FALSE(env->is_valid_state(state("11100000"), dd->v()));  // c = 11: no value
  EXPECT_TRUE(m->is_valid_state(state("11111111"), dd->v()));     // every integer code is a value
}

TEST_F(AgentRendering, BitEncodingListing) {
  testing::internal::CaptureStdout();
  m->print_variable_BDD_encoding();
  // Listed in name order with each variable's index range; n's values 1 to 3 show an underscore in
  // the last position, while 0 and 4 give all three bits.
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "----- a: 4 .. 4 -----\ntrue: 1\nfalse: 0\n"
            "----- b: 3 .. 3 -----\ntrue: 1\nfalse: 0\n"
            "----- n: 5 .. 7 -----\n0: 000\n1: 01_\n2: 10_\n3: 11_\n4: 001\n");
}

// ---- checks ----

TEST(AgentChecks, VariablesNamedLikeEnumerationValues) {
  agent_builder make;
  // The environment observes enumeration light {on, off} and Boolean red and owns Boolean on; M
  // owns enumeration colour {red, blue} and Booleans blue, off and zed.
  std::unique_ptr<basic_agent> env(make(
      "Environment",
      {{make.enumeration("light", {"on", "off"}), make.boolean("red")}, {make.boolean("on")}, {}, {}, true}));
  std::unique_ptr<basic_agent> m(
      make("M", {{},
                 {make.enumeration("colour", {"red", "blue"}), make.boolean("blue"), make.boolean("off"),
                  make.boolean("zed")}}));
  // Only the environment has observable enumerations, so only it returns a set, which the test
  // takes ownership of; M's call returns null.
  std::unique_ptr<std::set<std::string>> env_values(env->get_obs_enum_values());
  ASSERT_NE(env_values, nullptr);
  EXPECT_EQ(*env_values, (std::set<std::string>{"off", "on"}));
  EXPECT_EQ(m->get_obs_enum_values(), nullptr);

  testing::internal::CaptureStdout();
  // blue clashes with the values of M's own enumeration colour, and off with the environment's
  // values passed in; zed clashes with nothing.
  EXPECT_FALSE(m->check_var_against_enum_values(env_values.get()));
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "variable blue has been used as a enumerate value.\n"
            "variable off has been used as a enumerate value.\n");
  testing::internal::CaptureStdout();
  // Without environment values, whether null or empty, only the clash with M's own enumeration
  // remains.
  EXPECT_FALSE(m->check_var_against_enum_values(nullptr));
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "variable blue has been used as a enumerate value.\n");
  std::set<std::string> none;
  testing::internal::CaptureStdout();
  EXPECT_FALSE(m->check_var_against_enum_values(&none));
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "variable blue has been used as a enumerate value.\n");
  // The environment's own observable and private variables, observables first.
  testing::internal::CaptureStdout();
  // The private on clashes with light's values; red is not among the values passed in, so it is
  // not reported.
  EXPECT_FALSE(env->check_var_against_enum_values(env_values.get()));
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "variable on has been used as a enumerate value.\n");
  std::unique_ptr<basic_agent> clean(make("C", {{}, {make.boolean("x")}}));
  // A Boolean whose name is in no value set passes.
  EXPECT_TRUE(clean->check_var_against_enum_values(env_values.get()));
}

TEST(AgentChecks, LocalObservablesMustExistInTheEnvironment) {
  agent_builder make;
  basictype* p = make.boolean("p");
  std::unique_ptr<basic_agent> env(make("Environment", {{}, {p, make.boolean("q")}}));
  std::unique_ptr<basic_agent> none(make("N", {}));
  // An agent without local observables accepts even a null table.
  EXPECT_TRUE(none->check_lobsvars(nullptr));

  std::unique_ptr<basic_agent> good(make("G", {{}, {}, {}, {"p"}}));
  // The table passed holds the environment's private variables; the check binds p's variable to
  // the environment's domain for p.
  EXPECT_TRUE(good->check_lobsvars(env->get_vars()));
  EXPECT_EQ(good->get_lobsvars()->at("p")->get_var_type(), p);

  std::unique_ptr<basic_agent> bad(make("B", {{}, {}, {}, {"u", "p", "t"}}));
  testing::internal::CaptureStdout();
  // The names are checked in map order p, t, u. t is the first one missing and the only one
  // reported, so u never appears although it is missing too.
  EXPECT_FALSE(bad->check_lobsvars(env->get_vars()));
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "local observable variable t is not defined in the environment.\n");
  testing::internal::CaptureStdout();
  // With a null table, good's only name, p, is reported missing.
  EXPECT_FALSE(good->check_lobsvars(nullptr));
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "local observable variable p is not defined in the environment.\n");
}

// ---- local views ----

class AgentProjections : public testing::Test {
 protected:
  AgentProjections() {
    // Environment: observable o (bit 0), private p (1), q (2); agent L observes q and owns x (3)
    // and has two actions; agent R owns w (4) and has three.
    env = make("Environment", {{make.boolean("o")}, {make.boolean("p"), make.boolean("q")}, {}, {}, true});
    l = make("L", {{}, {make.boolean("x")}, {"s", "t"}, {"q"}});
    r = make("R", {{}, {make.boolean("w")}, {"u", "v", "z"}});
    // The global agents list is replaced by this model's agents for the fixture's lifetime and put
    // back in the destructor.
    saved_agents = agents;
    agents = new std::vector<basic_agent*>{env, l, r};
    auto [states, actions] = allocate(*agents);
    dd = std::make_unique<encoding_fixture>(states, actions);
    // Global lengths taken from the environment: 1 observable bit, and 3 state bits up to its last
    // index.
    obsvars_bdd_length = env->obsvars_BDD_length();
    envars_bdd_length = env->get_var_index_end() + 1;
  }
  // Deletes the agents this fixture made before putting back the saved list.
  ~AgentProjections() override {
    for (basic_agent* a : *agents) delete a;
    delete agents;
    agents = saved_agents;
  }
  // Conjunction of the chosen variables, used as the cube that ExistAbstract removes.
  BDD cube(std::vector<BDD>& vars, std::vector<int> positions) {
    BDD c = dd->manager().bddOne();
    for (int k : positions) c &= vars[k];
    return c;
  }
  // A set that depends on every state bit.
  BDD all_bits_set() {
    // XOR over every state bit makes the set depend on each of them; the extra term keeps it from
    // being a pure parity.
    BDD s = dd->manager().bddZero();
    for (size_t k = 0; k < dd->v().size(); ++k) s ^= dd->v()[k];
    return s | (dd->v()[0] & dd->v()[4]);
  }
  agent_builder make;
  basic_agent *env, *l, *r;
  std::vector<basic_agent*>* saved_agents;
  std::unique_ptr<encoding_fixture> dd;
};

TEST_F(AgentProjections, LocalStateKeepsWhatTheAgentSees) {
  BDD s = all_bits_set();
  // L sees o, q and x: p and w go.
  EXPECT_TRUE(l->project_local_state(&s, &dd->manager(), &dd->v()) == s.ExistAbstract(cube(dd->v(), {1, 4})));
  // R has no local observables: it sees o and w.
  EXPECT_TRUE(r->project_local_state(&s, &dd->manager(), &dd->v()) ==
              s.ExistAbstract(cube(dd->v(), {1, 2, 3})));
}

TEST_F(AgentProjections, LocalRelationAndActionsKeepTheAgentsOwnBits) {
  // L keeps only its own x, bit 3, in both its current and next copies.
  BDD t = all_bits_set() & (dd->pv()[0] ^ dd->pv()[3] ^ dd->pv()[4]);
  EXPECT_TRUE(l->project_local_trans(&t, &dd->manager(), &dd->v(), &dd->pv()) ==
              t.ExistAbstract(cube(dd->v(), {0, 1, 2, 4}) & cube(dd->pv(), {0, 1, 2, 4})));
  // The environment has no actions; L's two take action bit 0 and R's three take bits 1-2, so each
  // projection keeps only its own bits.
  BDD acts = (dd->a()[0] ^ dd->a()[1]) | dd->a()[2];
  EXPECT_TRUE(l->project_local_actions(&acts, &dd->manager(), &dd->a()) ==
              acts.ExistAbstract(cube(dd->a(), {1, 2})));
  EXPECT_TRUE(r->project_local_actions(&acts, &dd->manager(), &dd->a()) ==
              acts.ExistAbstract(cube(dd->a(), {0})));
}

TEST_F(AgentProjections, VariableVectors) {
  auto same = [](const std::vector<BDD>& got, const std::vector<BDD>& want) {
    ASSERT_EQ(got.size(), want.size());
    for (size_t i = 0; i < got.size(); ++i) EXPECT_TRUE(got[i] == want[i]) << i;
  };
  // get_BDDvector lists the agent's own bits, current then next; for the environment that covers
  // o, p and q.
  same(l->get_BDDvector(&dd->manager(), &dd->v(), &dd->pv()), {dd->v()[3], dd->pv()[3]});
  same(env->get_BDDvector(&dd->manager(), &dd->v(), &dd->pv()),
       {dd->v()[0], dd->v()[1], dd->v()[2], dd->pv()[0], dd->pv()[1], dd->pv()[2]});
  // Local state vectors list environment observables, then local observables, then own bits: L
  // gets o, q and x, and R gets o and w.
  same(l->get_localstate_BDD_vector(dd->params()), {dd->v()[0], dd->v()[2], dd->v()[3]});
  same(r->get_localstate_BDD_vector(dd->params()), {dd->v()[0], dd->v()[4]});
  // The environment lists its observables twice: as observables and in its own range.
  same(env->get_localstate_BDD_vector(dd->params()), {dd->v()[0], dd->v()[0], dd->v()[1], dd->v()[2]});
}

TEST(AgentGreenStates, SuccessorsOutsideTheRedStates) {
  agent_builder make;
  basictype* x = make.boolean("x");
  // The variable in the red-state condition is built with x's domain already attached.
  basic_agent agent(
      make.name("M"), nullptr, nullptr, nullptr, new domain_table{{"x", x}}, new std::vector<basictype*>{x},
      new bool_expression(COND_LEAF, new logic_expression(CMP_EQ, new variable(nullptr, make.name("x"), x),
                                                          new bool_value(true))),
      new std::set<std::string>, new std::vector<protocol_line*>, new std::vector<evolution_line*>);
  std::unique_ptr<basic_agent> plain(make("P", {}));
  // x takes state bit 0, which matches the one-bit fixture.
  allocate({&agent});
  encoding_fixture dd(1);
  // Red states are x = true, so green states are exactly those whose next x is false; an agent
  // without red states gets the constant true.
  EXPECT_TRUE(agent.encode_greenstates(dd.params()) == !dd.pv()[0]);
  EXPECT_TRUE(plain->encode_greenstates(dd.params()).IsOne());
}

}  // namespace
