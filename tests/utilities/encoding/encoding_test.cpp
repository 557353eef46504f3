// The agent's action codes, protocol and asynchronous evolution relation, checked against a
// brute-force reading of the rules over every current state, next state and action code.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "support/loaded_model.h"
#include "utilities/encoding/hold_variables.h"
#include "utilities/encoding/variable_order.h"
#include "support/run_options.h"
#include "utilities/model/basic_agent.h"
#include "utilities/model/domains.h"
#include "utilities/model/globals.h"
#include "utilities/common/options.h"

using test_models::loaded_model;

namespace {

// ---- models ----

// Agent M with the given parts (x is always one of its Boolean variables); `environment` is
// the text of an Environment agent or empty for the empty one the parser supplies.
std::string network(const std::string& vars, const std::string& actions, const std::string& protocol,
                    const std::string& evolution, const std::string& environment = "") {
  return environment + "Agent M\n  Vars:\n" + vars + "  end Vars\n  Actions = {" + actions +
         "};\n  Protocol:\n" + protocol + "  end Protocol\n  Evolution:\n" + evolution +
         "  end Evolution\nend Agent\nInitStates\n  M.x=true;\nend InitStates\n";
}

const std::string two_vars = "    x: boolean;\n    y: boolean;\n";
const std::string three_vars = two_vars + "    z: boolean;\n";
const std::string any_move = "    Other: {none};\n";

// Two lines whose guards overlap in x = y = true.
const std::string two_lines = network(two_vars, "none", any_move,
                                      "    x=true if y=true;\n"
                                      "    y=false if x=true;\n");

// Five lines: one assigns two variables, one copies a variable, one keeps the value it assigns.
const std::string five_lines = network(three_vars, "none", any_move,
                                       "    x=true and y=false if z=true;\n"
                                       "    z=false if x=true and y=true;\n"
                                       "    y=x if z=false;\n"
                                       "    z=true if z=true;\n"
                                       "    x=false if y=true or z=false;\n");

// An enumerated variable (codes blue 00, green 01, red 10; 11 names no value) and a guard that
// reads the environment's observable e; the environment has no evolution and no protocol.
const std::string observed_environment =
    "Agent Environment\n  Obsvars:\n    e: boolean;\n  end Obsvars\n  Actions = {};\n"
    "  Protocol:\n  end Protocol\n  Evolution:\n  end Evolution\nend Agent\n";
const std::string colours = network("    c: {red, green, blue};\n    x: boolean;\n", "hold, move",
                                    "    c=green or Environment.e=true: {move};\n"
                                    "    Other: {hold};\n",
                                    "    c=green if c=red and Environment.e=true;\n"
                                    "    c=blue and x=true if c=green;\n"
                                    "    c=red if x=true and c<>red;\n",
                                    observed_environment);
constexpr int blue = 0, green = 1, red = 2;

// Three actions (codes go 00, stop 01, wait 10; 11 names none) read by the evolution guards;
// overlapping protocol guards and an "Other" line.
const std::string acting = network(two_vars, "go, stop, wait",
                                   "    x=true: {go, stop};\n"
                                   "    y=true: {stop, wait};\n"
                                   "    Other: {wait};\n",
                                   "    x=true if Action=go;\n"
                                   "    x=false and y=true if Action=stop and y=false;\n"
                                   "    y=false if Action=wait or x=true;\n");
const std::string evolve_x = "    x=true if y=true;\n";
const std::string without_other =
    network(two_vars, "go, stop, wait", "    x=true: {go, stop};\n    y=true: {wait};\n", evolve_x);
const std::string only_other = network(two_vars, "go, stop, wait", "    Other: {go, wait};\n", evolve_x);
const std::string single_action_guards =
    network(two_vars, "none", "    x=true: {none};\n    y=true and x=false: {none};\n", evolve_x);

// Read from bnet: two complementary lines per node.
const std::string bnet_net = "x, y & !z\ny, x | z\nz, !x\n";

// ---- brute force ----

// One assignment of the model's state bits and of the examined agent's action bits, read as
// values: Booleans 0 or 1, enumeration values by their position in name order (a code past the
// last value reads as that code); `action` is "" for a code that names no action.
struct point {
  std::map<std::string, int> value;
  std::string action;
  bool valid = true;
  int operator[](const std::string& name) const { return value.at(name); }
};

using changes = std::map<std::string, int>;

// An evolution line: its guard and the values it assigns, both read in the current state.
struct rule {
  std::function<bool(const point&)> when;
  std::function<changes(const point&)> effect;
};

// A protocol line; a null guard marks the "Other" line.
struct permission {
  std::function<bool(const point&)> when;
  std::set<std::string> actions;
};

class brute_force {
 public:
  brute_force(const loaded_model& model, const basic_agent* agent) : m(model), examined(agent) {
    for (basic_agent* a : *agents)
      for (auto* list : {a->get_vec_obsvars(), a->get_vec_vars()})
        if (list != nullptr)
          for (basictype* var : *list) {
            domains.push_back(var);
            if (a == examined) own.push_back(var->get_name());
          }
    for (const std::string& name : *examined->get_actions()) action_names.push_back(name);
  }

  // Expects `encoded` to hold exactly where `expected(current, next)` does, over every
  // assignment of current and next state bits and of the examined agent's action bits whose
  // current state is valid; reports the first few differences.
  void expect(const BDD& encoded, const std::function<bool(const point&, const point&)>& expected,
              const std::string& what) {
    int reported = 0;
    for_each_point([&](const BDD& minterm, const point& s, const point& t) {
      const bool holds = !(encoded & minterm).IsZero();
      if (holds == expected(s, t) || reported >= 3) return;
      ADD_FAILURE() << what << ": " << text(s) << " -> " << text(t) << " is " << (holds ? "in" : "not in")
                    << " the encoded set";
      ++reported;
    });
  }

  // The set of the assignments with a valid current state where `member` holds.
  BDD set_of(const std::function<bool(const point&, const point&)>& member) {
    BDD result = m.manager->bddZero();
    for_each_point([&](const BDD& minterm, const point& s, const point& t) {
      if (member(s, t)) result |= minterm;
    });
    return result;
  }

  // The asynchronous step of the examined agent: one line whose guard holds fires and changes
  // only what it assigns, or the agent stays when no guard holds; other agents' bits are free.
  bool step(const std::vector<rule>& rules, const point& s, const point& t) const {
    bool enabled = false;
    for (const rule& r : rules) {
      if (!r.when(s)) continue;
      enabled = true;
      point u = s;
      for (const auto& [name, value] : r.effect(s)) u.value[name] = value;
      if (same_own(u, t)) return true;
    }
    return !enabled && same_own(s, t);
  }

  // Whether the protocol lets the agent take the action of `s` in `s`.
  bool allows(const std::vector<permission>& lines, const point& s) const {
    if (lines.empty()) return true;
    bool earlier = false;
    for (const permission& p : lines) {
      const bool guard = p.when ? p.when(s) : !earlier;
      earlier = earlier || guard;
      if (guard && (action_names.size() <= 1 || p.actions.count(s.action) > 0)) return true;
    }
    return false;
  }

  // The name whose code is `code`, or "" when none has it.
  std::string action_named(unsigned code) const {
    if (action_names.size() == 1) return action_names.front();
    return code < action_names.size() ? action_names[code] : "";
  }

 private:
  // Calls visit with every full assignment of current and next state bits and of the examined
  // agent's action bits whose current state is valid.
  void for_each_point(const std::function<void(const BDD&, const point&, const point&)>& visit) {
    const int state_bits = static_cast<int>(m.state_vars.size());
    const int first_action = examined->get_action_index_begin();
    const int action_bits = examined->get_action_index_end() - first_action + 1;
    const int bits = 2 * state_bits + action_bits;
    for (unsigned long pattern = 0; pattern < (1UL << bits); ++pattern) {
      std::vector<bool> current(state_bits), next(state_bits), act(action_bits);
      BDD minterm = m.manager->bddOne();
      for (int k = 0; k < bits; ++k) {
        const bool on = (pattern >> k) & 1;
        const BDD& var = k < state_bits       ? m.state_vars[k]
                         : k < 2 * state_bits ? m.next_state_vars[k - state_bits]
                                              : m.action_vars[first_action + k - 2 * state_bits];
        minterm &= on ? var : !var;
        if (k < state_bits)
          current[k] = on;
        else if (k < 2 * state_bits)
          next[k - state_bits] = on;
        else
          act[k - 2 * state_bits] = on;
      }
      const point s = read(current, act), t = read(next, act);
      if (s.valid) visit(minterm, s, t);
    }
  }

  point read(const std::vector<bool>& bits, const std::vector<bool>& act) const {
    point p;
    for (basictype* var : domains) {
      int code = 0;
      for (int k = var->get_index_begin(); k <= var->get_index_end(); ++k) code = 2 * code + bits[k];
      if (var->get_type() == 3 && code >= static_cast<enumerate*>(var)->get_number_of_elements())
        p.valid = false;
      p.value[var->get_name()] = code;
    }
    unsigned code = 0;
    for (bool b : act) code = 2 * code + b;
    p.action = action_named(code);
    return p;
  }

  bool same_own(const point& u, const point& t) const {
    for (const std::string& name : own)
      if (u[name] != t[name]) return false;
    return true;
  }

  static std::string text(const point& p) {
    std::string out;
    for (const auto& [name, value] : p.value) out += name + "=" + std::to_string(value) + " ";
    return out + "[" + p.action + "]";
  }

  const loaded_model& m;
  const basic_agent* examined;
  std::vector<basictype*> domains;  // every variable of the model
  std::vector<std::string> own;     // the examined agent's variables
  std::vector<std::string> action_names;
};

// The lines of `five_lines`.
std::vector<rule> five_line_rules() {
  return {{[](const point& s) { return s["z"] == 1; },
           [](const point&) {
             return changes{{"x", 1}, {"y", 0}};
           }},
          {[](const point& s) { return s["x"] == 1 && s["y"] == 1; },
           [](const point&) {
             return changes{{"z", 0}};
           }},
          {[](const point& s) { return s["z"] == 0; },
           [](const point& s) {
             return changes{{"y", s["x"]}};
           }},
          {[](const point& s) { return s["z"] == 1; },
           [](const point&) {
             return changes{{"z", 1}};
           }},
          {[](const point& s) { return s["y"] == 1 || s["z"] == 0; },
           [](const point&) {
             return changes{{"x", 0}};
           }}};
}

class Encoding : public testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(test_options::use({"-q"})); }
  void TearDown() override { test_options::use(); }  // no paratran or verbosity left behind
};

// ---- tests ----

TEST_F(Encoding, ActionCodes) {
  const struct {
    std::string model;
    std::vector<std::string> codes;  // the action of each code, "" for an unused code
  } cases[] = {
      {acting, {"go", "stop", "wait", ""}},
      {colours, {"hold", "move"}},
      {two_lines, {""}},  // a single action has no bits and no code
  };
  for (const auto& c : cases) {
    loaded_model m("model.tovl", c.model);
    basic_agent* agent = m.agent(1);
    const int first = agent->get_action_index_begin();
    const int width = agent->get_action_index_end() - first + 1;
    ASSERT_EQ(1u << width, c.codes.size());
    std::set<std::string> names(agent->get_actions()->begin(), agent->get_actions()->end());
    names.insert("nothing");
    for (const std::string& name : names) {
      const BDD code = agent->encode_action(&m.params, name);
      for (unsigned k = 0; k < c.codes.size(); ++k) {
        BDD cube = m.manager->bddOne();
        for (int bit = 0; bit < width; ++bit)
          cube &= (k >> (width - 1 - bit)) & 1 ? m.action_vars[first + bit] : !m.action_vars[first + bit];
        EXPECT_EQ(code & cube, c.codes[k] == name ? cube : m.manager->bddZero()) << name << " " << k;
      }
    }
  }
}

TEST_F(Encoding, ProtocolAllowsTheActionsOfEveryLineWhoseGuardHolds) {
  const auto x = [](const point& s) { return s["x"] == 1; };
  const auto y = [](const point& s) { return s["y"] == 1; };
  const struct {
    const char* what;
    std::string model;
    int agent;
    std::vector<permission> lines;
  } cases[] = {
      {"overlapping guards, Other excludes the states they cover, code 11 allowed nowhere",
       acting,
       1,
       {{x, {"go", "stop"}}, {y, {"stop", "wait"}}, {nullptr, {"wait"}}}},
      {"no Other line: no action where no guard holds",
       without_other,
       1,
       {{x, {"go", "stop"}}, {y, {"wait"}}}},
      {"only an Other line: its actions everywhere", only_other, 1, {{nullptr, {"go", "wait"}}}},
      {"single action, Other line: everything", two_lines, 1, {{nullptr, {"none"}}}},
      {"single action without Other: the states of some guard",
       single_action_guards,
       1,
       {{x, {"none"}}, {[](const point& s) { return s["y"] == 1 && s["x"] == 0; }, {"none"}}}},
      {"enumeration and environment in guards",
       colours,
       1,
       {{[](const point& s) { return s["c"] == green || s["e"] == 1; }, {"move"}}, {nullptr, {"hold"}}}},
      {"environment without protocol", colours, 0, {}},
      {"empty environment", two_lines, 0, {}},
  };
  for (const auto& c : cases) {
    loaded_model m("model.tovl", c.model);
    brute_force check(m, m.agent(c.agent));
    check.expect(
        m.agent(c.agent)->encode_protocol(&m.params),
        [&](const point& s, const point&) { return check.allows(c.lines, s); }, c.what);
  }
}

TEST_F(Encoding, EvolutionFiresOneEnabledLineOrStays) {
  const auto to = [](changes values) { return [values](const point&) { return values; }; };
  const auto always = [](const point&) { return true; };
  const struct {
    const char* what;
    std::string file, model;
    int agent;
    std::vector<rule> rules;
  } cases[] = {
      {"overlapping guards",
       "model.tovl",
       two_lines,
       1,
       {{[](const point& s) { return s["y"] == 1; }, to({{"x", 1}})},
        {[](const point& s) { return s["x"] == 1; }, to({{"y", 0}})}}},
      {"two assignments, a copy and a line that keeps its value", "model.tovl", five_lines, 1,
       five_line_rules()},
      {"enumeration, environment in a guard",
       "model.tovl",
       colours,
       1,
       {{[](const point& s) { return s["c"] == red && s["e"] == 1; }, to({{"c", green}})},
        {[](const point& s) { return s["c"] == green; }, to({{"c", blue}, {"x", 1}})},
        {[](const point& s) { return s["x"] == 1 && s["c"] != red; }, to({{"c", red}})}}},
      {"environment without evolution keeps its variables", "model.tovl", colours, 0, {}},
      {"empty environment", "model.tovl", two_lines, 0, {}},
      {"guards on the agent's own action",
       "model.tovl",
       acting,
       1,
       {{[](const point& s) { return s.action == "go"; }, to({{"x", 1}})},
        {[](const point& s) { return s.action == "stop" && s["y"] == 0; }, to({{"x", 0}, {"y", 1}})},
        {[](const point& s) { return s.action == "wait" || s["x"] == 1; }, to({{"y", 0}})}}},
      {"network read from bnet",
       "net.bnet",
       bnet_net,
       1,
       {{always,
         [](const point& s) {
           return changes{{"x", s["y"] && !s["z"]}};
         }},
        {always,
         [](const point& s) {
           return changes{{"y", s["x"] || s["z"]}};
         }},
        {always,
         [](const point& s) {
           return changes{{"z", !s["x"]}};
         }}}},
  };
  for (const auto& c : cases)
    for (int paratran : {0, 1}) {
      testing::internal::CaptureStdout();  // the bnet translation reports itself
      loaded_model m(c.file, c.model);
      testing::internal::GetCapturedStdout();
      options["paratran"] = paratran;
      brute_force check(m, m.agent(c.agent));
      check.expect(
          m.agent(c.agent)->encode_evolution(&m.params),
          [&](const point& s, const point& t) { return check.step(c.rules, s, t); },
          std::string(c.what) + ", paratran " + std::to_string(paratran));
    }
}

// With paratran the line relations are joined pairwise, pass by pass over the reversed list of
// the previous pass's results: five lines give (0,1) (2,3) 4, then (4, 2|3) 0|1, then
// (0|1, 4|2|3). Each report names the positions and node counts of its operands and then the
// node count of the result; a carried entry names its position and node count.
TEST_F(Encoding, BalancedUnionJoinsNeighboursPassByPass) {
  loaded_model m("model.tovl", five_lines);
  brute_force check(m, m.agent(1));
  std::vector<int> n;  // node counts: the five line relations, then the unions
  std::vector<BDD> line;
  for (const rule& r : five_line_rules()) {
    line.push_back(
        check.set_of([&](const point& s, const point& t) { return r.when(s) && check.step({r}, s, t); }));
    n.push_back(line.back().nodeCount());
  }
  const BDD first = line[0] | line[1], second = line[2] | line[3], third = line[4] | second;
  const std::vector<std::vector<int>> expected = {
      {0, n[0], 1, n[1], first.nodeCount()},
      {2, n[2], 3, n[3], second.nodeCount()},
      {4, n[4]},
      {0, n[4], 1, second.nodeCount(), third.nodeCount()},
      {2, first.nodeCount()},
      {0, first.nodeCount(), 1, third.nodeCount(), (first | third).nodeCount()}};

  options["paratran"] = 1;
  options["verbosity"] = 3;
  testing::internal::CaptureStdout();
  m.agent(1)->encode_evolution(&m.params);
  const std::string printed = testing::internal::GetCapturedStdout();
  std::vector<std::vector<int>> reported;
  std::istringstream lines(printed);
  const std::regex number(R"(\d+)");
  for (std::string text; std::getline(lines, text);) {
    if (text.empty()) continue;
    reported.emplace_back();
    for (std::sregex_iterator it(text.begin(), text.end(), number), end; it != end; ++it)
      reported.back().push_back(std::stoi(it->str()));
  }
  EXPECT_EQ(reported, expected) << printed;
}

// A -manualorder list must be a permutation of every variable; the problem names the first
// variable that breaks it.
TEST(VariableOrder, ManualOrderMustBeAPermutation) {
  const struct {
    std::vector<int> order;
    std::string problem;
  } cases[] = {
      {{2, 0, 3, 1}, ""},
      {{0, 1, 2}, "variable 3 is missing"},
      {{}, "variable 0 is missing"},
      {{0, 1, 1, 3}, "variable 1 is listed twice"},
      {{0, 1, 2, 3, 4}, "variable 4 does not exist (the model has 4 variables)"},
      {{0, -1, 2, 3}, "variable -1 does not exist (the model has 4 variables)"},
  };
  for (const auto& c : cases) EXPECT_EQ(check_variable_order(c.order, 4), c.problem) << c.problem;
}

// Variables placed below a bit that shares a group with its next-state twin go below the whole
// group, whichever of the two comes first, never between them: the engine keeps a group at
// consecutive levels, and the first reordering after a placement that split one stopped the
// run ("a variable group is no longer consecutive").
TEST(VariableOrder, VariablesPlacedBelowABitSplitNoGroup) {
  constexpr int bits = 4;
  Cudd manager(2 * bits);
  std::vector<std::vector<int>> anchors;
  for (int k = 0; k < bits; ++k) {
    Cudd_MakeTreeNode(manager.getManager(), 2 * k, 2, MTR_DEFAULT);
    anchors.push_back({2 * k});
  }
  // Twins first in the second group: the anchor is then the deeper of the two.
  std::vector<int> order{0, 1, 3, 2, 4, 5, 6, 7};
  manager.ShuffleHeap(order.data());
  const std::vector<std::vector<int>> held =
      new_variables_below(&manager, anchors, std::vector<int>(bits, 1));
  BDD f = manager.bddZero();
  for (int k = 0; k < bits; ++k) {
    const int first = std::min(manager.ReadPerm(2 * k), manager.ReadPerm(2 * k + 1));
    EXPECT_EQ(std::max(manager.ReadPerm(2 * k), manager.ReadPerm(2 * k + 1)), first + 1) << k;
    EXPECT_EQ(manager.ReadPerm(held[static_cast<size_t>(k)][0]), first + 2) << k;
    f |= manager.bddVar(2 * k) & manager.bddVar(held[static_cast<size_t>(k)][0]) &
         manager.bddVar(2 * ((k + 1) % bits) + 1);
  }
  ASSERT_FALSE(HasFailure());
  // Moved again, and reordered: the groups stay whole.
  std::vector<std::vector<int>> placed;
  for (const std::vector<int>& variables : held) placed.push_back(variables);
  place_variables_below(&manager, anchors, placed);
  manager.ReduceHeap(CUDD_REORDER_SIFT, 0);
  for (int k = 0; k < bits; ++k)
    EXPECT_EQ(std::abs(manager.ReadPerm(2 * k) - manager.ReadPerm(2 * k + 1)), 1) << k;
}

// Hold variables placed by their bits stay there under automatic reordering: they share no group
// with their bits, and a sifting that moved each alone through every level built the families
// of controls over them larger at every step, without end on a 28-node network. Here a set that
// pairs each bit with the hold variable of its mirror bit grows to some 2^16 nodes in the placed
// order, far past where automatic reordering would step in and pair them up.
TEST(VariableOrder, PlacedHoldVariablesKeepTheirPlaceUnderAutomaticReordering) {
  constexpr int bits = 16;
  Cudd manager(2 * bits);
  std::vector<BDD> v;
  for (int k = 0; k < bits; ++k) {
    Cudd_MakeTreeNode(manager.getManager(), 2 * k, 2, MTR_DEFAULT);
    v.push_back(manager.bddVar(2 * k));
  }
  const std::vector<BDD> held = make_hold_variables(&manager, v);
  manager.AutodynEnable(CUDD_REORDER_SIFT);
  place_hold_variables(&manager, held, v);
  std::vector<int> placed;
  for (int index = 0; index < manager.ReadSize(); ++index) placed.push_back(manager.ReadPerm(index));
  BDD mirrored = manager.bddZero();
  for (int k = 0; k < bits; ++k)
    mirrored |= v[static_cast<size_t>(k)] & held[static_cast<size_t>(bits - 1 - k)];
  EXPECT_GT(mirrored.nodeCount(), 1 << 15);
  for (int index = 0; index < manager.ReadSize(); ++index)
    EXPECT_EQ(manager.ReadPerm(index), placed[static_cast<size_t>(index)]) << "variable " << index;
}

}  // namespace
