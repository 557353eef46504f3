// Assignments: the type check with its messages, and the next-state constraint of every kind
// of value checked against brute-force evaluation over all states of the variables involved.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <optional>

#include "support/encoding_fixture.h"
#include "support/model_builder.h"
#include "utilities/model/assignment.h"
#include "utilities/model/basic_agent.h"
#include "utilities/model/conditions.h"
#include "utilities/model/domains.h"
#include "utilities/model/evolution_line.h"
#include "utilities/common/options.h"
#include "utilities/model/protocol_line.h"
#include "utilities/model/terms.h"

namespace {

using domain_table = std::map<std::string, basictype*>;

// Builds an agent from domain lists: each list is keyed by name in a map and also copied in its
// given order into a vector. Local observables and red states are null; the action set, protocol
// and evolution are empty.
basic_agent* make_agent(std::string* name, std::vector<basictype*> obs, std::vector<basictype*> own) {
  auto* obs_map = new domain_table;
  for (basictype* d : obs) (*obs_map)[d->get_name()] = d;
  auto* own_map = new domain_table;
  for (basictype* d : own) (*own_map)[d->get_name()] = d;
  return new basic_agent(name, nullptr, obs_map, new std::vector<basictype*>(obs), own_map,
                         new std::vector<basictype*>(own), nullptr, new std::set<std::string>,
                         new std::vector<protocol_line*>, new std::vector<evolution_line*>);
}

// An environment with one observable integer ev (0..3) on bits 0-1, and an agent whose
// variables cover every domain: Booleans a, b, c; integers x 0..3, p 0..4 (split code),
// n -2..1, y 0..7, z 0..2, w 5..9; enumerations e and f over the same three colours (declared in
// different orders), g over two of them.
class assignment_model {
 public:
  assignment_model() {
    env.reset(make_agent(name("Environment"), {new rangedint(name("ev"), 0, 3)}, {}));
    // A std::set keeps its values sorted, so e and f end up with equal sets although their lists
    // differ in order; the positions value_of computes rely on this sorted order.
    auto colours = [&](std::vector<std::string> values) {
      return new std::set<std::string>(values.begin(), values.end());
    };
    agent.reset(make_agent(
        name("M"), {},
        {new basictype(name("a")), new basictype(name("b")), new basictype(name("c")),
         new rangedint(name("x"), 0, 3), new rangedint(name("p"), 0, 4), new rangedint(name("n"), -2, 1),
         new rangedint(name("y"), 0, 7), new rangedint(name("z"), 0, 2), new rangedint(name("w"), 5, 9),
         new enumerate(name("e"), colours({"green", "red", "yellow"})),
         new enumerate(name("f"), colours({"yellow", "red", "green"})),
         new enumerate(name("g"), colours({"green", "red"}))}));
    // The environment is laid out first, from bit 0, and its allocation returns the next free
    // index, where the agent's allocation starts; state_bits ends as the total count of state bits
    // for both.
    state_bits = agent->allocate_BDD_2_variables(env->allocate_BDD_2_variables(0));
  }

  // Looks in the agent first and falls back to the environment's lookup, so an agent name shadows
  // an environment observable of the same name; the agent's lookup runs twice when it succeeds.
  basictype* domain(const std::string& n) {
    return agent->get_var_def(n) ? agent->get_var_def(n) : env->get_var_def(n);
  }
  domain_table* env_vars() { return env->get_obsvars(); }
  domain_table* agent_vars() { return agent->get_vars(); }

  // Plain names go through terms, which hands back the variable; enumeration value names such as
  // red are built this way too, and only the type check turns them into constants.
  variable* var(const std::string& n) { return terms(new variable(name(n))); }
  // The qualified form, which the check test shows printed as Environment.n when it is rejected.
  variable* env_var(const std::string& n) { return terms(new variable(name("Environment"), name(n))); }

  name_pool name;
  keeper<variable> terms;
  std::unique_ptr<basic_agent> env, agent;
  // Total state bits of environment and agent, set in the constructor; the shared encoding fixture
  // is sized from it.
  int state_bits = 0;
};

// The value a domain's bits hold in a full assignment of the state bits: a Boolean's bit, an
// integer's decoded value, an enumeration's position in its sorted set counted from 1 (0 for a
// code that names no value).
int value_of(basictype* d, const std::vector<bool>& bits) {
  // Copies the domain's bits out of the full state, with both index bounds inclusive.
  std::vector<bool> own(bits.begin() + d->get_index_begin(), bits.begin() + d->get_index_end() + 1);
  if (d->get_type() == DOMAIN_BOOL) return own[0];
  if (d->get_type() == DOMAIN_RANGEDINT) return static_cast<rangedint*>(d)->find_value_by_index(own);
  auto* e = static_cast<enumerate*>(d);
  // An empty string marks a code that names no value; it maps to 0, so it never equals a position,
  // which starts at 1.
  const std::string value = e->find_value_by_index(own);
  if (value.empty()) return 0;
  auto* values = e->get_enumvalue();
  // For e over {green, red, yellow}, red lies at distance 1 from the start, giving 2, the value
  // the e = red case expects.
  return static_cast<int>(std::distance(values->begin(), values->find(value))) + 1;
}

using value_reader = std::function<int(const char*)>;

struct encode_case {
  const char* text;  // the assignment as the model writes it
  // Name of the assigned variable, looked up in the agent and then in the environment.
  const char* target;
  // Builds a fresh right-hand side in the given model each time it is called.
  std::function<expression*(assignment_model&)> value;
  // Variables whose current bits the brute force enumerates; the constraint may read only these.
  std::vector<const char*> reads;
  // The value x must take next, from the current values; nullopt skips states with codes
  // that name no value.
  std::function<std::optional<double>(const value_reader&)> expected;
};

expression* arith(unsigned char op, expression* l, expression* r) {
  return new arithmetic_expression(op, l, r);
}
expression* bits(unsigned char op, expression* l, expression* r = nullptr) {
  return new bit_expression(op, l, r);
}

// Built once as a static, though each case's value lambda allocates new terms on every call.
// Expected values are doubles so that a division can yield a fraction that no decoded integer
// equals.
const std::vector<encode_case>& encode_cases() {
  using M = assignment_model;
  using R = const value_reader&;
  // Targets cover Booleans, integers with split codes and negative bounds, a read of an
  // environment observable, and enumerations; for e = red the expected 2 is red's position in e's
  // sorted set.
  static const std::vector<encode_case> cases = {
      {"a = true", "a", [](M&) { return new bool_value(true); }, {}, [](R) { return 1.0; }},
      {"a = false", "a", [](M&) { return new bool_value(false); }, {}, [](R) { return 0.0; }},
      {"a = b", "a", [](M& m) { return m.var("b"); }, {"b"}, [](R v) { return v("b"); }},
      {"a = a", "a", [](M& m) { return m.var("a"); }, {"a"}, [](R v) { return v("a"); }},
      {"a = b & c",
       "a",
       [](M& m) { return bits(TERM_BITAND, m.var("b"), m.var("c")); },
       {"b", "c"},
       [](R v) { return v("b") && v("c"); }},
      {"a = b | c",
       "a",
       [](M& m) { return bits(TERM_BITOR, m.var("b"), m.var("c")); },
       {"b", "c"},
       [](R v) { return v("b") || v("c"); }},
      {"a = b ^ c",
       "a",
       [](M& m) { return bits(TERM_BITXOR, m.var("b"), m.var("c")); },
       {"b", "c"},
       [](R v) { return v("b") != v("c"); }},
      {"a = ~ a",
       "a",
       [](M& m) { return bits(TERM_BITNOT, m.var("a")); },
       {"a"},
       [](R v) { return !v("a"); }},
      {"a = b & true",
       "a",
       [](M& m) { return bits(TERM_BITAND, m.var("b"), new bool_value(true)); },
       {"b"},
       [](R v) { return v("b"); }},
      {"x = 2", "x", [](M&) { return new int_value(2); }, {}, [](R) { return 2.0; }},
      {"p = 4", "p", [](M&) { return new int_value(4); }, {}, [](R) { return 4.0; }},
      {"p = 1", "p", [](M&) { return new int_value(1); }, {}, [](R) { return 1.0; }},
      {"n = -1", "n", [](M&) { return new int_value(-1); }, {}, [](R) { return -1.0; }},
      {"x = y", "x", [](M& m) { return m.var("y"); }, {"y"}, [](R v) { return v("y"); }},
      {"y = x", "y", [](M& m) { return m.var("x"); }, {"x"}, [](R v) { return v("x"); }},
      {"p = y", "p", [](M& m) { return m.var("y"); }, {"y"}, [](R v) { return v("y"); }},
      {"n = x", "n", [](M& m) { return m.var("x"); }, {"x"}, [](R v) { return v("x"); }},
      {"p = p", "p", [](M& m) { return m.var("p"); }, {"p"}, [](R v) { return v("p"); }},
      {"x = Environment.ev", "x", [](M& m) { return m.env_var("ev"); }, {"ev"}, [](R v) { return v("ev"); }},
      {"x = y + 1",
       "x",
       [](M& m) { return arith(TERM_PLUS, m.var("y"), new int_value(1)); },
       {"y"},
       [](R v) { return v("y") + 1; }},
      {"z = z + 1",
       "z",
       [](M& m) { return arith(TERM_PLUS, m.var("z"), new int_value(1)); },
       {"z"},
       [](R v) { return v("z") + 1; }},
      // A variable plus or minus a constant, either way round, across split codes and
      // negative bounds, partly out of range.
      {"w = y - 2",
       "w",
       [](M& m) { return arith(TERM_MINUS, m.var("y"), new int_value(2)); },
       {"y"},
       [](R v) { return v("y") - 2; }},
      {"p = 3 + z",
       "p",
       [](M& m) { return arith(TERM_PLUS, new int_value(3), m.var("z")); },
       {"z"},
       [](R v) { return v("z") + 3; }},
      {"n = w - 9",
       "n",
       [](M& m) { return arith(TERM_MINUS, m.var("w"), new int_value(9)); },
       {"w"},
       [](R v) { return v("w") - 9; }},
      {"p = y - x",
       "p",
       [](M& m) { return arith(TERM_MINUS, m.var("y"), m.var("x")); },
       {"x", "y"},
       [](R v) { return v("y") - v("x"); }},
      {"n = x * 2 - 3",
       "n",
       [](M& m) {
         // With x over 0..3 this yields -3..3, while n holds only -2..1: for x = 0 the expected -3
         // matches no code of n, so the test demands that no next state be allowed.
         return arith(TERM_MINUS, arith(TERM_TIMES, m.var("x"), new int_value(2)), new int_value(3));
       },
       {"x"},
       [](R v) { return v("x") * 2 - 3; }},
      {"x = y / 2",
       "x",
       [](M& m) { return arith(TERM_DIVIDE, m.var("y"), new int_value(2)); },
       {"y"},
       [](R v) { return v("y") / 2.0; }},
      {"e = red", "e", [](M& m) { return m.var("red"); }, {}, [](R) { return 2.0; }},
      {"e = f",
       "e",
       [](M& m) { return m.var("f"); },
       {"f"},
       [](R v) -> std::optional<double> {
         // Codes of f that name no value read as 0 and are skipped. For the rest, e must take f's
         // position, which lines up because both sets are sorted alike.
         if (v("f") == 0) return std::nullopt;
         return v("f");
       }},
  };
  return cases;
}

// One model and one manager for every encoding test: starting a manager is the costly part.
class AssignmentEncoding : public testing::Test {
 protected:
  // Runs once per suite: one model and a fixture sized by its state bit count, shared by all tests
  // through the static pointers.
  static void SetUpTestSuite() {
    model = new assignment_model;
    space = new encoding_fixture(model->state_bits);
  }
  static void TearDownTestSuite() {
    delete space;
    delete model;
  }
  static assignment_model* model;
  static encoding_fixture* space;
  // References bound per test object to the shared statics; they are valid only between
  // SetUpTestSuite and TearDownTestSuite.
  assignment_model& m = *model;
  encoding_fixture& dd = *space;
};
assignment_model* AssignmentEncoding::model = nullptr;
encoding_fixture* AssignmentEncoding::space = nullptr;

TEST_F(AssignmentEncoding, NextStateConstraintMatchesBruteForce) {
  for (const encode_case& c : encode_cases()) {
    SCOPED_TRACE(c.text);
    // A new assignment for each case over the shared model; its target is a name from the model's
    // pool.
    assignment asg(m.name(c.target), c.value(m));
    // The check must succeed and print nothing, and to_string must then reproduce the case's text
    // exactly.
    testing::internal::CaptureStdout();
    ASSERT_TRUE(asg.check_var_and_value(m.env_vars(), m.agent_vars()));
    ASSERT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(asg.to_string(), c.text);

    // Encoding over the base bddOne leaves the assignment's own constraint, with nothing else
    // conjoined.
    BDD constraint = asg.encode_bdd(dd.params(), dd.manager().bddOne());
    basictype* x = m.domain(c.target);
    // Current state indices of every read variable, in the order of reads and then of bits.
    std::vector<int> read_bits;
    for (const char* r : c.reads)
      for (int k = m.domain(r)->get_index_begin(); k <= m.domain(r)->get_index_end(); ++k)
        read_bits.push_back(k);

    // Only the value's current bits and x's next bits may occur.
    std::set<unsigned> allowed;
    // The test takes current bit k as BDD index 2k and next bit k as 2k + 1. Any other support
    // index fails, for example a next bit of a variable the value only reads.
    for (int k : read_bits) allowed.insert(2 * k);
    for (int k = x->get_index_begin(); k <= x->get_index_end(); ++k) allowed.insert(2 * k + 1);
    for (unsigned index : constraint.SupportIndices()) EXPECT_EQ(allowed.count(index), 1u) << index;

    // Number of x's bits; next codes range from 0 to 2^width - 1.
    const int width = x->BDD_length();
    // A value with two codes is written in the lower one, so that it stays one state.
    auto lowest_code = [&](unsigned next) {
      // Returns false when a smaller code decodes to the same value as next, so that among equal
      // codes only the smallest one is wanted.
      std::vector<bool> pattern(m.state_bits, false), lower(m.state_bits, false);
      // The most significant bit of next goes to x's first index.
      for (int i = 0; i < width; ++i) pattern[x->get_index_begin() + i] = (next >> (width - 1 - i)) & 1;
      for (unsigned other = 0; other < next; ++other) {
        for (int i = 0; i < width; ++i) lower[x->get_index_begin() + i] = (other >> (width - 1 - i)) & 1;
        if (value_of(x, lower) == value_of(x, pattern)) return false;
      }
      return true;
    };
    // Covers every combination of the read bits while all other bits stay 0; with no reads the
    // loop runs once, with current 0.
    for (unsigned current = 0; current < (1u << read_bits.size()); ++current) {
      std::vector<bool> state(m.state_bits, false);
      // Bit i of current, least significant first, lands on read_bits[i].
      for (size_t i = 0; i < read_bits.size(); ++i) state[read_bits[i]] = (current >> i) & 1;
      auto expected = c.expected([&](const char* r) { return value_of(m.domain(r), state); });
      // A nullopt from expected skips the whole current state.
      if (!expected) continue;
      // Tries every bit pattern for x, including codes that name no value.
      for (unsigned next = 0; next < (1u << width); ++next) {
        std::vector<bool> next_state(m.state_bits, false);
        // next_cube fixes x's next bits through dd.pv(), while next_state holds the same pattern
        // as plain bits for value_of.
        BDD next_cube = dd.manager().bddOne();
        for (int i = 0; i < width; ++i) {
          const bool bit = (next >> (width - 1 - i)) & 1;
          next_state[x->get_index_begin() + i] = bit;
          next_cube &= bit ? dd.pv()[x->get_index_begin() + i] : !dd.pv()[x->get_index_begin() + i];
        }
        // Wanted exactly when the code decodes to the expected value and is the lowest such code.
        // In y / 2, y = 3 expects 1.5, which no integer equals, so no next code is wanted there.
        const bool want = value_of(x, next_state) == *expected && lowest_code(next);
        // Got when the constraint, this current state and this next pattern have a common
        // satisfying assignment.
        const bool got = !(constraint & dd.state(state) & next_cube).IsZero();
        EXPECT_EQ(got, want) << "current " << current << " next " << next;
      }
    }
  }
}

// The base passed to encode_bdd is conjoined: with b's current bit as base, a = true yields that
// bit and a's next bit.
TEST_F(AssignmentEncoding, ConjoinsWithTheBase) {
  assignment asg(m.name("a"), new bool_value(true));
  ASSERT_TRUE(asg.check_var_and_value(m.env_vars(), m.agent_vars()));
  const int b = m.domain("b")->get_index_begin();
  const int a = m.domain("a")->get_index_begin();
  EXPECT_TRUE(asg.encode_bdd(dd.params(), dd.v()[b]) == (dd.v()[b] & dd.pv()[a]));
}

TEST_F(AssignmentEncoding, OverflowIsWhereTheValueLeavesTheRange) {
  assignment plus(m.name("x"), arith(TERM_PLUS, m.var("y"), new int_value(1)));
  assignment constant(m.name("x"), new int_value(1));
  ASSERT_TRUE(plus.check_var_and_value(m.env_vars(), m.agent_vars()));
  ASSERT_TRUE(constant.check_var_and_value(m.env_vars(), m.agent_vars()));
  // y + 1 leaves 0..3 exactly when y >= 3.
  BDD overflow = plus.encode_bdd_overflow(dd.params());
  // y's three bits are written most significant first. <= is set inclusion, so the state lies
  // inside the overflow set exactly when y + 1 exceeds 3; y = 3, for example, gives 4.
  for (int y = 0; y <= 7; ++y) {
    std::vector<bool> state(m.state_bits, false);
    const int b = m.domain("y")->get_index_begin();
    for (int i = 0; i < 3; ++i) state[b + i] = (y >> (2 - i)) & 1;
    EXPECT_EQ((dd.state(state) <= overflow), y >= 3) << y;
  }
  // A constant that lies in the range yields an empty overflow set.
  EXPECT_TRUE(constant.encode_bdd_overflow(dd.params()).IsZero());
}

// x = n can fall below 0 because n reaches -2; y - 2 spans -2..5 and can leave 0..3 on both sides;
// y = x stays within 0..7 and warns of nothing.
TEST_F(AssignmentEncoding, RangeWarningsOnlyAboveVerbosityFive) {
  assignment from_variable(m.name("x"), m.var("n"));
  assignment from_sum(m.name("x"), arith(TERM_MINUS, m.var("y"), new int_value(2)));
  assignment inside(m.name("y"), m.var("x"));
  for (assignment* a : {&from_variable, &from_sum, &inside})
    ASSERT_TRUE(a->check_var_and_value(m.env_vars(), m.agent_vars()));
  // options is global, so it is saved here and restored at the end; otherwise the verbosity and
  // quiet values set below would reach later tests.
  const std::map<std::string, int> saved = options;
  const std::vector<std::pair<int, std::string>> cases = {
      {5, ""},
      {6,
       "Warning: \"n\"  might be less than the lowerbound of \"x\" in assignment x = n\n"
       "Warning: \"y - 2\" might be greater than the upperbound of \"x\" in assignment x = y - 2\n"
       "Warning: \"y - 2\" might be less than the lowerbound of \"x\" in assignment x = y - 2\n"},
  };
  // At verbosity 5 nothing is printed; at 6 the three warnings appear in the order the assignments
  // are encoded.
  for (const auto& [verbosity, output] : cases) {
    options["verbosity"] = verbosity;
    options["quiet"] = 0;
    testing::internal::CaptureStdout();
    for (assignment* a : {&from_variable, &from_sum, &inside})
      a->encode_bdd(dd.params(), dd.manager().bddOne());
    EXPECT_EQ(testing::internal::GetCapturedStdout(), output) << verbosity;
  }
  options = saved;
}

// text labels the case in the trace; output is the exact standard output the check must print,
// empty on acceptance.
struct check_case {
  const char* text;
  const char* target;
  std::function<expression*(assignment_model&)> value;
  bool accepted;
  const char* output;
};

TEST(AssignmentCheck, AcceptsAndRejectsWithTheirMessages) {
  using M = assignment_model;
  // Each case pairs a right-hand side with a target's kind. For example, x over 0..3 takes y over
  // 0..7 because the ranges overlap, but not w over 5..9; p over 0..4 takes 4 but not 5; e and f
  // share a value set, while g's smaller set is rejected in both directions.
  const std::vector<check_case> cases = {
      {"undeclared target", "q", [](M&) { return new bool_value(true); }, false,
       "        variable q is not defined.\n"},
      {"Boolean given an undeclared name", "a", [](M& m) { return m.var("q"); }, false,
       "        variable a has a wrong typed value.\n"},
      {"Boolean given an integer", "a", [](M&) { return new int_value(1); }, false,
       "        variable a has a wrong typed value.\n"},
      {"Boolean given an arithmetic term", "a",
       [](M& m) { return arith(TERM_PLUS, m.var("x"), new int_value(1)); }, false,
       "        variable a has a wrong typed value.\n"},
      {"Boolean given an integer variable", "a", [](M& m) { return m.var("x"); }, false,
       "        variable a has a wrong typed value.\n"},
      {"Boolean given a bitwise term with an undeclared name", "a",
       [](M& m) { return bits(TERM_BITAND, m.var("b"), m.var("q")); }, false,
       "        variable q is not defined.\n"},
      {"Boolean given a Boolean variable", "a", [](M& m) { return m.var("b"); }, true, ""},
      {"integer given true", "x", [](M&) { return new bool_value(true); }, false,
       "        variable x has a wrong typed value.\n"},
      {"integer given a Boolean variable", "x", [](M& m) { return m.var("a"); }, false,
       "        variable x has a wrong typed value.\n"},
      {"integer given an enumeration variable", "x", [](M& m) { return m.var("e"); }, false,
       "        variable x has a wrong typed value.\n"},
      {"integer given an undeclared name", "x", [](M& m) { return m.var("q"); }, false,
       "        variable x has a wrong typed value.\n"},
      {"integer given a bitwise term", "x", [](M& m) { return bits(TERM_BITAND, m.var("a"), m.var("b")); },
       false, "        variable x has a wrong typed value.\n"},
      {"integer given an overlapping range", "x", [](M& m) { return m.var("y"); }, true, ""},
      {"integer given a disjoint range", "x", [](M& m) { return m.var("w"); }, false,
       "        variable w cannot be assignment to variable x.\n"},
      {"integer given a constant above the range", "p", [](M&) { return new int_value(5); }, false,
       "        variable p has a wrong integer value.\n"},
      {"integer given its upper bound", "p", [](M&) { return new int_value(4); }, true, ""},
      {"integer given an arithmetic term reading an undeclared name", "x",
       [](M& m) { return arith(TERM_PLUS, m.var("y"), m.var("q")); }, false,
       "        variable q is not defined.\n"},
      {"integer given an Environment variable", "x", [](M& m) { return m.env_var("ev"); }, true, ""},
      {"integer given an undeclared Environment variable", "x", [](M& m) { return m.env_var("q"); }, false,
       "        variable x has a wrong typed value.\n"},
      {"enumeration given one of its values", "e", [](M& m) { return m.var("green"); }, true, ""},
      {"enumeration given a name that is no value", "e", [](M& m) { return m.var("blue"); }, false,
       "        variable e has a wrong enum value 'blue'.\n"},
      {"enumeration given a qualified name", "e", [](M& m) { return m.env_var("green"); }, false,
       "        variable e has a wrong enum value 'Environment.green'.\n"},
      {"enumeration given the same set in another order", "e", [](M& m) { return m.var("f"); }, true, ""},
      {"enumeration given a smaller set", "e", [](M& m) { return m.var("g"); }, false,
       "        e and g do not have the same enumerate type.\n"},
      {"enumeration given a larger set", "g", [](M& m) { return m.var("e"); }, false,
       "        g and e do not have the same enumerate type.\n"},
      {"enumeration given an integer", "e", [](M&) { return new int_value(0); }, false,
       "        variable e has a wrong typed value.\n"},
      {"enumeration given a Boolean variable", "e", [](M& m) { return m.var("a"); }, false,
       "        variable e has a wrong typed value.\n"},
      {"enumeration given an arithmetic term", "e",
       [](M& m) { return arith(TERM_PLUS, m.var("x"), new int_value(1)); }, false,
       "        variable e has a wrong typed value.\n"},
      {"enumeration given a bitwise term", "e", [](M& m) { return bits(TERM_BITNOT, m.var("a")); }, false,
       "        variable e has a wrong typed value.\n"},
  };
  for (const check_case& c : cases) {
    SCOPED_TRACE(c.text);
    // A fresh model for each case, because a check can change the terms it reads: it binds their
    // domains and replaces value names with constants.
    assignment_model m;
    assignment asg(m.name(c.target), c.value(m));
    testing::internal::CaptureStdout();
    EXPECT_EQ(asg.check_var_and_value(m.env_vars(), m.agent_vars()), c.accepted);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), c.output);
  }
}

TEST(AssignmentCheck, AgentCannotAssignAnEnvironmentVariable) {
  assignment_model m;
  // ev is an environment observable and absent from the agent's table where targets are looked up,
  // so it is reported as undefined.
  assignment asg(m.name("ev"), new int_value(1));
  testing::internal::CaptureStdout();
  EXPECT_FALSE(asg.check_var_and_value(m.env_vars(), m.agent_vars()));
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "        variable ev is not defined.\n");
}

TEST(AssignmentCheck, BindsDomainsAndTurnsAValueNameIntoAConstant) {
  assignment_model m;
  variable* y = m.var("y");
  assignment to_int(m.name("x"), y);
  ASSERT_TRUE(to_int.check_var_and_value(m.env_vars(), m.agent_vars()));
  // The check bound both the target and the read variable to their domains.
  EXPECT_EQ(to_int.get_var()->get_var_type(), m.domain("x"));
  EXPECT_EQ(y->get_var_type(), m.domain("y"));

  assignment to_enum(m.name("e"), m.var("green"));
  ASSERT_TRUE(to_enum.check_var_and_value(m.env_vars(), m.agent_vars()));
  // The bare name green became an enumeration constant holding the value's text.
  ASSERT_EQ(to_enum.get_var_value()->get_type(), TERM_ENUM);
  EXPECT_EQ(static_cast<enum_value*>(to_enum.get_var_value())->get_value(), "green");
  // A second check of the same assignment accepts the constant it made.
  testing::internal::CaptureStdout();
  EXPECT_TRUE(to_enum.check_var_and_value(m.env_vars(), m.agent_vars()));
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
}

}  // namespace
