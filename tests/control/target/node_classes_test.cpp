// The classes of the network's nodes for the temporary target controls, on a network that has
// every kind: the SCC shapes, fixed and non-fixed input nodes, a node that regulates nothing.
#include "control/target/node_classes.h"

#include <gtest/gtest.h>

#include "control/prescribed/target_entries.h"
#include "support/decomposition_fixture.h"
#include "support/model_test_support.h"
#include "utilities/common/options.h"
#include "utilities/decomposition/decomposition_tables.h"
#include "utilities/model/domains.h"

namespace {

// a: an input regulating itself, c and g; b: an input regulating only itself; c and d: a
// cycle; e: a node regulating itself, read from c; f: read from d, regulating nothing; g: read
// from a, regulating d.
const char* const every_kind =
    "a, a\n"
    "b, b\n"
    "c, d & a\n"
    "d, c | g\n"
    "e, e & c\n"
    "f, d\n"
    "g, !a\n";

std::vector<std::string> names_of(const node_set& nodes) {
  std::vector<std::string> names;
  for (basictype* node : nodes) names.push_back(node->get_name());
  return names;
}

}  // namespace

class NodeClasses : public decomposition_fixture {
 protected:
  // The SCC of a node.
  int scc_of(const std::string& name) {
    for (size_t i = 0; i < allnodesccs->size(); ++i)
      if ((*allnodesccs)[i]->count(name)) return static_cast<int>(i);
    return -1;
  }
  std::vector<int> sorted(std::vector<int> sccs) {
    std::sort(sccs.begin(), sccs.end());
    return sccs;
  }
};

// With the initial states fixing a, a is a fixed input and b a non-fixed one; f regulates
// nothing, so it is no input although only d regulates it; the inputs regulating themselves
// are never listed as non-input self-regulating nodes. The three views agree.
TEST_F(NodeClasses, EveryViewGivesTheSameClasses) {
  load(every_kind, control_by_blocks);
  const BDD fixing_a = v[0];
  scc_classes sccs;
  input_classes inputs;
  node_name_map nodes;
  EXPECT_EQ(captured([&] { split_sccs_inputs(&sccs, &inputs, &nodes, fixing_a); }), "");
  const scc_classes expected{
      sorted({scc_of("f"), scc_of("g")}), sorted({scc_of("a"), scc_of("b"), scc_of("e")}), {scc_of("c")}};
  EXPECT_EQ(sccs, expected);
  EXPECT_EQ(scc_of("c"), scc_of("d"));
  EXPECT_EQ(inputs, (input_classes{{"a"}, {"b"}}));
  ASSERT_EQ(nodes.size(), 7u);
  EXPECT_EQ(nodes.at("e")->get_index_begin(), 4);

  node_set free, trivial, non_inputs;
  node_name_map by_name;
  classify_nodes(fixing_a, &free, &trivial, &non_inputs, &by_name);
  EXPECT_EQ(names_of(free), std::vector<std::string>{"b"});
  EXPECT_EQ(names_of(trivial), (std::vector<std::string>{"f", "g"}));
  EXPECT_EQ(names_of(non_inputs), (std::vector<std::string>{"c", "d", "e", "f", "g"}));
  EXPECT_EQ(by_name, nodes);

  EXPECT_EQ(captured([&] { partition_nodes(fixing_a); }),
            "fixed input nodes: a \n"
            "non-fixed input nodes: b \n"
            "trivial nodes: f g \n"
            "non-input single-node-with-selfloop: e \n"
            "non-single-node SCCs: c d \n");
  EXPECT_EQ(captured([&] { partition_nodes(manager().bddOne()); }),
            "fixed input nodes: \n"
            "non-fixed input nodes: a b \n"
            "trivial nodes: f g \n"
            "non-input single-node-with-selfloop: e \n"
            "non-single-node SCCs: c d \n");
}

// The report of split_sccs_inputs: the dependency graph at verbosity 2, the classification
// from verbosity 1 on or under the debug switch; without fixed input nodes their header line
// stands alone.
TEST_F(NodeClasses, ClassificationReport) {
  load(every_kind, control_by_blocks);
  const auto index = [&](const char* name) { return std::to_string(scc_of(name)); };
  const auto list = [&](std::vector<int> sccs) {
    std::string text;
    for (int scc : sorted(sccs)) text += std::to_string(scc) + " ";
    return text;
  };
  const std::string rule(34, '-');
  const std::string sccs_part =
      "\n" + rule + "\nClassification of SCCs:\n" + rule +
      "\n\ttrivial SCCS: " + list({scc_of("f"), scc_of("g")}) +
      "\n\tsingle-node-with-selfloop SCCs: " + list({scc_of("a"), scc_of("b"), scc_of("e")}) +
      "\n\tnon-single-node SCCs: " + index("c") + " \n\n" + rule + "\nInput nodes:\n" + rule +
      "\ncompute the associated SCCs for input nodes...\n";
  const std::string graph =
      "\nAdjacent matrix:\n  a: a  c  g  \n  b: b  \n  c: d  e  \n  d: c  f  \n  e: e  \n  g: d  \n";
  struct report_case {
    int verbosity;
    bool debug;
    BDD initial;
    std::string expected;
  };
  const report_case cases[] = {
      {0, false, v[0], ""},
      {1, false, v[0],
       sccs_part + "\tfixed input nodes: a - " + index("a") + "\n\n\tnon-fixed input nodes: \n\t\tb - " +
           index("b") + "\n\n"},
      {0, true, manager().bddOne(),
       sccs_part + "\tfixed input nodes: \n\tnon-fixed input nodes: \n\t\ta - " + index("a") + "\n\t\tb - " +
           index("b") + "\n\n"},
      {2, false, (!v[0]) & v[1],
       graph + sccs_part + "\tfixed input nodes: a - " + index("a") + "\nb - " + index("b") +
           "\n\n\tnon-fixed input nodes: \n\n"},
  };
  for (const report_case& c : cases) {
    options["verbosity"] = c.verbosity;
    control_debug = c.debug;
    scc_classes sccs;
    input_classes inputs;
    node_name_map nodes;
    EXPECT_EQ(captured([&] { split_sccs_inputs(&sccs, &inputs, &nodes, c.initial); }), c.expected)
        << "verbosity " << c.verbosity << (c.debug ? " debug" : "");
  }
}
