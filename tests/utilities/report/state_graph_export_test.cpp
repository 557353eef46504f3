/*
 * Loads a counter model, builds its relation from the evolution of both agents, explores the
 * states reachable from x=false, n=0 with export_model, and checks the explicit graph and the .dot
 * and .info files written from it. The fixture owns the three containers export_model fills: the
 * successor lists, the state sets by number and the edge lists. TearDown hands them to clear_cex
 * and then delete_cex. Each printing test runs export_model first, because print_cex and
 * print_cex_node_label write from the numbered states and edges it leaves.
 */
#include "utilities/report/state_graph_export.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "support/loaded_model.h"
#include "support/run_options.h"
#include "utilities/model/basic_agent.h"
#include "utilities/report/transition.h"

using test_models::loaded_model;

namespace {

// x turns true once n reaches 2; n counts up on the action inc. Its range 0..2 has three
// values on two bits, so one value (1) has two codes.
const std::string counter_model =
    "Agent M\n"
    "  Vars:\n"
    "    x: boolean;\n"
    "    n: 0..2;\n"
    "  end Vars\n"
    "  Actions = {inc, keep};\n"
    "  Protocol:\n"
    "    Other: {inc, keep};\n"
    "  end Protocol\n"
    "  Evolution:\n"
    "    n=n+1 if Action=inc and n<2;\n"
    "    x=true if n=2;\n"
    "  end Evolution\n"
    "end Agent\n"
    "InitStates\n"
    "  M.x=false;\n"
    "end InitStates\n";

// The model with its relation (every agent updating all its variables at once; every action
// allowed) and the explicit graph from the state x=false, n=0.
class StateGraphExport : public ::testing::Test {
 protected:
  void SetUp() override {
    test_options::use({"-q"});
    model = std::make_unique<loaded_model>("counter.tovl", counter_model);
    // Both agents' evolution encodings go into transition_parts before any test explores states.
    for (int i = 0; i < 2; ++i)
      model->transition_parts.push_back(model->agent(i)->encode_evolution_smv(&model->params));
    successors = new successor_lists();
    idbdd = new state_numbers();
    edges = new edge_lists();
  }
  void TearDown() override {
    clear_cex(successors, idbdd, edges);
    delete_cex(successors, idbdd, edges);
    model.reset();
  }
  // All three state bits are false, which is x=false and n=0, the one state every exploring test
  // starts from.
  BDD start() const { return ~model->state_vars[0] & ~model->state_vars[1] & ~model->state_vars[2]; }

  std::unique_ptr<loaded_model> model;
  successor_lists* successors;
  state_numbers* idbdd;
  edge_lists* edges;
};

}  // namespace

TEST_F(StateGraphExport, StatesAreNumberedBreadthFirstWithTheirSuccessorsAndEdges) {
  BDD initial = start();
  EXPECT_EQ(export_model(&model->params, &initial, successors, idbdd, edges), 4);
  // export_model leaves the start set it was given empty.
  EXPECT_TRUE(initial.IsZero());
  std::vector<std::vector<int>> lists;
  // Each list starts with the state's own number, then its successors. State 2 lists 3 only once,
  // though both inc and keep lead there: n=2 sets x and leaves n at 2.
  for (std::vector<int>* list : *successors) lists.push_back(*list);
  // A self-loop lists the state's own number twice; n = 1 is one state for both its codes.
  EXPECT_EQ(lists, (std::vector<std::vector<int>>{{0, 0, 1}, {1, 2, 1}, {2, 3}, {3, 3}}));
  std::vector<int> edge_counts;
  for (std::vector<transition*>* list : *edges) edge_counts.push_back(list->size());
  // Unlike the successor lists, edges keep one entry per action, so every state has two, one for
  // inc and one for keep.
  EXPECT_EQ(edge_counts, (std::vector<int>{2, 2, 2, 2}));
  BDD n_is_one = model->state_vars[1];
  // v[2] is left free, so state 1 is the set of both codes of n = 1, not either one alone.
  EXPECT_EQ(*(*idbdd)[1], ~model->state_vars[0] & n_is_one);
}

TEST_F(StateGraphExport, GraphAndStateFiles) {
  BDD initial = start();
  export_model(&model->params, &initial, successors, idbdd, edges);
  std::string base = model->folder().file("counter");
  print_cex(&model->params, base, "G", idbdd, edges);
  const std::string edge_lines =
      "    0 -> 0[label=\"<keep>\"]\n"
      "    0 -> 1[label=\"<inc>\"]\n"
      "    1 -> 2[label=\"<inc>\"]\n"
      "    1 -> 1[label=\"<keep>\"]\n"
      "    2 -> 3[label=\"<inc>\"]\n"
      "    2 -> 3[label=\"<keep>\"]\n"
      "    3 -> 3[label=\"<inc>\"]\n"
      "    3 -> 3[label=\"<keep>\"]\n";
  EXPECT_EQ(model->folder().read("counter.dot"),
            "digraph G {\n"
            " 0 [label=\"0\",shape=ellipse]\n"
            " 1 [label=\"1\",shape=ellipse]\n"
            " 2 [label=\"2\",shape=ellipse]\n"
            " 3 [label=\"3\",shape=ellipse]\n" +
                edge_lines + "}\n");
  EXPECT_EQ(model->folder().read("counter.info"),
            "-- State 0 --\n  Agent Environment\n  Agent M\n    n=0\n    x=false\n\n"
            "-- State 1 --\n  Agent Environment\n  Agent M\n    n=1\n    x=false\n\n"
            "-- State 2 --\n  Agent Environment\n  Agent M\n    n=2\n    x=false\n\n"
            "-- State 3 --\n  Agent Environment\n  Agent M\n    n=2\n    x=true\n\n");
  // Writing to the same base name replaces the .dot from print_cex with one labelled by each
  // state's numeric codes.
  print_cex_node_label(&model->params, base, "G", idbdd, edges);
  EXPECT_EQ(model->folder().read("counter.dot"),
            "digraph G {\n"
            " 0 [label=\"00\n\",shape=ellipse]\n"
            // State 1 holds both codes of n = 1: one numeric text per code.
            " 1 [label=\"10 or\n10\n\",shape=ellipse]\n"
            " 2 [label=\"00\n\",shape=ellipse]\n"
            " 3 [label=\"01\n\",shape=ellipse]\n" +
                edge_lines + "}\n");
}

TEST_F(StateGraphExport, AnEmptyStartGivesAGraphWithoutNodes) {
  BDD initial = model->manager->bddZero();
  // A zero start reaches no state, so export_model returns 0 and builds no successor list.
  EXPECT_EQ(export_model(&model->params, &initial, successors, idbdd, edges), 0);
  EXPECT_TRUE(successors->empty());
  std::string base = model->folder().file("empty");
  // Printing still writes both files: the .dot holds only the digraph header and closing brace,
  // and the .info holds nothing.
  print_cex(&model->params, base, "empty", idbdd, edges);
  EXPECT_EQ(model->folder().read("empty.dot"), "digraph empty {\n}\n");
  EXPECT_EQ(model->folder().read("empty.info"), "");
}

TEST_F(StateGraphExport, AFileThatCannotBeOpenedIsReported) {
  BDD initial = start();
  export_model(&model->params, &initial, successors, idbdd, edges);
  std::string base = model->folder().file("no such folder/graph");
  testing::internal::CaptureStdout();
  // The folder does not exist, so neither call can open its file. Each one reports this on
  // standard output without a line break and returns, so the two messages join.
  print_cex(&model->params, base, "G", idbdd, edges);
  print_cex_node_label(&model->params, base, "G", idbdd, edges);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "Unable to open fileUnable to open file");
  // Failing to open a file leaves the four numbered states in place.
  EXPECT_EQ(idbdd->size(), 4u);
}

// A graph that does not all reach its file (here a full device) ends the run as a failure.
TEST_F(StateGraphExport, AGraphThatCannotBeWrittenIsAFailure) {
  BDD initial = start();
  export_model(&model->params, &initial, successors, idbdd, edges);
  const std::string base = model->folder().file("graph");
  // The .dot path is a link to /dev/full, so opening succeeds but every write fails.
  std::filesystem::create_symlink("/dev/full", base + ".dot");
  // EXPECT_EXIT runs the call in a child process and requires exit code 1, with any output.
  EXPECT_EXIT(print_cex_node_label(&model->params, base, "G", idbdd, edges), testing::ExitedWithCode(1), "");
}
