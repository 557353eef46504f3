/*
 * Tests the undesired-perturbation file: the reader that sorts node names into OFF (R0:), ON (R1:)
 * and unchanged (R:) lists, and the BDD constraint built from a source set and those lists,
 * checked by brute force over all 16 states of a four-node network. It also covers the list
 * printout at higher verbosity, the state variables left for quantification, and the file check's
 * errors. The fixture loads a fresh model per test, and each constraint call rewrites the same
 * file in the model's folder.
 */
#include "control/common/undesired_perturbations.h"

#include <gtest/gtest.h>

#include <random>
#include <sstream>

#include "control/prescribed/exclusion_entries.h"
#include "support/loaded_model.h"
#include "support/model_test_support.h"
#include "support/run_options.h"

using test_models::loaded_model;

namespace {

// Index k is node k and state bit k; list_line uses this to write random lists back as file text.
const std::vector<std::string> node_names = {"a", "b", "c", "d"};

// Nodes a, b, c, d of a bnet network: node k is state bit k.
class UndesiredPerturbations : public ::testing::Test {
 protected:
  void SetUp() override {
    test_options::use({"-q"});
    model = std::make_unique<loaded_model>("net.bnet", "targets, factors\na, b\nb, a\nc, d\nd, c\n");
  }
  void TearDown() override { model.reset(); }

  // Builds the minterm of a 4-bit state: bit k set picks state_vars[k], else its negation, so
  // 0b0011 is a & b & !c & !d.
  BDD state(uint32_t s) const {
    BDD cube = model->manager->bddOne();
    for (int k = 0; k < 4; ++k) cube &= (s >> k & 1) ? model->state_vars[k] : ~model->state_vars[k];
    return cube;
  }
  // Each call overwrites pert.txt, so only the latest text is read.
  BDD constraint(const BDD& source, const std::string& text) {
    return exclude_undesired_perturbations(source, &model->params, model->folder().write("pert.txt", text));
  }

  std::unique_ptr<loaded_model> model;
};

// For example, "R0:" with {0, 2} gives "R0: a, c\n", and an empty list gives the bare tag line.
std::string list_line(const std::string& tag, const std::vector<int>& nodes) {
  std::string line = tag;
  for (size_t i = 0; i < nodes.size(); ++i) line += (i ? ", " : " ") + node_names[nodes[i]];
  return line + "\n";
}

}  // namespace

// A tag covers its whole line and repeats append in order ("R1: c ,d" then "R1:a" gives c, d, a).
// The first tag on a line takes every name on it, even one before it. A second tag is read as a
// name, and names are case-sensitive.
TEST(UndesiredPerturbationFile, ListsByTag) {
  const std::set<std::string> nodes = {"a", "b", "c", "d", "e"};
  struct case_t {
    std::string text;
    perturbation_lists lists;
    std::string problem;
  };
  const std::vector<case_t> cases = {
      {"R0: a,b\nR1:c\nR: d, e\n", {{"a", "b"}, {"c"}, {"d", "e"}}, ""},
      {"R0:a\r\n\n  \nR0:b\r\nR:\n", {{"a", "b"}, {}, {}}, ""},
      {"R1:\tc ,d\n R1:a\n", {{}, {"c", "d", "a"}, {}}, ""},
      {"a,R:b\n", {{}, {}, {"a", "b"}}, ""},
      {"R0:a,R1:c\n", {}, "line 1: \"R1:c\" is no node of the network"},
      {"R0:a\nb, c\n", {}, "line 2 has no R0:, R1: or R: tag"},
      {"R0:a,\n", {}, "line 1: \"\" is no node of the network"},
      {"R:A\n", {}, "line 1: \"A\" is no node of the network"},
  };
  for (const case_t& c : cases) {
    std::istringstream in(c.text);
    perturbation_lists lists;
    EXPECT_EQ(read_undesired_perturbations(in, nodes, &lists), c.problem) << c.text;
    if (c.problem.empty()) {
      EXPECT_EQ(lists.off, c.lists.off) << c.text;
      EXPECT_EQ(lists.on, c.lists.on) << c.text;
      EXPECT_EQ(lists.unchanged, c.lists.unchanged) << c.text;
    }
  }
}

// Against brute force on random sources and lists: a state is allowed when it agrees with
// some source state on the unchanged nodes, keeps at 1 every ON node that is 1 throughout the
// source, and keeps at 0 every OFF node that is not.
TEST_F(UndesiredPerturbations, ConstraintAllowsExactlyThePermittedStates) {
  // A fixed seed keeps the random trials reproducible.
  std::mt19937 rng(17);
  std::uniform_int_distribution<int> pick(0, 15);
  for (int trial = 0; trial < 120; ++trial) {
    std::vector<uint32_t> source;
    // Each state joins the source with chance 3/16, so the source may be empty; then no state is
    // allowed.
    for (uint32_t s = 0; s < 16; ++s)
      if (pick(rng) < 3) source.push_back(s);
    // Each node joins each list independently with chance 5/16, so a node can sit in several lists
    // at once.
    std::vector<int> lists[3];
    for (int node = 0; node < 4; ++node)
      for (std::vector<int>& list : lists)
        if (pick(rng) < 5) list.push_back(node);
    BDD source_set = model->manager->bddZero();
    // all_ones is the AND of the source states, the nodes that are 1 throughout; for source
    // {0b0011, 0b0001} it is 0b0001, so an ON list {a, b} forces only a.
    uint32_t all_ones = 15;
    for (uint32_t s : source) source_set |= state(s), all_ones &= s;
    uint32_t unchanged = 0, on = 0, off = 0;
    for (int node : lists[0]) off |= 1u << node;
    for (int node : lists[1]) on |= 1u << node;
    for (int node : lists[2]) unchanged |= 1u << node;
    const BDD allowed = constraint(
        source_set, list_line("R0:", lists[0]) + list_line("R1:", lists[1]) + list_line("R:", lists[2]));
    for (uint32_t t = 0; t < 16; ++t) {
      bool agrees = false;
      for (uint32_t s : source) agrees |= ((s ^ t) & unchanged) == 0;
      const bool expected = agrees && (t & on & all_ones) == (on & all_ones) && (t & off & ~all_ones) == 0;
      // Leq tests that the state's minterm lies inside the allowed set.
      EXPECT_EQ(state(t).Leq(allowed), expected) << trial << " state " << t;
    }
  }
}

TEST_F(UndesiredPerturbations, ListsPrintedAboveVerbosityOne) {
  const BDD source = state(0b0011);
  test_options::use({"-q", "-v", "2"});
  // Names are tab-separated, and the unchanged list prints even when empty.
  EXPECT_EQ(captured([&] { constraint(source, "R0: a, b\nR1:c\n"); }),
            "OFF nodes: a\tb\t\nON nodes: c\t\nNon-perturbed nodes: \n");
  // An empty file puts no limit on a nonempty source, giving constant true.
  EXPECT_EQ(captured([&] { EXPECT_TRUE(constraint(source, "").IsOne()); }),
            "OFF nodes: \nON nodes: \nNon-perturbed nodes: \n");
  test_options::use({"-q", "-v", "1"});
  // At verbosity 1 nothing is printed, and an empty source gives constant false.
  EXPECT_EQ(captured([&] { EXPECT_TRUE(constraint(model->manager->bddZero(), "").IsZero()); }), "");
}

TEST_F(UndesiredPerturbations, NodesLeftToQuantify) {
  const std::vector<BDD>& v = model->state_vars;
  // The result is the state variables of the nodes not named, in node order. The unknown name "x"
  // is ignored, and an empty list yields every variable.
  EXPECT_TRUE(comp_vec_nonPerturb({"b", "d", "x"}, &model->params) == (std::vector<BDD>{v[0], v[2]}));
  EXPECT_TRUE(comp_vec_nonPerturb({}, &model->params) == v);
}

TEST_F(UndesiredPerturbations, BadFilesAreErrors) {
  const std::string missing = model->folder().file("missing.txt");
  const std::string unknown = model->folder().write("unknown.txt", "R0:a\nR1:b, e\n");
  // The check returns the problem and prints nothing.
  const auto check = [](const std::string& file) {
    std::string problem;
    EXPECT_EQ(captured([&] { problem = check_undesired_perturbation_file(file); }), "");
    return problem;
  };
  EXPECT_EQ(check(missing),
            "Error in the undesired-perturbation file \"" + missing + "\": it cannot be opened.");
  EXPECT_EQ(check(unknown), "Error in the undesired-perturbation file \"" + unknown +
                                "\": line 2: \"e\" is no node of the network.");
  // A file without a final newline is accepted.
  EXPECT_EQ(check(model->folder().write("ok", "R:a")), "");
  // Applying the bad file ends the run with status 1 instead of returning the problem.
  EXPECT_STOPS(exclude_undesired_perturbations(state(0), &model->params, unknown), 1, "\"e\" is no node");
}
