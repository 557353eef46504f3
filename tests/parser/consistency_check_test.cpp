/*
 * Parses small models through parse_fixture and runs global_consistency_check on each. The test
 * compares both the check's result and everything it printed, captured from standard output. One
 * test covers the progress lines printed at verbosity 5. Another covers the error lines for a
 * variable defined twice, for actions missing from the Actions list, and for more than one
 * assignment on a line under single-assignment semantics.
 */
#include "parser/consistency_check.h"

#include <gtest/gtest.h>

#include "support/parse_fixture.h"

namespace {

// M has one protocol line besides Other and one evolution line. The cases below are built by
// cutting this text at known substrings.
const std::string agent_m =
    "Agent M\n  Vars:\n    x: boolean;\n    y: boolean;\n  end Vars\n  Actions = {none};\n"
    "  Protocol:\n    x=true: {none};\n    Other: {none};\n  end Protocol\n"
    "  Evolution:\n    x=true if y=true;\n  end Evolution\nend Agent\n";
const std::string init = "InitStates\n  M.x=true;\nend InitStates\n";

class ConsistencyCheck : public parse_fixture {
 protected:
  // Parses the model and checks it; what the check printed goes to `printed`.
  bool check(const std::string &model) {
    // A failed parse is reported with its diagnostics, but the check still runs.
    EXPECT_TRUE(parse(model)) << diagnostics;
    testing::internal::CaptureStdout();
    const bool passed = global_consistency_check();
    printed = testing::internal::GetCapturedStdout();
    return passed;
  }
};

TEST_F(ConsistencyCheck, ProgressLinesAtVerbosityFive) {
  options["verbosity"] = 5;
  EXPECT_TRUE(check(agent_m + init));
  // These four lines come first although the model declares no Environment, so an Environment
  // agent is checked before M. "NO. 1" and "NO. 2" count M's two protocol lines, and "NO. 1:" its
  // single evolution line.
  const std::string environment =
      "  checking local observable variables ... \n  checking red states ... \n"
      "  checking protocol ... \n  checking evolution function ...\n";
  EXPECT_EQ(printed, environment +
                         "  checking local observable variables ... \n  checking red states ... \n"
                         "  checking protocol ... \n    NO. 1 ... \n    NO. 2 ... \n"
                         "  checking evolution function ...\n    NO. 1:\n"
                         "\nChecking initial states ...\n");
}

TEST_F(ConsistencyCheck, FindingsOfTheCheckItself) {
  // v is declared both in the Environment's Obsvars and in its Vars.
  const std::string environment =
      "Agent Environment\n  Obsvars:\n    v: boolean;\n  end Obsvars\n  Vars:\n    v: boolean;\n"
      "  end Vars\n  Actions = {};\n  Protocol:\n  end Protocol\n  Evolution:\n  end Evolution\n"
      "end Agent\n";
  const struct {
    const char *what;
    std::string model;
    std::string expected;
  } cases[] = {
      {"environment variable in Obsvars and Vars", environment + agent_m + init,
       "    error: variable v has already been defined.\n"},
      {"actions missing from Actions, in name order",
       agent_m.substr(0, agent_m.find("x=true: {none}")) + "x=true: {zeta, alpha};\n" +
           agent_m.substr(agent_m.find("    Other")) + init,
       "      error: action alpha is not defined.\n      error: action zeta is not defined.\n"},
      {"two assignments in single-assignment style",
       "Semantics = SingleAssignment;\n" + agent_m.substr(0, agent_m.find("x=true if")) +
           "x=true and y=false if y=true;\n" + agent_m.substr(agent_m.find("  end Evolution")) + init,
       "      only one assignment is allowed in smv style\n"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    // TearDown followed by SetUp gives each case fresh fixture state.
    TearDown();
    SetUp();
    EXPECT_FALSE(check(c.model));
    EXPECT_EQ(printed, c.expected);
  }
}

TEST_F(ConsistencyCheck, MultipleAssignmentsPassWithoutSingleAssignmentStyle) {
  // The same line with two assignments passes when no Semantics line asks for single assignment.
  EXPECT_TRUE(check(agent_m.substr(0, agent_m.find("x=true if")) + "x=true and y=false if y=true;\n" +
                    agent_m.substr(agent_m.find("  end Evolution")) + init))
      << printed;
}

}  // namespace
