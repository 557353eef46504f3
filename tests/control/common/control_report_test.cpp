/*
 * Checks the text printed for control results on a three-node network loaded from bnet source,
 * where a and b copy each other and c negates itself. The fixture maps node names to nodes so
 * driver sets can be built by name, and it builds state conditions from the model's state
 * variables. Each test compares the captured output with a full expected string.
 */
#include "control/common/control_report.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "support/loaded_model.h"
#include "support/model_test_support.h"
#include "support/run_options.h"
#include "utilities/model/domains.h"

using test_models::loaded_model;

namespace {

class ControlReport : public ::testing::Test {
 protected:
  // Options are set before the model loads, and the name map is filled from the nodes of the
  // loaded network.
  void SetUp() override {
    test_options::use({"-q"});
    model = std::make_unique<loaded_model>("net.bnet", "targets, factors\na, b\nb, a\nc, !c\n");
    for (basictype* node : network_nodes()) node_of[node->get_name()] = node;
  }
  void TearDown() override { model.reset(); }

  // Uses at(), so an unknown name throws and fails the test instead of being skipped.
  node_set nodes(const std::vector<std::string>& names) {
    node_set set;
    for (const std::string& name : names) set.insert(node_of.at(name));
    return set;
  }
  // A literal on node k's state variable, so bit(0, true) means a=1 and bit(2, false) means c=0.
  BDD bit(int k, bool value) const { return value ? model->state_vars[k] : ~model->state_vars[k]; }

  std::unique_ptr<loaded_model> model;
  std::map<std::string, basictype*> node_of;
};

}  // namespace

// Drivers print in declaration order whatever order they were named in; a value is the
// node's value in the cube, "0" where the cube leaves it free.
TEST_F(ControlReport, PathsWithTheDriversValues) {
  std::vector<BDD>* v = &model->state_vars;
  const std::vector<control_alternative> alternatives = {
      {bit(0, true) & bit(2, false), nodes({"c", "a"})},
      {bit(1, true), nodes({"b", "c"})},
      {bit(2, true), {}},
  };
  // With state variables given, path 1 prints a=1 and c=0 from its cube. Path 2's cube leaves c
  // free, and c still prints 0. The drivers named c, a still print as a then c.
  EXPECT_EQ(captured([&] { print_control_result(alternatives, v); }),
            "\nPATH 1 - #perturbations: 2\n\tControl set: a=1 c=0 \n"
            "\nPATH 2 - #perturbations: 2\n\tControl set: b=1 c=0 \n"
            "\nPATH 3 - #perturbations: 0\n\tControl set: \n");
  // An empty list of alternatives prints nothing at all, not even a header.
  EXPECT_EQ(captured([&] { print_control_result({}, v); }), "");
  // Without state variables, only the driver names of each path are printed.
  EXPECT_EQ(captured([&] { print_control_result(alternatives); }),
            "\nPATH 1:\ncontrol set:\na c \n\nPATH 2:\ncontrol set:\nb c \n\nPATH 3:\ncontrol set:\n\n");
}

TEST_F(ControlReport, PairAndSetLayouts) {
  EXPECT_EQ(captured([&] {
              // Source and target print one higher, so 0 and 2 appear as 1 and 3, and the drivers
              // print as b c.
              print_control_result(0, 2, nodes({"c", "b"}));
            }),
            "source - 1 target - 3\n\nAll the driver nodes are - 2\nb c \n\n");
  EXPECT_EQ(captured([&] { print_control_result(4, 1, {}); }),
            "source - 5 target - 2\n\nAll the driver nodes are - 0\n\n\n");

  const BDD source = bit(0, false) & bit(1, false);
  const BDD target = bit(0, true) & bit(1, true) & bit(2, true);
  // Cubes over the six variables: a is variable 0, b variable 2, c variable 4.
  const std::string sets = "\nThe source is \n0-0---  1\n\nThe target is \n1-1-1-  1\n";
  EXPECT_EQ(captured([&] {
              print_control_result(source, target, nodes({"b", "a"}));
            }),
            sets + "\nAll the driver nodes are: \na b \n\nThe number of driver nodes is: 2\n");
  std::vector<BDD> states = {target & bit(2, true), bit(0, true) & bit(1, true) & bit(2, false)};
  std::vector<node_set> drivers = {nodes({"a", "b", "c"}), nodes({"a", "b"})};
  // The 2 passed in is printed as the minimum Hamming distance. Each solution prints its state as
  // a cube, followed by its drivers.
  EXPECT_EQ(captured([&] { print_control_result_all(source, target, 2, &states, &drivers); }),
            sets +
                "\nThe minimum Hamming distance is 2\n\nThere are 2 solutions.\n"
                "\nsolution 1:\n1-1-1-  1\nThe driver nodes are: \na b c \n"
                "\nsolution 2:\n1-1-0-  1\nThe driver nodes are: \na b \n");
}
