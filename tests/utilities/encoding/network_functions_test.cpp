// The network's functions against the relation they stand for: every state's moves, both ways,
// on models with multi-bit variables, actions, protocols and lines that change nothing.
#include "utilities/encoding/network_functions.h"

#include <gtest/gtest.h>

#include <random>

#include "support/loaded_model.h"
#include "support/network_relation.h"
#include "support/random_network.h"
#include "support/run_options.h"
#include "support/tovl_text.h"
#include "support/private_dynamics.h"
#include "utilities/detection/search/move_search.h"

using test_models::loaded_model;

namespace {

// Pairs a model's text with a label that SCOPED_TRACE attaches to every failure from that model.
struct functions_case {
  const char* name;
  std::string text;
};

// RecordsWhichBitsNeverChange reads cases[1] and cases[2] by index, so the order of these entries
// matters.
const functions_case cases[] = {
    {"enumeration, integer and actions with a protocol",
     "Agent M\n"
     "  Vars:\n"
     "    s: {green, red, yellow};\n"
     "    n: 0..2;\n"
     "    b: boolean;\n"
     "  end Vars\n"
     "  Actions = {go, stop};\n"
     "  Protocol:\n"
     "    b=true: {go};\n"
     "    Other: {stop};\n"
     "  end Protocol\n"
     "  Evolution:\n"
     "    s=red if s=green;\n"
     "    s=yellow if s=red and Action=go;\n"
     "    s=green if s=yellow and b=true;\n"
     "    b=false if s=yellow;\n"
     "    b=true if n=2 and s=green;\n"
     "    n=n+1 if n<2 and Action=go;\n"
     "    n=0 if n=2 and b=false;\n"
     "  end Evolution\n"
     "end Agent\n"
     "InitStates\n"
     "  M.b=true or M.b=false;\n"
     "end InitStates\n"},
    {"a line that assigns two variables",
     tovl_text::agent("M", "    x: boolean;\n    y: boolean;\n",
                      "    x=true and y=false if x=false;\n    y=true if x=true;\n") +
         tovl_text::initial_states("M.x=true or M.x=false")},
    {"lines that never change a bit",
     tovl_text::agent("M", "    x: boolean;\n    n: 0..3;\n", "    n=0 if n=0;\n    x=true if x=true;\n") +
         tovl_text::initial_states("M.x=true or M.x=false")},
};

// Every assignment of the state bits, as cubes.
std::vector<BDD> every_state(Cudd* manager, const std::vector<BDD>& v) {
  // Starts from the single true cube and doubles the list once per variable, giving 2^n cubes, or
  // just the true cube when v is empty. The first variable decides the high half of an index, with
  // its positive branch first: for two variables the order is v0&v1, v0&!v1, !v0&v1, !v0&!v1.
  std::vector<BDD> states{manager->bddOne()};
  for (const BDD& var : v) {
    std::vector<BDD> next;
    for (const BDD& s : states) {
      next.push_back(s & var);
      next.push_back(s & !var);
    }
    states.swap(next);
  }
  return states;
}

TEST(NetworkFunctions, MovesAreTheRelationsMovesToOtherStates) {
  for (const functions_case& c : cases) {
    SCOPED_TRACE(c.name);
    // Options are reset before each model loads, so the cases do not share settings.
    test_options::use({"-q"});
    loaded_model model("net.tovl", c.text);
    ASSERT_TRUE(encode_network_functions(&model.params));
    // Encoding as functions must leave transition_parts empty.
    ASSERT_TRUE(model.transition_parts.empty());
    const std::shared_ptr<const network_functions> functions = model.params.functions;
    std::vector<BDD>* parts = relation_parts(&model.params);
    ASSERT_EQ(parts->size(), 2u);
    std::vector<BDD>& v = model.state_vars;
    std::vector<BDD>& pv = model.next_state_vars;
    std::vector<BDD>& a = model.action_vars;
    Cudd* manager = model.manager;
    // Both dynamics share manager, variables and actions and differ only in where their
    // transitions come from, so any difference in the images below comes from the functions.
    const dynamics by_functions = private_dynamics(manager, v, pv, transitions(functions), a);
    const dynamics by_parts = private_dynamics(manager, v, pv, transitions(*parts), a);
    const move_search post(by_parts, direction::forward, true), pre(by_parts, direction::backward, true);
    const move_search f_post(by_functions, direction::forward, true),
        f_pre(by_functions, direction::backward, true);
    for (const BDD& s : every_state(manager, v)) {
      // Subtracting s drops self-loops, so the functions need not reproduce the relation's staying
      // moves, such as the lines in the third case that change nothing.
      EXPECT_EQ(f_post.image(s) - s, post.image(s) - s);
      EXPECT_EQ(f_pre.image(s) - s, pre.image(s) - s);
    }
    // Saturated searches through the functions give the searches through the relation.
    const BDD start = every_state(manager, v)[3];
    // Index 3 of every_state is the cube with every bit true except the last two, so it needs at
    // least two state bits, which each case has.
    EXPECT_EQ(reached_from(by_functions, start), reached_from(by_parts, start));
    EXPECT_EQ(reaching(by_functions, start, manager->bddOne()), reaching(by_parts, start, manager->bddOne()));
  }
}

TEST(NetworkFunctions, RecordsWhichBitsNeverChange) {
  test_options::use({"-q"});
  {
    loaded_model model("net.tovl", cases[1].text);
    ASSERT_TRUE(encode_network_functions(&model.params));
    // fixed holds one entry per state bit; both bits of cases[1] can change, so both are zero.
    EXPECT_EQ(model.params.functions->fixed, (std::vector<char>{0, 0}));
    EXPECT_EQ(model.params.functions->moves.size(), 2u);
  }
  // x (bit 0) has only a line that keeps its value; n (two bits) a line that may.
  loaded_model still("net.tovl", cases[2].text);
  ASSERT_TRUE(encode_network_functions(&still.params));
  // Bit 0 is x and bits 1 and 2 are n, so only x is marked as never changing.
  EXPECT_EQ(still.params.functions->fixed, (std::vector<char>{1, 0, 0}));
}

// The bits that `f`'s move m reads, by evaluation over every state of `enc`: those on which the
// function its flip stands for (its bit xor the flip) depends.
std::vector<unsigned> bits_read_by_evaluation(const test_networks::encoded_network& enc,
                                              const network_functions& f, size_t m) {
  // Only the first bit of the move is examined; the lambda returns that bit xor the move's flip
  // evaluated on s.
  const unsigned b = f.moves[m].bits.front();
  auto function = [&](uint32_t s) {
    // Eval takes values indexed by BDD variable index across the whole manager, so next-state and
    // other variables stay 0 and each state bit k goes to the index of v[k].
    std::vector<char> values(static_cast<size_t>(enc.manager.ReadSize()), 0);
    for (int k = 0; k < enc.n; ++k) values[enc.v[static_cast<size_t>(k)].NodeReadIndex()] = (s >> k) & 1;
    return static_cast<bool>((s >> b) & 1) != f.moves[m].flip.Eval(values);
  };
  std::vector<unsigned> reads;
  for (int c = 0; c < enc.n; ++c) {
    bool depends = false;
    // A bit c is read when flipping it changes the function for at least one state; the scan stops
    // at the first such state, so it takes at most 2^n tries (32 for five bits).
    for (uint32_t s = 0; s < (1u << enc.n) && !depends; ++s) depends = function(s) != function(s ^ (1u << c));
    if (depends) reads.push_back(static_cast<unsigned>(c));
  }
  return reads;
}

// Each move carries the bits its function reads, each bit its readers and every variable its
// bit, as made from the lines and once narrowed to a set (where a flip reads the set's bits too)
// or to some of the moves.
TEST(NetworkFunctions, MovesCarryWhatTheyRead) {
  // A fixed seed makes the eight random networks and the subsets drawn from them the same on every
  // run.
  std::mt19937 rng(5);
  for (int trial = 0; trial < 8; ++trial) {
    const test_networks::boolean_network net = test_networks::random_network(5, 3, rng);
    test_networks::encoded_network enc(net);
    Cudd* manager = &enc.manager;
    const network_functions whole = functions_of_form(manager, *enc.lines, manager->bddOne(), enc.v, enc.pv);
    test_networks::state_set some;
    // Keeps each state with probability about two thirds, since rng() % 3 is nonzero for two of
    // its three residues.
    for (uint32_t s = 0; s < (1u << enc.n); ++s)
      if (rng() % 3 != 0) some.push_back(s);
    const network_functions within = functions_within(whole, enc.states(some));
    // Keeps only moves 0 and 1 of the whole set.
    const network_functions first_two = functions_only(whole, {0, 1});
    for (const network_functions* f : {&whole, &within, &first_two}) {
      std::vector<std::vector<size_t>> readers(enc.v.size());
      // Starts every bit as fixed and clears the first bit of each move, so a bit is expected
      // fixed exactly when no move has it as its first bit.
      std::vector<char> fixed(enc.v.size(), 1);
      for (size_t m = 0; m < f->moves.size(); ++m) {
        EXPECT_EQ(f->moves[m].reads, bits_read_by_evaluation(enc, *f, m))
            << "trial " << trial << " move " << m;
        // Readers are appended in move order, so f->readers must list each bit's moves in
        // ascending order.
        for (unsigned bit : f->moves[m].reads) readers[bit].push_back(m);
        fixed[f->moves[m].bits.front()] = 0;
      }
      EXPECT_EQ(f->readers, readers) << "trial " << trial;
      EXPECT_EQ(f->fixed, fixed) << "trial " << trial;
      for (size_t b = 0; b < enc.v.size(); ++b) {
        // bit_of maps a state variable's BDD index to its bit position and gives -1 for a
        // next-state variable's index.
        EXPECT_EQ(f->bit_of(enc.v[b].NodeReadIndex()), static_cast<int>(b));
        EXPECT_EQ(f->bit_of(enc.pv[b].NodeReadIndex()), -1);
      }
    }
  }
}

TEST(NetworkFunctions, RefusedWhenTwoAgentsMove) {
  test_options::use({"-q"});
  const std::string two_agents = tovl_text::agent("P", "    x: boolean;\n", "    x=true if x=false;\n") +
                                 tovl_text::agent("Q", "    y: boolean;\n", "    y=true if y=false;\n") +
                                 tovl_text::initial_states("P.x=false");
  loaded_model model("net.tovl", two_agents);
  // With lines in two agents the encoding refuses and leaves params.functions null.
  EXPECT_FALSE(encode_network_functions(&model.params));
  EXPECT_EQ(model.params.functions, nullptr);
}

}  // namespace
