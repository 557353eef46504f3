/*
 * Exercises the model parser through parse_fixture. Each test edits a copy of a small one-agent
 * model, parses it, and checks one of three things. The first is the diagnostics text:
 * "model.tovl:", the location as line.column or line.start-end, then the message. The second is
 * the warnings and errors printed to standard output. The third is the agents, variables and
 * expression trees the parse builds. Tests that loop over cases call TearDown then SetUp before
 * each, so every parse starts from empty tables and options.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/parse_fixture.h"
#include "parser/qorin-parser.hh"
#include "utilities/model/assignment.h"
#include "utilities/model/basic_agent.h"
#include "utilities/model/conditions.h"
#include "utilities/model/domains.h"
#include "utilities/model/evolution_line.h"
#include "utilities/model/terms.h"

namespace {

// One agent M; every test edits a copy of it.
const std::string base_model =
    "Agent M\n"
    "  Vars:\n"
    "    x: boolean;\n"
    "    y: boolean;\n"
    "  end Vars\n"
    "  Actions = {none};\n"
    "  Protocol:\n"
    "    Other: {none};\n"
    "  end Protocol\n"
    "  Evolution:\n"
    "    x=true if y=true;\n"
    "  end Evolution\n"
    "end Agent\n"
    "InitStates\n"
    "  M.x=true;\n"
    "end InitStates\n";

// The text with the first occurrence of from replaced.
std::string edit(std::string text, const std::string &from, const std::string &to) {
  // Only the first occurrence is replaced. A missing substring fails the test and returns the text
  // unchanged, so a mistyped edit cannot pass silently as a parse of the base model.
  const std::size_t at = text.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  if (at != std::string::npos) text.replace(at, from.size(), to);
  return text;
}

using TovlParse = parse_fixture;

TEST(TovlTokens, CodesFollowTheDeclarationOrder) {
  using token = yy::qorin_parser::token;
  // Codes are numbered in declaration order, so IDENTIFIER and NUMBER directly follow G. A token
  // declared before them shifts every value checked here.
  EXPECT_EQ(token::AGENT, 258);
  EXPECT_EQ(token::G, 328);
  EXPECT_EQ(token::IDENTIFIER, 329);
  EXPECT_EQ(token::NUMBER, 330);
}

TEST_F(TovlParse, AcceptsTheBaseModel) {
  EXPECT_TRUE(parse(base_model)) << diagnostics;
  // A clean parse leaves both the diagnostics and the printed output empty.
  EXPECT_EQ(diagnostics, "");
  EXPECT_EQ(printed, "");
}

// A missing file or a folder is not parsed: the parse returns the message for its caller,
// with the reason, prints nothing and sets no error flag.
TEST_F(TovlParse, AFileThatCannotBeOpenedIsLeftToTheCaller) {
  const std::string folder = dir.file("folder");
  std::filesystem::create_directory(folder);
  const struct {
    std::string file;
    std::string reason;
  } cases[] = {{dir.file("missing.tovl"), "No such file or directory"}, {folder, "Is a directory"}};
  for (const auto &[file, reason] : cases) {
    SCOPED_TRACE(file);
    // A driver of its own, so the test sees what parse returns instead of the fixture's collected
    // diagnostics.
    qorin_driver driver;
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    // The reason in parentheses is the operating system's text for the failed open, compared
    // literally.
    EXPECT_EQ(driver.parse(file), "Error: cannot open the model file " + file + " (" + reason + ").");
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_FALSE(driver.error_flag);
  }
}

TEST_F(TovlParse, SyntaxErrorsAreReportedAtTheirLocations) {
  const struct {
    const char *what;
    std::string text;
    std::string expected;
  } cases[] = {
      {"missing semicolon before end Vars", edit(base_model, "y: boolean;", "y: boolean"),
       "model.tovl:5.2-4: syntax error, unexpected END, expecting SEMICOLON\n"},
      {"end of file after the last agent", base_model.substr(0, base_model.find("InitStates")),
       "model.tovl:14.0: syntax error, unexpected end of file, expecting AGENT or INITSTATES\n"},
      {"misspelled Agent", edit(base_model, "Agent M", "agent M"),
       "model.tovl:1.0-4: syntax error, unexpected identifier, expecting AGENT or SEMANTICS\n"},
      {"bare name as guard", edit(base_model, "if y=true", "if y"),
       "model.tovl:11.15: syntax error, unexpected SEMICOLON\n"},
      {"inequality in InitStates", edit(base_model, "M.x=true", "M.x<>true"),
       "model.tovl:15.5-6: syntax error, unexpected NEQ, expecting EQ\n"},
      {"reserved word as variable", edit(base_model, "x: boolean", "X: boolean"),
       "model.tovl:3.4: syntax error, unexpected X, expecting identifier\n"},
      {"invalid character", edit(base_model, "  Vars:", "  Vars: #"), "model.tovl:2.8: invalid character\n"},
      {"adjacent invalid characters", "$%" + base_model,
       "model.tovl:1.0: invalid character\nmodel.tovl:1.0-1: invalid character\n"},
      {"byte-order mark inside a line", edit(base_model, "  Vars:", "  Vars: \xEF\xBB\xBF"),
       "model.tovl:2.8-10: invalid character: a UTF-8 byte-order mark, allowed only at the start of the "
       "file\n"},
      {"end of file right after a comment spans it",
       base_model.substr(0, base_model.find("InitStates")) + "-- c",
       "model.tovl:14.0-3: syntax error, unexpected end of file, expecting AGENT or INITSTATES\n"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    TearDown();
    SetUp();
    EXPECT_FALSE(parse(c.text));
    // Only a prefix of the diagnostics is compared, so messages after the expected ones don't
    // matter.
    EXPECT_EQ(diagnostics.substr(0, c.expected.size()), c.expected);
  }
}

// A UTF-8 byte-order mark at the start of the file is skipped; the columns of the first line
// count from the character after it.
TEST_F(TovlParse, AByteOrderMarkAtTheStartIsSkipped) {
  // The mark is consumed before the first token, so the model parses as without it.
  EXPECT_TRUE(parse("\xEF\xBB\xBF" + base_model)) << diagnostics;
  EXPECT_EQ(diagnostics, "");
  // The misspelling is still at column 0, so the mark's bytes are not counted in the columns.
  EXPECT_FALSE(parse("\xEF\xBB\xBF" + edit(base_model, "Agent M", "agent M")));
  EXPECT_EQ(diagnostics.substr(0, diagnostics.find('\n')),
            "model.tovl:1.0-4: syntax error, unexpected identifier, expecting AGENT or SEMANTICS");
}

TEST_F(TovlParse, WordsThatOnlyBeginWithAKeywordAreNames) {
  // Each of these names only begins with a keyword or matches one in another case, so all become
  // plain variables. The bound 007 is read as 7.
  ASSERT_TRUE(parse(edit(base_model, "    y: boolean;\n",
                         "    y: boolean;\n    Agents: boolean;\n    endx: 0..007;\n"
                         "    Action1: {agent, a_1};\n    AGENT: -3..-1;\n")))
      << diagnostics;
  basic_agent *m = (*is_agents)["M"];
  for (const char *name : {"Agents", "endx", "Action1", "AGENT"})
    EXPECT_TRUE(m->get_vars()->count(name)) << name;
  // The cast assumes the ranged-integer type that the "0..007" declaration makes.
  auto *range = static_cast<rangedint *>((*m->get_vars())["endx"]);
  EXPECT_EQ(range->get_upperbound(), 7);
  EXPECT_EQ(static_cast<rangedint *>((*m->get_vars())["AGENT"])->get_lowerbound(), -3);
}

// A backslash before a name makes it an identifier even when it is a keyword or begins with a
// digit or "_"; the name is kept without the backslash, and a lone backslash stays invalid.
TEST_F(TovlParse, EscapedNamesAreIdentifiers) {
  std::string model =
      edit(base_model, "    y: boolean;\n", "    y: boolean;\n    \\end: boolean;\n    \\_1: 0..2;\n");
  // The backslash lets "end" and "X" appear in a guard and an assignment where the bare words
  // would be keywords.
  model = edit(model, "x=true if y=true;", "\\end=true if \\X=true;\n    x=false if \\end=true and \\_1>1;");
  model = edit(model, "    x: boolean;\n", "    x: boolean;\n    \\X: boolean;\n");
  model = edit(model, "M.x=true;", "M.\\end=true;");
  ASSERT_TRUE(parse(model)) << diagnostics;
  basic_agent *m = (*is_agents)["M"];
  for (const char *name : {"end", "_1", "X"}) EXPECT_TRUE(m->get_vars()->count(name)) << name;
  // The stored name has no backslash: the assignment prints as "end = true".
  EXPECT_EQ((*m->get_evolution())[0]->get_assignments()->front()->to_string(), "end = true");

  EXPECT_FALSE(parse(edit(base_model, "M.x=true;", "M.\\ x=true;")));
  EXPECT_EQ(diagnostics.substr(0, diagnostics.find('\n')), "model.tovl:15.4: invalid character");
}

TEST_F(TovlParse, ModelWithoutEnvironmentGetsAnEmptyOneFirst) {
  ASSERT_TRUE(parse(base_model));
  // The parser inserts an empty Environment at index 0 and registers it in is_agents too, so there
  // are two agents.
  ASSERT_EQ(agents->size(), 2u);
  EXPECT_EQ((*agents)[0]->get_name(), "Environment");
  EXPECT_EQ((*is_agents)["Environment"], (*agents)[0]);
  EXPECT_TRUE((*agents)[0]->get_vars()->empty());
  EXPECT_EQ((*agents)[1]->get_name(), "M");
  EXPECT_EQ((*agents)[1]->get_vec_vars()->size(), 2u);
  // M declares no Lobsvars, so its pointer stays null.
  EXPECT_EQ((*agents)[1]->get_lobsvars(), nullptr);
}

TEST_F(TovlParse, EnvironmentAndLocalObservables) {
  // Semantics = SA, an Environment with Obsvars and Vars, and M with Lobsvars = {e} and a guard on
  // Environment.e.
  const std::string model =
      "Semantics = SA;\n"
      "Agent Environment\n  Obsvars:\n    o: 0..3;\n  end Obsvars\n"
      "  Vars:\n    e: {lo, hi};\n  end Vars\n  Actions = {};\n  Protocol:\n  end Protocol\n"
      "  Evolution:\n    e=hi if M.Action=none;\n    e=lo if M.Action=none;\n  end Evolution\n"
      "end Agent\n" +
      edit(edit(base_model, "  Vars:", "  Lobsvars = {e};\n  Vars:"), "if y=true", "if Environment.e=hi") +
      "";
  ASSERT_TRUE(parse(edit(model, "M.x=true;", "M.x=true and Environment.e=lo;"))) << diagnostics;
  // The SA semantics line sets options["smv"] to 1.
  EXPECT_EQ(options["smv"], 1);
  ASSERT_EQ(agents->size(), 2u);
  basic_agent *environment = (*agents)[0];
  EXPECT_EQ(environment->get_obsvars()->count("o"), 1u);
  EXPECT_EQ(environment->get_vars()->count("e"), 1u);
  ASSERT_NE((*agents)[1]->get_lobsvars(), nullptr);
  // The e listed in M's Lobsvars resolves to the Environment's variable.
  EXPECT_EQ((*(*agents)[1]->get_lobsvars())["e"]->get_agent_name(), "Environment");
  // The same Action atom of the environment's guards is one shared leaf.
  EXPECT_EQ(logic_expression_table->size(), 1u);
  auto *guards = environment->get_evolution();
  // Both guards hold the same condition pointer.
  EXPECT_EQ((*guards)[0]->get_condition(), (*guards)[1]->get_condition());
  // Qualified variables are interned.
  EXPECT_EQ(variable_table->size(), 2u);  // M.x and Environment.e
}

TEST_F(TovlParse, StateConditionAtomsAndNamesAreShared) {
  // Both operands of the "or" are one shared object, and string_table holds the name "M" only
  // once.
  ASSERT_TRUE(parse(edit(base_model, "M.x=true;", "M.x=true or M.x=true;")));
  EXPECT_EQ(logic_expression_table1->size(), 1u);
  ASSERT_EQ(is_istates->get_op(), COND_OR);
  EXPECT_EQ(is_istates->get_operand(0), is_istates->get_operand(1));
  int m_count = 0;
  for (std::string *name : *string_table) m_count += *name == "M";
  EXPECT_EQ(m_count, 1);
}

// The operator at the root of the first evolution guard of M.
bool_expression *first_guard() { return (*(*is_agents)["M"]->get_evolution())[0]->get_condition(); }

// Each case gives the root operator and its two operands. "and" binds tighter than "or", and a
// chain of "or" groups to the left. "!" applies to the comparison before "and" takes it, and
// parentheses override all of this.
TEST_F(TovlParse, ConditionPrecedence) {
  const struct {
    std::string guard;
    unsigned char root, left, right;
  } cases[] = {
      {"x=true or y=true and x=false", COND_OR, COND_LEAF, COND_AND},
      {"x=true and y=true or x=false", COND_OR, COND_AND, COND_LEAF},
      {"x=true or y=true or x=false", COND_OR, COND_OR, COND_LEAF},
      {"!x=true and y=true", COND_AND, COND_NOT, COND_LEAF},
      {"(x=true or y=true) and x=false", COND_AND, COND_OR, COND_LEAF},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.guard);
    TearDown();
    SetUp();
    ASSERT_TRUE(parse(edit(base_model, "if y=true", "if " + c.guard))) << diagnostics;
    bool_expression *root = first_guard();
    EXPECT_EQ(root->get_op(), c.root);
    EXPECT_EQ(static_cast<bool_expression *>(root->get_operand(0))->get_op(), c.left);
    EXPECT_EQ(static_cast<bool_expression *>(root->get_operand(1))->get_op(), c.right);
  }
}

// "~n+1 & n" is read as (~(n+1)) & n. The left side of the comparison is the bitwise conjunction,
// whose first operand is the negation of the sum n+1.
TEST_F(TovlParse, BitwiseNegationTakesAWholeArithmeticTerm) {
  const std::string model =
      edit(edit(base_model, "y: boolean;", "y: boolean;\n    n: 0..3;"), "if y=true", "if ~n+1 & n=true");
  ASSERT_TRUE(parse(model)) << diagnostics;
  auto *comparison = static_cast<logic_expression *>(first_guard()->get_operand(0));
  auto *conjunction = static_cast<composite_expression *>(comparison->get_operand(0));
  ASSERT_EQ(conjunction->get_type(), TERM_BITAND);
  auto *negation = static_cast<composite_expression *>(conjunction->get_operand(0));
  ASSERT_EQ(negation->get_type(), TERM_BITNOT);
  EXPECT_EQ(negation->get_operand(0)->get_type(), TERM_PLUS);
}

TEST_F(TovlParse, DuplicatesWarnUnlessQuiet) {
  const std::string model =
      edit(edit(base_model, "    y: boolean;\n", "    y: boolean;\n    z: {a, b, a};\n"), "Actions = {none}",
           "Actions = {none, none}");
  ASSERT_TRUE(parse(model));
  // A repeated enum value and a repeated action each give a warning, yet the parse succeeds.
  // Setting quiet to 1 silences both.
  EXPECT_EQ(printed,
            "warning: a has been defined for the enum type.\nwarning: action none has been defined.\n");
  TearDown();
  SetUp();
  options["quiet"] = 1;
  ASSERT_TRUE(parse(model));
  EXPECT_EQ(printed, "");
}

// Models refused at their declarations: each case alone gives exactly the diagnostics expected
// and nothing on standard output.
class TovlDeclarationErrors : public parse_fixture {
 protected:
  struct error_case {
    const char *what;
    std::string text;
    std::string expected;
  };
  // Each case gets fresh fixture state, must fail to parse, and must print nothing. Its
  // diagnostics must equal the expected text exactly, not just begin with it.
  void expect_only(const std::vector<error_case> &cases) {
    for (const error_case &c : cases) {
      SCOPED_TRACE(c.what);
      TearDown();
      SetUp();
      EXPECT_FALSE(parse(c.text));
      EXPECT_EQ(diagnostics, c.expected);
      EXPECT_EQ(printed, "");
    }
  }
};

// A name declared twice in one list of variables is reported at its second declaration and the
// model is invalid, quiet or not: in an agent's Vars, in the Environment's Obsvars and Vars.
TEST_F(TovlDeclarationErrors, AVariableDeclaredTwiceInOneList) {
  const std::string environment =
      "Agent Environment\n  Obsvars:\n    o: boolean;\n  end Obsvars\n  Vars:\n    e: boolean;\n"
      "  end Vars\n  Actions = {};\n  Protocol:\n  end Protocol\n  Evolution:\n  end Evolution\nend Agent\n";
  expect_only({
      {"agent Vars", edit(base_model, "    y: boolean;\n", "    y: boolean;\n    x: 0..1;\n"),
       "model.tovl:5.4-10: variable x has already been defined\n"},
      {"Environment Obsvars",
       edit(environment, "    o: boolean;\n", "    o: boolean;\n    o: boolean;\n") + base_model,
       "model.tovl:4.4-13: variable o has already been defined\n"},
      {"Environment Vars",
       edit(environment, "    e: boolean;\n", "    e: boolean;\n    e: {a, b};\n") + base_model,
       "model.tovl:7.4-12: variable e has already been defined\n"},
  });
}

// A bound that failed to parse makes no domain: the syntax error is its only report, with no
// range error made of the value that stands in for it.
TEST_F(TovlDeclarationErrors, AFailedBoundIsOnlyASyntaxError) {
  const std::string head = base_model.substr(0, base_model.find("    y: boolean"));
  // "4.10-9" ends one column before it starts: the empty span at the end of the file after "    y:
  // 5..".
  expect_only({
      {"file cut off after the dots", head + "    y: 5..",
       "model.tovl:4.10-9: syntax error, unexpected end of file, expecting MINUS or number\n"},
      {"upper bound left out", edit(base_model, "y: boolean", "y: 0.."),
       "model.tovl:4.10: syntax error, unexpected SEMICOLON, expecting MINUS or number\n"},
      {"upper bound a name", edit(base_model, "y: boolean", "y: 2..x"),
       "model.tovl:4.10: syntax error, unexpected identifier, expecting MINUS or number\n"},
  });
}

TEST_F(TovlParse, InvertedRangeAndRepeatedAgentAreModelErrors) {
  options["quiet"] = 1;
  EXPECT_FALSE(parse(edit(base_model, "y: boolean", "y: 3..1")));
  // An inverted range is printed as an error even with quiet set, and it adds no diagnostics.
  EXPECT_EQ(printed, "Error: the lower bound 3 is greater than the upper bound 1\n");
  EXPECT_EQ(diagnostics, "");
  TearDown();
  SetUp();
  const std::string agent = base_model.substr(0, base_model.find("InitStates"));
  EXPECT_FALSE(parse(agent + base_model));
  // The repeated M is refused, so agents still holds only Environment and the first M.
  EXPECT_EQ(printed, "Error: agent M already exists.\n");
  EXPECT_EQ(agents->size(), 2u);
}

// Error recovery discards constructs holding interned objects (Environment
// variables, shared Action atoms, state atoms); releasing the model afterwards
// must free each object once (checked by the sanitized build).
TEST_F(TovlParse, RecoveryNeverReleasesInternedObjects) {
  const std::string environment =
      "Agent Environment\n  Vars:\n    e: boolean;\n  end Vars\n  Actions = {a};\n"
      "  Protocol:\n  end Protocol\n  Evolution:\n"
      "    e=true if M.Action=none and M.Action=none;\n"
      "    e=false if M.Action=none or ;\n"
      "  end Evolution\nend Agent\n";
  const std::string broken_agent =
      edit(base_model, "if y=true", "if Environment.e=true and x=Environment.e )");
  // The model holds three faults: a dangling "or" in an Environment guard, an unmatched ")" in M's
  // guard, and an unclosed "(" in the initial states.
  const std::string broken_init = edit(broken_agent, "M.x=true;", "M.x=true and M.x=true and ( M.y=true");
  EXPECT_FALSE(parse(environment + broken_init));
  // The parse only has to fail with some diagnostics.
  EXPECT_NE(diagnostics, "");
}

}  // namespace
