// Counter-based sequential control on TOVL models with a perturbation counter and a RedStates
// target, read and encoded in-process: the fewest perturbation moves against a breadth-first
// search of the explicit graph, the printed paths checked move by move, the report texts, and
// the refusal of models that lack the counter or the target.
#include "control/sequential/counter_sequences.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <regex>
#include <sstream>
#include <utility>

#include "control/prescribed/sequential_entries.h"
#include "support/explicit_graph.h"
#include "support/loaded_model.h"
#include "support/model_test_support.h"
#include "support/run_options.h"
#include "support/tovl_text.h"
#include "utilities/common/options.h"
#include "utilities/encoding/union_relation.h"
#include "utilities/model/basic_agent.h"
#include "utilities/model/domains.h"

using test_models::loaded_model;

namespace {

constexpr int node_count = 3;   // nodes a, b, c: state bit k of the explicit graph is node k
constexpr int counter_top = 3;  // the counter runs from 0 to 3
const char* const node_names[] = {"a", "b", "c"};

bool bit(uint32_t s, int k) { return (s >> k) & 1; }

// The conjunction of node values that names one state.
std::string state_condition(uint32_t s) {
  std::string text;
  for (int k = 0; k < node_count; ++k)
    text += std::string(k ? " and " : "") + node_names[k] + "=" + (bit(s, k) ? "true" : "false");
  return text;
}

// A network whose ordinary moves are deterministic (one successor per state, maybe itself),
// with perturbation moves that set one node to one value and raise the counter, and a target
// closed under the ordinary moves.
struct counter_network {
  std::vector<uint32_t> next;                     // ordinary successor per state
  std::vector<std::pair<int, bool>> perturbable;  // (node, value set)
  std::vector<uint32_t> target;                   // ascending

  std::string tovl() const {
    std::string red = "  RedStates:\n    ";
    for (size_t i = 0; i < target.size(); ++i) red += (i ? " or (" : "(") + state_condition(target[i]) + ")";
    red += ";\n  end RedStates\n";
    std::string lines;
    for (uint32_t s = 0; s < next.size(); ++s)
      for (int k = 0; k < node_count; ++k)
        if (bit(s, k) != bit(next[s], k))
          lines += std::string("    ") + node_names[k] + "=" + (bit(next[s], k) ? "true" : "false") + " if " +
                   state_condition(s) + ";\n";
    for (const auto& [k, value] : perturbable)
      lines += std::string("    ") + node_names[k] + "=" + (value ? "true" : "false") + " and pc=pc+1 if " +
               node_names[k] + "=" + (value ? "false" : "true") + " and pc<3;\n";
    return tovl_text::agent("M", "    a: boolean;\n    b: boolean;\n    c: boolean;\n    pc: 0 .. 3;\n",
                            lines, red) +
           tovl_text::initial_states("M.pc=0");
  }

  bool perturbs(uint32_t from, uint32_t to) const {
    for (const auto& [k, value] : perturbable)
      if ((from ^ to) == (1u << k) && bit(to, k) == value) return true;
    return false;
  }

  // Whether the ordinary moves lead from `from` to `to` (in zero or more moves).
  bool leads(uint32_t from, uint32_t to) const {
    for (size_t steps = 0; steps <= next.size(); ++steps, from = next[from])
      if (from == to) return true;
    return false;
  }

  // The fewest perturbations from the source (counter 0) into the target, by a breadth-first
  // search over the explicit graph of (state, counter) pairs; -1 when more than 3 are needed.
  int fewest_perturbations(uint32_t source) const {
    const uint32_t states = static_cast<uint32_t>(next.size());
    test_graphs::successor_lists moves(states * (counter_top + 1));
    for (uint32_t c = 0; c <= counter_top; ++c)
      for (uint32_t s = 0; s < states; ++s) {
        moves[c * states + s].push_back(c * states + next[s]);
        for (uint32_t t = 0; c < counter_top && t < states; ++t)
          if (perturbs(s, t)) moves[c * states + s].push_back((c + 1) * states + t);
      }
    for (uint32_t reached : test_graphs::forward_closure(moves, {source}))
      if (std::binary_search(target.begin(), target.end(), reached % states))
        return static_cast<int>(reached / states);
    return -1;
  }
};

counter_network random_counter_network(std::mt19937& rng) {
  counter_network net;
  const uint32_t states = 1u << node_count;
  for (uint32_t s = 0; s < states; ++s) net.next.push_back(rng() % 2 ? s : s ^ (1u << (rng() % node_count)));
  for (int k = 0; k < node_count; ++k)
    for (bool value : {false, true})
      if (rng() % 2 || (k == node_count - 1 && value && net.perturbable.empty()))
        net.perturbable.push_back({k, value});
  std::vector<uint32_t> seed{static_cast<uint32_t>(rng() % states)};
  if (rng() % 2) seed.push_back(rng() % states);
  std::vector<std::vector<uint32_t>> successors;
  for (uint32_t s = 0; s < states; ++s) successors.push_back({net.next[s]});
  net.target = test_graphs::forward_closure(successors, seed);
  return net;
}

// A model loaded with its relation encoded as the run encodes it, one part per agent.
struct encoded_model {
  // `nodes` names the nodes whose values a state number gives, node k its bit k.
  explicit encoded_model(const std::string& text, std::vector<std::string> nodes = {"a", "b", "c"})
      : model("net.tovl", text), nodes(std::move(nodes)) {
    for (basic_agent* agent : {model.agent(0), model.agent(1)})
      model.transition_parts.push_back(relation_with_guard({agent->encode_evolution(&model.params), nullptr},
                                                           agent->encode_protocol(&model.params))
                                           .relation);
  }
  // The state with the node values of s and the counter at 0.
  BDD state(uint32_t s) {
    BDD state = model.manager->bddOne();
    for (size_t k = 0; k < nodes.size(); ++k) {
      const BDD& var = model.state_vars[bit_of(nodes[k])];
      state &= bit(s, k) ? var : !var;
    }
    basictype* counter = model.agent(1)->get_vars()->at("pc");
    for (int b = counter->get_index_begin(); b <= counter->get_index_end(); ++b)
      state &= !model.state_vars[b];
    return state;
  }
  int bit_of(const std::string& name) { return model.agent(1)->get_vars()->at(name)->get_index_begin(); }
  // The node values of one printed cube (current-state bit k is the cube's character 2k).
  uint32_t read_state(const std::string& cube) {
    uint32_t s = 0;
    for (size_t k = 0; k < nodes.size(); ++k)
      if (cube[2 * bit_of(nodes[k])] == '1') s |= 1u << k;
    return s;
  }
  std::string run(const BDD& source) {
    return captured([&] {
      seq_instant_general(source, &model.state_vars, &model.next_state_vars, model.manager,
                          transitions(model.transition_parts), &model.params);
    });
  }

  loaded_model model;
  std::vector<std::string> nodes;
};

// One printed move: its ends and the driver line's names.
struct printed_move {
  uint32_t from, to;
  std::string drivers;
};

// The moves of the report, grouped by "STEP" line (one group when there is none).
std::vector<std::vector<printed_move>> read_moves(const std::string& out, encoded_model& m) {
  std::vector<std::vector<printed_move>> groups(1);
  std::istringstream in(out);
  bool stepped = false;
  for (std::string line; std::getline(in, line);) {
    if (line.rfind("STEP ", 0) == 0) {
      if (stepped) groups.emplace_back();
      stepped = true;
    }
    if (line.rfind("\t\tfrom : ", 0) != 0) continue;
    printed_move move{m.read_state(line.substr(9)), 0, ""};
    std::getline(in, line);
    move.to = m.read_state(line.substr(9));
    std::getline(in, line);
    move.drivers = line.substr(std::string("\t\tdriver nodes: ").size());
    groups.back().push_back(move);
  }
  return groups;
}

int printed_minimum(const std::string& out) {
  std::smatch found;
  if (!std::regex_search(out, found, std::regex("The minimum number of perturbation is ([0-9]+)"))) return -1;
  return std::stoi(found[1]);
}

std::string masked_time(const std::string& out) {
  return std::regex_replace(out, std::regex("execution time = [0-9.e+-]+"), "execution time = T");
}

}  // namespace

// The minimum against the breadth-first search; the one path of mode 1 is a chain of allowed
// perturbations joined by ordinary moves from the source into the target; every move listed
// by mode 2 under STEP j is an allowed perturbation, and there are as many steps as moves.
TEST(CounterSequences, FewestPerturbationsMatchBreadthFirstSearch) {
  std::mt19937 rng(8105);
  int solved = 0;
  for (int round = 0; round < 40; ++round) {
    const counter_network net = random_counter_network(rng);
    uint32_t source = rng() % 8;
    if (std::binary_search(net.target.begin(), net.target.end(), source)) continue;
    const int expected = net.fewest_perturbations(source);
    for (int mode : {1, 2}) {
      test_options::use({"-q", "-pc", "3", "-path", std::to_string(mode)});
      encoded_model m(net.tovl());
      const std::string out = m.run(m.state(source));
      ASSERT_EQ(printed_minimum(out), expected) << net.tovl() << "source " << source << "\n" << out;
      if (expected <= 0) continue;
      const std::vector<std::vector<printed_move>> groups = read_moves(out, m);
      for (const std::vector<printed_move>& group : groups)
        for (const printed_move& move : group) {
          EXPECT_TRUE(net.perturbs(move.from, move.to)) << out;
          EXPECT_EQ(move.drivers, std::string(node_names[__builtin_ctz(move.from ^ move.to)]) + " ") << out;
        }
      if (mode == 2) {
        EXPECT_EQ(static_cast<int>(groups.size()), expected) << out;
        continue;
      }
      ASSERT_EQ(static_cast<int>(groups[0].size()), expected) << out;
      uint32_t at = source;
      for (const printed_move& move : groups[0]) {
        EXPECT_TRUE(net.leads(at, move.from)) << out;
        at = move.to;
      }
      EXPECT_TRUE(std::any_of(net.target.begin(), net.target.end(), [&](uint32_t t) {
        return net.leads(at, t);
      })) << out;
      ++solved;
    }
  }
  EXPECT_GT(solved, 5);
}

TEST(CounterSequences, ReportTexts) {
  // x is perturbed on, then y follows; the target is x and y on.
  const std::string model =
      tovl_text::agent("M", "    x: boolean;\n    y: boolean;\n    pc: 0 .. 3;\n",
                       "    y=true if x=true and y=false;\n    x=true and pc=pc+1 if x=false and pc<3;\n",
                       "  RedStates:\n    x=true and y=true;\n  end RedStates\n") +
      tovl_text::initial_states("M.pc=0");
  const std::string start =
      "\n======================== START SEQUENTIAL CONTROL ===============================\n\n";
  const std::string end =
      "\n======================== END SEQUENTIAL CONTROL ===============================\n\n";
  // State bits: x, y, then the counter's two bits.
  const std::string sets = "source attractor:\n0-0-----  1\ntarget attractor:\n1-1-----  1\n";
  const std::string level0 = "\n************** perturbation: 0 **************\n";
  const std::string level1 = "\n************** perturbation: 1 **************\n";
  struct case_t {
    const char* pc;
    const char* path;
    const char* verbosity;  // 1 adds the "Save node" line of each move before it
    std::string expected;
  };
  const std::vector<case_t> cases = {
      {"2", "1", "0",
       start + sets + level0 + "No solution.\n" + level1 + "The minimum number of perturbation is 1\n" +
           "\nexecution time = T\n\nOne sequential reprogramming path:\n\tpath 1\n\t\tfrom : 0-0-----  1\n"
           "\t\tto   : 1-0-----  1\n\t\tdriver nodes: x \n" +
           end},
      {"2", "1", "1",
       start + sets + level0 + "No solution.\n" + level1 + "The minimum number of perturbation is 1\n" +
           "\nexecution time = T\n\nOne sequential reprogramming path:\nSave node x as a driver_node. \n"
           "\tpath 1\n\t\tfrom : 0-0-----  1\n\t\tto   : 1-0-----  1\n\t\tdriver nodes: x \n" +
           end},
      {"2", "2", "0",
       start + sets + level0 + "No solution.\n" + level1 + "The minimum number of perturbation is 1\n" +
           "\nexecution time = T\n\nAll the sequential reprogramming paths:\nSTEP 1\n\tpath 1\n"
           "\t\tfrom : 0-0-----  1\n\t\tto   : 1-0-----  1\n\t\tdriver nodes: x \n" +
           end},
      {"2", "7", "0",
       start + sets + level0 + "No solution.\n" + level1 + "The minimum number of perturbation is 1\n" + end},
      {"0", "1", "0", start + sets + level0 + "No solution.\n" + end},
  };
  for (const case_t& c : cases) {
    test_options::use({"-q", "-pc", c.pc, "-path", c.path, "-v", c.verbosity});
    encoded_model m(model, {"x", "y"});
    EXPECT_EQ(masked_time(m.run(m.state(0))), c.expected)
        << "-pc " << c.pc << " -path " << c.path << " -v " << c.verbosity;
  }
  // x on, y off: the target's level-0 basin holds the source.
  test_options::use({"-q", "-pc", "2", "-path", "1"});
  encoded_model m(model, {"x", "y"});
  EXPECT_EQ(m.run(m.state(1)), start + "source attractor:\n1-0-----  1\ntarget attractor:\n1-1-----  1\n" +
                                   level0 + "The minimum number of perturbation is 0\n" + end);
  // Already in the target: the run ends with status 0 after its lines.
  EXPECT_STOPS(m.run(m.state(3)), 0,
               "source attractor:\n1-1-----  1\ntarget attractor:\n1-1-----  1\n\n-{45}\n"
               "The source and the target are the same\\.\nThe minimum number of perturbation is 0\n"
               "The BDD consisting of all reprogramming paths: \n\nexecution time = 0\n$");
}

// Without the counter or the target the search has nothing to read: it refuses the model.
TEST(CounterSequences, RefusesModelsWithoutCounterOrTarget) {
  const std::string lines = "    x=true if x=false;\n";
  const std::string initial = tovl_text::initial_states("M.x=false");
  const std::string red = "  RedStates:\n    x=true;\n  end RedStates\n";
  struct case_t {
    std::string model;
    const char* message;
  };
  const std::vector<case_t> cases = {
      {tovl_text::agent("M", "    x: boolean;\n", lines, red) + initial,
       "Error: counter-based sequential control needs a bounded-integer perturbation counter in agent M\\."},
      {tovl_text::agent("M", "    x: boolean;\n    pc: 0 .. 1;\n", lines) + initial,
       "Error: counter-based sequential control needs a RedStates condition in agent M\\."},
  };
  for (const case_t& c : cases) {
    test_options::use({"-q"});
    encoded_model m(c.model);
    EXPECT_STOPS(m.run(m.model.manager->bddOne()), 1, c.message);
  }
}

// Cutting the moves out of a set leaves no move from it to outside and keeps every other move;
// cutting the forward cone also removes the moves of the states reached from it.
TEST(CounterSequences, CuttingMovesOutOfASet) {
  std::mt19937 rng(5);
  for (int round = 0; round < 6; ++round) {
    const counter_network net = random_counter_network(rng);
    test_options::use({"-q"});
    encoded_model m(net.tovl());
    std::vector<BDD>& v = m.model.state_vars;
    std::vector<BDD>& pv = m.model.next_state_vars;
    const BDD set = m.state(rng() % 8) | m.state(rng() % 8);
    std::vector<BDD> direct = m.model.transition_parts, cone = direct;
    remove_direct_successors(set, &direct, &m.model.params);
    remove_successors(set, &cone, &m.model.params);
    const BDD relation = m.model.transition_parts[0] & m.model.transition_parts[1];
    const BDD stay = set.SwapVariables(v, pv);
    EXPECT_TRUE((direct[1] & set & !stay).IsZero());
    EXPECT_TRUE((direct[1] & relation) == (relation - (set & !stay)));
    EXPECT_TRUE(cone[1] <= direct[1]);
    EXPECT_TRUE(direct[0] == m.model.transition_parts[0]);
  }
}

// Mode 0 lists a level's moves only below 200 of them; mode 2 lists them all. Nine nodes
// without ordinary moves, the first perturbed on: 256 moves from the sources with it off.
TEST(CounterSequences, ModeZeroListsNoLevelOf200MovesOrMore) {
  std::string vars;
  for (int k = 0; k < 9; ++k) vars += "    n" + std::to_string(k) + ": boolean;\n";
  const std::string model =
      tovl_text::agent("M", vars + "    pc: 0 .. 1;\n", "    n0=true and pc=pc+1 if n0=false and pc<1;\n",
                       "  RedStates:\n    n0=true;\n  end RedStates\n") +
      tovl_text::initial_states("M.pc=0");
  for (const char* mode : {"0", "2"}) {
    test_options::use({"-q", "-pc", "1", "-path", mode});
    encoded_model m(model, {"n0"});
    const std::string out = m.run(m.state(0));  // n0 off at counter 0, the other nodes free
    size_t listed = 0;
    for (size_t at = out.find("\tpath "); at != std::string::npos; at = out.find("\tpath ", at + 1)) ++listed;
    EXPECT_NE(out.find("The minimum number of perturbation is 1\n\nexecution time = "), std::string::npos)
        << mode;
    EXPECT_EQ(listed, mode[0] == '0' ? 0u : 256u) << mode;
  }
}
