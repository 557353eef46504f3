// Edges of an explicit state graph: graph lines, keys, console and XML forms.
#include <gtest/gtest.h>

#include <fstream>

#include "support/encoding_fixture.h"
#include "support/model_builder.h"
#include "utilities/model/basic_agent.h"
#include "utilities/model/domains.h"
#include "utilities/model/evolution_line.h"
#include "utilities/model/globals.h"
#include "utilities/model/protocol_line.h"
#include "utilities/report/transition.h"
#include "support/scratch_dir.h"

namespace {

// Two agents: A owns Boolean u (bit 0) and actions a, b (action bit 0); B owns Boolean v
// (bit 1) and actions c, d, e (action bits 1-2).
class Edges : public testing::Test {
 protected:
  // Swaps the global agents list for the two test agents, and the destructor restores the saved
  // list.
  Edges() {
    saved_agents = agents;
    agents = new std::vector<basic_agent*>{agent("A", "u", {"a", "b"}), agent("B", "v", {"c", "d", "e"})};
    // Each allocate call returns the next free index, which feeds the next agent. A's bits come
    // before B's, and the totals, 2 state bits and 3 action bits, size the encoding fixture.
    int state = 0, action = 0;
    for (basic_agent* a : *agents) {
      state = a->allocate_BDD_2_variables(state);
      action = a->allocate_BDD_2_actions(action);
    }
    dd = std::make_unique<encoding_fixture>(state, action);
  }
  // Deletes the test agents and their list before putting the saved list back.
  ~Edges() override {
    for (basic_agent* a : *agents) delete a;
    delete agents;
    agents = saved_agents;
  }
  basic_agent* agent(const std::string& agent_name, const std::string& var, std::set<std::string> actions) {
    // Each agent has one basictype variable, with its name interned through name_pool, plus the
    // given action names and empty protocol and evolution lists.
    basictype* d = new basictype(name(var));
    return new basic_agent(name(agent_name), nullptr, nullptr, nullptr,
                           new std::map<std::string, basictype*>{{var, d}}, new std::vector<basictype*>{d},
                           nullptr, new std::set<std::string>(actions), new std::vector<protocol_line*>,
                           new std::vector<evolution_line*>);
  }
  // The joint action whose action bits are `bits`.
  BDD label(const std::string& bits) {
    // Each character maps to one action bit in order, '1' to true and anything else to false. For
    // example, "101" is A's b and B's d, as the console test shows.
    std::vector<bool> v;
    for (char ch : bits) v.push_back(ch == '1');
    return dd->cube(dd->a(), v);
  }
  // The stream lives in an inner block so it is closed and flushed before the file is read back
  // whole. Every call overwrites the same edge.txt.
  std::string written(const std::function<void(std::ofstream*)>& write) {
    const std::string path = scratch.file("edge.txt");
    {
      std::ofstream out(path);
      write(&out);
    }
    std::ifstream in(path);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  }
  scratch_dir scratch;
  name_pool name;
  std::vector<basic_agent*>* saved_agents;
  std::unique_ptr<encoding_fixture> dd;
};

TEST_F(Edges, GraphLinesAndKeys) {
  BDD s0 = dd->state({false, true}), s1 = dd->state({true, false});
  struct edge_case {
    std::string bits;
    int from, to;
    std::string line, key;
  };
  // In "110", A's bit 1 picks b and B's bits 10 pick e. The ids are written exactly as given, so
  // 12 appears even with two states.
  const std::vector<edge_case> cases = {
      {"000", 0, 1, "    0 -> 1[label=\"<a;c>\"]\n", "a;c;0->1"},
      {"110", 12, 3, "    12 -> 3[label=\"<b;e>\"]\n", "b;e;12->3"},
      // B's code 11 names no action: A's name keeps its ";".
      {"011", 2, 2, "    2 -> 2[label=\"<a;>\"]\n", "a;;2->2"},
  };
  for (const edge_case& c : cases) {
    BDD l = label(c.bits);
    // An edge built with an action label is temporal. Its graph line puts the action names, joined
    // by ';', inside <...>, and its key appends from->to after them.
    transition edge(&s0, c.from, &s1, c.to, &l);
    EXPECT_TRUE(edge.isTemporal());
    EXPECT_EQ(written([&](std::ofstream* out) { edge.to_str(out, &dd->a()); }), c.line);
    EXPECT_EQ(edge.index_to_string(&dd->a()), c.key);
    // Without a label, the line ends in ';' after the two ids.
    EXPECT_EQ(written([&](std::ofstream* out) { edge.to_str_nolabel(out); }),
              "    " + std::to_string(c.from) + " -> " + std::to_string(c.to) + ";\n");
  }
}

TEST_F(Edges, EpistemicEdges) {
  BDD s = dd->state({false, false}), l = label("000");
  // Edges built with one or two agent names are epistemic: they are drawn dotted with no arrowhead
  // and labelled with the names joined by ", ".
  transition one(&s, 4, &s, 5, "A", &l);
  transition two(&s, 4, &s, 5, "A", "B", &l);
  EXPECT_FALSE(one.isTemporal());
  EXPECT_EQ(one.getEpistemic1(), "A");
  EXPECT_EQ(written([&](std::ofstream* out) { one.to_str(out, &dd->a()); }),
            "    4 -> 5[label=\"A\", arrowhead=none, style=dotted]\n");
  EXPECT_EQ(written([&](std::ofstream* out) { two.to_str(out, &dd->a()); }),
            "    4 -> 5[label=\"A, B\", arrowhead=none, style=dotted]\n");
}

TEST_F(Edges, DefaultEdge) {
  // A default edge has ids -1 and is not temporal. It can still be written, and the setters fill
  // it in later.
  transition edge;
  EXPECT_EQ(edge.getfromid(), -1);
  EXPECT_EQ(edge.gettoid(), -1);
  EXPECT_FALSE(edge.isTemporal());
  EXPECT_EQ(written([&](std::ofstream* out) { edge.to_str_nolabel(out); }), "    -1 -> -1;\n");
  BDD s = dd->state({true, true});
  edge.setfrom(new BDD(s));
  edge.setfromid(7);
  EXPECT_TRUE(*edge.getfrom() == s);
  EXPECT_EQ(edge.getfromid(), 7);
}

TEST_F(Edges, ConsoleAndXmlForms) {
  // Label "101" is A's b and B's d, which is what the console form shows under Joint action.
  BDD s0 = dd->state({false, true}), s1 = dd->state({true, false}), l = label("101");
  transition edge(&s0, 0, &s1, 1, &l);
  testing::internal::CaptureStdout();
  // print writes both states agent by agent and then the joint action, while printXML takes only
  // the state variables and writes no action.
  edge.print(&dd->v(), &dd->a());
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "------- Transition --------\n"
            " From (id): 0\n"
            "    Agent A\n"
            "  u = false\n"
            "    Agent B\n"
            "  v = true\n"
            " To (id): 1\n"
            "    Agent A\n"
            "  u = true\n"
            "    Agent B\n"
            "  v = false\n"
            " Joint action: \n"
            "A : b; B : d\n"
            "---------------------------\n");
  EXPECT_EQ(written([&](std::ofstream* out) { edge.printXML(out, &dd->v()); }),
            "  <transition>\n"
            "    <from-id>0</from-id>\n"
            "    <to-id>1</to-id>\n"
            "    <from>\n"
            "      <agent name=\"A\">\n"
            "        <variable name=\"u\">false</variable>\n"
            "      </agent>\n"
            "      <agent name=\"B\">\n"
            "        <variable name=\"v\">true</variable>\n"
            "      </agent>\n"
            "    </from>\n"
            "    <to>\n"
            "      <agent name=\"A\">\n"
            "        <variable name=\"u\">true</variable>\n"
            "      </agent>\n"
            "      <agent name=\"B\">\n"
            "        <variable name=\"v\">false</variable>\n"
            "      </agent>\n"
            "    </to>\n"
            "  </transition>\n");
}

}  // namespace
