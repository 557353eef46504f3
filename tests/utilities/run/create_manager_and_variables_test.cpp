// The manager and variables a run makes: the hold variables only for the controls that hold
// nodes, made with the other variables so that reordering stays sound through the run.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "parser/qorin_driver.h"
#include "support/global_state.h"
#include "support/scratch_dir.h"
#include "utilities/common/bdd_parameters.h"
#include "utilities/model/model_release.h"
#include "utilities/run/analysis_mode.h"
#include "utilities/run/run_phases.h"

namespace {

// Three nodes over three blocks, two of them a cycle.
const char* const three_nodes = "targets, factors\na, !b\nb, a\nc, a & c\n";

// The level of every variable of the manager, by index.
std::vector<int> levels(const Cudd& manager) {
  std::vector<int> level(static_cast<size_t>(manager.ReadSize()));
  for (int index = 0; index < manager.ReadSize(); ++index)
    level[static_cast<size_t>(index)] = manager.ReadPerm(index);
  return level;
}

}  // namespace

// Each control that holds nodes gets one hold variable per state bit, below every other
// variable and left out of printed sets; the others get none. After the encoding
// an order may still be imposed: no variable was made after diagrams that read it.
TEST(ManagerAndVariables, HoldVariablesComeWithTheVariablesOfControlsThatHoldNodes) {
  const struct {
    std::vector<std::string> options;
    bool holds;
  } cases[] = {
      {{"-control", "OT"}, true},
      {{"-control", "OP", "-compositional", "2", "-maxpert", "1"}, true},
      {{"-control", "AST", "-compositional", "2"}, true},
      {{"-control", "ASP", "-compositional", "2"}, true},
      {{"-control", "OI", "-compositional", "2"}, false},
      {{"-control", "ASI", "-compositional", "2"}, false},
      {{"-basin", "-compositional", "2"}, false},
      {{"-compositional", "0"}, false},
  };
  scratch_dir folder;
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.options));
    const std::string file = folder.write("net.bnet", three_nodes);
    std::vector<std::string> words{"talven", "-q"};
    words.insert(words.end(), c.options.begin(), c.options.end());
    words.push_back(file);
    std::vector<char*> argv;
    for (std::string& word : words) argv.push_back(word.data());
    testing::internal::CaptureStdout();
    qorin_driver driver;
    start_up(static_cast<int>(argv.size()), argv.data());
    load_model(driver, file);
    const analysis_mode mode = analysis_mode_from_options();
    clock_reading encoding_start;
    bdd_parameters* params = create_manager_and_variables(mode, &encoding_start);
    testing::internal::GetCapturedStdout();
    Cudd& manager = *params->manager;
    const std::vector<BDD>& v = *params->state_vars;
    const std::vector<BDD>& held = *params->hold_vars;
    ASSERT_EQ(v.size(), 3u);
    EXPECT_EQ(held.size(), c.holds ? v.size() : 0u);
    EXPECT_EQ(manager.ReadSize(), static_cast<int>(2 * v.size() + params->action_vars->size() + held.size()));
    EXPECT_EQ(manager.ReadShownVariables(), static_cast<int>(2 * v.size() + params->action_vars->size()));
    const std::vector<int> level = levels(manager);
    for (size_t bit = 0; bit < held.size(); ++bit)
      EXPECT_EQ(level[held[bit].NodeReadIndex()], manager.ReadShownVariables() + static_cast<int>(bit))
          << bit;
    testing::internal::CaptureStdout();
    encode_network(params, mode, encoding_start);
    std::vector<int> order(static_cast<size_t>(manager.ReadSize()));
    for (int l = 0; l < manager.ReadSize(); ++l) order[static_cast<size_t>(l)] = manager.ReadInvPerm(l);
    manager.ShuffleHeap(order.data());  // refused, ending the process, once it could corrupt diagrams
    testing::internal::GetCapturedStdout();
    test_globals::release_manager_state();
    free_cudd_memory(params);
    test_globals::release_model();
  }
}
