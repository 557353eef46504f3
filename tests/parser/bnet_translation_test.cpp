/*
 * Checks the string helpers behind the bnet translation and the translation itself.
 * convert_model_format reads a "targets, factors" network, writes a model file beside it under the
 * .tovl extension, prints one line naming both paths and returns the new path. Inputs are written
 * into a scratch_dir folder, and the output is compared either whole or by the lines it must
 * contain. has_nodes_without_function and tovl_text are checked on networks given directly. Every
 * bad input must end the process with status 1.
 */
#include "utilities/bnet/bnet_translation.h"

#include <gtest/gtest.h>

#include "parser/scratch_dir.h"

namespace {

using pieces = std::vector<std::string>;

TEST(BnetStrings, SplitKeepsInnerAndLeadingEmptyPiecesButNoTrailingOne) {
  const struct {
    std::string text;
    pieces expected;
  } cases[] = {
      {"a,,b", {"a", "", "b"}}, {",a", {"", "a"}}, {"a,", {"a"}},
      {",", {""}},              {"", {}},          {"x,f,extra", {"x", "f", "extra"}},
  };
  // The text is streamed after a failed comparison so the message names the case. An empty text
  // gives no piece at all, while "," gives one empty piece.
  for (const auto &c : cases) EXPECT_EQ(split_string(c.text, ','), c.expected) << c.text;
}

TEST(BnetStrings, EraseRemovesEveryOccurrenceInOnePass) {
  // Adjacent tildes all go. In the second call only the "(" is searched for, so the ")" stays.
  EXPECT_EQ(erase_from_string("~a~~b~", "~"), "ab");
  EXPECT_EQ(erase_from_string("(x|z)", "("), "x|z)");
  // Searching again from where an occurrence stood does not join new ones.
  EXPECT_EQ(erase_from_string("aabb", "ab"), "ab");
  // Empty input stays empty rather than failing.
  EXPECT_EQ(erase_from_string("", "~"), "");
}

TEST(BnetStrings, MultiDelimiterSplitDropsEmptyRunsAndTildes) {
  const struct {
    std::string text;
    pieces expected;
  } cases[] = {
      {"x&~y", {"x", "y"}},
      {"(x|z)", {"(x", "z)"}},
      {"&&a||b&", {"a", "b"}},
      {"~&a", {"", "a"}},  // a run made only of "~" leaves an empty name
      {"&|", {}},
  };
  // Both '&' and '|' separate pieces. A run of them counts as one, and a run at either end leaves
  // no empty piece. Tildes are erased from the pieces.
  for (const auto &c : cases) EXPECT_EQ(split_string_multi_delimeter(c.text, "&|"), c.expected) << c.text;
}

// Expected model for the three-node net. There is one agent M with a boolean per target, and each
// factor becomes two evolution lines: the target is true if the function is true, false if it is
// false. '!' is written as '~' and blanks are dropped. The constant factor 1 makes y keep its
// value and gives the only initial-state condition.
const char *const worked_example_tovl =
    "Agent M\n\tVars:\n\t\tx: boolean;\n\t\ty: boolean;\n\t\tz: boolean;\n\tend Vars\n"
    "\tActions = {none};\n\tProtocol:\n\t\tOther: {none};\n\tend Protocol\n\tEvolution:\n"
    "\t\tx=true  if x&~y=true;\n\t\tx=false if x&~y=false;\n"
    "\t\ty=true  if y=true;\n\t\ty=false if y=false;\n"
    "\t\tz=true  if (x|z)=true;\n\t\tz=false if (x|z)=false;\n"
    "\tend Evolution\nend Agent\n\nInitStates\n\t\tM.y=true;\nend InitStates";

TEST(BnetTranslation, WorkedExampleGivesTheExactModelText) {
  scratch_dir dir;
  const std::string bnet = dir.write("net.bnet", "targets, factors\nx, x & !y\ny, 1\nz, (x | z)\n");
  testing::internal::CaptureStdout();
  // The returned path is the input's folder and stem with the .tovl extension.
  EXPECT_EQ(convert_model_format(bnet), dir.file("net.tovl"));
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "Convert the model format: " + bnet + " -> " + dir.file("net.tovl") + "\n");
  EXPECT_EQ(dir.read("net.tovl"), worked_example_tovl);
}

TEST(BnetTranslation, ReadingRules) {
  scratch_dir dir;
  // Comments only at the very start of a line, the header with blanks, a node
  // defined twice (the first line wins), constants in ascending name order.
  const std::string bnet = dir.write("rules.txt",
                                     "# comment, with comma\n// another, one\n\n"
                                     "targets , factors\nb, 0\na,1\nb, a\nc , ! ( a&b )\n");
  testing::internal::CaptureStdout();
  EXPECT_EQ(convert_model_format(bnet), dir.file("rules.tovl"));
  // The progress line is captured only to keep it out of the test log.
  testing::internal::GetCapturedStdout();
  const std::string text = dir.read("rules.tovl");
  // b's first line "b, 0" wins over "b, a", so b is a constant: its evolution keeps its value.
  EXPECT_NE(text.find("\t\tb=true  if b=true;\n\t\tb=false if b=false;\n"), std::string::npos);
  // Blanks around "!" and inside the parentheses are gone in the written guard.
  EXPECT_NE(text.find("\t\tc=true  if ~(a&b)=true;\n"), std::string::npos);
  // Constants are joined by "and" in ascending name order, a before b, though b was listed first.
  EXPECT_NE(text.find("InitStates\n\t\tM.a=true and M.b=false;\nend InitStates"), std::string::npos);
}

TEST(BnetTranslation, WithoutConstantsEveryStateIsInitial) {
  // Neither node has a constant factor, so the initial states are a condition every state meets.
  const bnet_network network{{"b", "a"}, {"a", "~b"}};
  const std::string text = tovl_text(network);
  const std::string tail = "InitStates\n\t\tM.a=true or M.a=false;\nend InitStates";
  // Only the tail of the text is compared.
  EXPECT_EQ(text.substr(text.size() - tail.size()), tail);
}

TEST(BnetTranslation, ScreenComparesCountsOfTargetsAndUsedNames) {
  EXPECT_FALSE(has_nodes_without_function({{"a", "~b"}, {"b", "a|b"}}));
  // Three distinct names b, c and d are used against two targets, so the screen reports true.
  EXPECT_TRUE(has_nodes_without_function({{"a", "b&c&d"}, {"b", "b"}}));
  // Constants count as used; "(1)" and "true" are names, not constants.
  EXPECT_FALSE(has_nodes_without_function({{"a", "1"}, {"b", "0"}}));
  // "(1)", "b" and "true" make three used names against two targets, hence true.
  EXPECT_TRUE(has_nodes_without_function({{"a", "(1)|b"}, {"b", "true"}}));
  // A count, not a membership test: the undefined name is left to the model checks.
  EXPECT_FALSE(has_nodes_without_function({{"a", "c"}, {"b", "b"}}));
}

TEST(BnetTranslation, OutputNameFollowsTheExtension) {
  scratch_dir dir;
  const struct {
    std::string input, output;
  } cases[] = {{"net.bnet", "net.tovl"}, {"net.txt", "net.tovl"}, {"a.b.bnet", "a.b.tovl"}};
  for (const auto &c : cases) {
    dir.write(c.input, "x, x\n");
    testing::internal::CaptureStdout();
    EXPECT_EQ(convert_model_format(dir.file(c.input)), dir.file(c.output));
    testing::internal::GetCapturedStdout();
  }
  testing::internal::CaptureStdout();
  // A name already ending in .tovl comes back as given and nothing is printed.
  EXPECT_EQ(convert_model_format("model.tovl"), "model.tovl");
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
}

TEST(BnetTranslation, BadInputEndsTheRunWithStatusOne) {
  scratch_dir dir;
  dir.write("nofunction.bnet", "a, b\nb, b\nc\n");
  dir.write("undefined.bnet", "a, b & c & d\nb, b\n");
  dir.write("empty.bnet", "# nothing\ntargets, factors\n");
  // A folder named like a network file.
  std::filesystem::create_directory(dir.file("folder.bnet"));
  // Inputs: an uppercase extension, no extension, an empty name, a node "c" with no factor, names
  // used but never defined, only a comment and the header, a missing file and the folder. The
  // empty pattern matches any output, so only the status is checked.
  const std::string files[] = {"net.BNET",
                               "net",
                               "",
                               dir.file("nofunction.bnet"),
                               dir.file("undefined.bnet"),
                               dir.file("empty.bnet"),
                               dir.file("missing.bnet"),
                               dir.file("folder.bnet")};
  for (const std::string &file : files)
    EXPECT_EXIT(convert_model_format(file), testing::ExitedWithCode(1), "") << file;
}

}  // namespace
