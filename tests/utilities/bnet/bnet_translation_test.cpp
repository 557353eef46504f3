#include "utilities/bnet/bnet_translation.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <functional>
#include <random>

#include "support/scratch_dir.h"
#include "support/bnet_reader.h"
#include "support/talven_run.h"

namespace {

using pieces = std::vector<std::string>;

TEST(BnetStrings, SplitKeepsInnerAndLeadingEmptyPiecesButNoTrailingOne) {
  const struct {
    std::string text;
    pieces expected;
  } cases[] = {
      {"a,,b", {"a", "", "b"}},           {",a", {"", "a"}}, {"a,", {"a"}}, {",", {""}}, {"", {}},
      {"x,f,extra", {"x", "f", "extra"}},
  };
  for (const auto &c : cases) EXPECT_EQ(split_string(c.text, ','), c.expected) << c.text;
}

TEST(BnetStrings, EraseRemovesEveryOccurrenceInOnePass) {
  EXPECT_EQ(erase_from_string("~a~~b~", "~"), "ab");
  EXPECT_EQ(erase_from_string("(x|z)", "("), "x|z)");
  // Searching again from where an occurrence stood does not join new ones.
  EXPECT_EQ(erase_from_string("aabb", "ab"), "ab");
  EXPECT_EQ(erase_from_string("", "~"), "");
}

// One function: its TOVL term, the nodes it reads and its value when it reads none, or what
// is wrong with it.
TEST(BnetFunctions, TermsInputsConstantsAndProblems) {
  const struct {
    std::string text, term;
    std::set<std::string> inputs;
    std::optional<bool> constant;
    std::string problem;
  } cases[] = {
      {" x & !y ", "x&~y", {"x", "y"}, {}, ""},
      {"!( a&b )\t", "~(a&b)", {"a", "b"}, {}, ""},
      {"(x | z)\r", "(x|z)", {"x", "z"}, {}, ""},
      // Constants inside a function read as truth values; a function of constants only is one.
      {"b & 1", "b&true", {"b"}, {}, ""},
      {"b | 0", "b|false", {"b"}, {}, ""},
      {"1", "true", {}, true, ""},
      {"!(1 & 0) | 0", "~(true&false)|false", {}, true, ""},
      {"(0)", "(false)", {}, false, ""},
      // Keywords and names that do not begin with a letter are written escaped.
      {"end | A & _x", "\\end|\\A&\\_x", {"A", "_x", "end"}, {}, ""},
      {"b c", "", {}, {}, "an operator is missing before \"c\""},
      {"a ^ b", "", {}, {}, "the character \"^\" is not allowed"},
      {"~a", "", {}, {}, "the character \"~\" is not allowed"},
      {"a &", "", {}, {}, "an operand is missing at the end"},
      {"a & | b", "", {}, {}, "an operand is missing before \"|\""},
      {"(a | b", "", {}, {}, "a \"(\" is not closed"},
      {"a) | b", "", {}, {}, "a \")\" closes no \"(\""},
      {"a.b", "", {}, {}, "the character \".\" is not allowed"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.text);
    const bnet_function f = read_bnet_function(c.text);
    EXPECT_EQ(f.problem, c.problem);
    EXPECT_EQ(f.term, c.term);
    EXPECT_EQ(f.inputs, c.inputs);
    EXPECT_EQ(f.constant, c.constant);
  }
}

// TOVL's "~" never takes another "~": a repeated negation is written with parentheses, and
// the model it gives parses and has the attractors of the bnet network.
TEST(BnetFunctions, RepeatedNegationsGiveTermsTovlReads) {
  const struct {
    std::string function, term;
    std::optional<bool> constant;
  } cases[] = {
      {"!!b", "~(~b)", {}},
      {"! ! b", "~(~b)", {}},
      {"!!!b", "~(~(~b))", {}},
      {"!(!b)", "~(~b)", {}},
      {"!!(a & b)", "~(~(a&b))", {}},
      {"a & !!b | !!!c", "a&~(~b)|~(~(~c))", {}},
      {"!!!!a", "~(~(~(~a)))", {}},
      {"!!1", "~(~true)", true},
      {"!!!0 & !!0", "~(~(~false))&~(~false)", false},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.function);
    const bnet_function f = read_bnet_function(c.function);
    EXPECT_EQ(f.problem, "");
    EXPECT_EQ(f.term, c.term);
    EXPECT_EQ(f.constant, c.constant);

    scratch_dir dir;
    const std::string bnet = dir.write("net.bnet", "a, " + c.function + "\nb, !a | c\nc, !!b\n");
    const test_runs::run_result run = test_runs::run_talven({"-q", bnet});
    ASSERT_EQ(run.status, 0) << run.out;
    const test_networks::boolean_network net = test_networks::read_bnet(bnet);
    std::vector<test_networks::state_set> printed = test_runs::printed_attractors(run.out, net.size());
    std::sort(printed.begin(), printed.end());
    EXPECT_EQ(printed, test_runs::in_name_order(net, test_networks::exhaustive_attractors(net)));
  }
  EXPECT_EQ(read_bnet_function("!!").problem, "an operand is missing at the end");
}

// A random function over the names: operators, repeated negations, parentheses, constants and
// blanks as bnet files write them.
std::string random_function(std::mt19937 &rng, const std::vector<std::string> &names, int depth) {
  const auto pick = [&](int n) { return static_cast<int>(rng() % n); };
  const int kind = depth <= 0 ? 0 : pick(5);
  if (kind == 0) return pick(8) == 0 ? std::string(pick(2) ? "1" : "0") : names[pick(names.size())];
  if (kind == 1)
    return std::string(1 + pick(3), '!') + (pick(2) ? " " : "") + random_function(rng, names, depth - 1);
  if (kind == 2) return "(" + random_function(rng, names, depth - 1) + ")";
  return random_function(rng, names, depth - 1) + (pick(2) ? " & " : "|") +
         random_function(rng, names, depth - 1);
}

// Every random network the reader accepts translates into a model that parses and has the
// attractors of an exhaustive search; the names include TOVL keywords.
TEST(BnetFunctions, RandomFunctionsTranslateIntoModelsWithTheirAttractors) {
  std::mt19937 rng(28);
  const std::vector<std::string> names = {"a", "end", "X"};
  scratch_dir dir;
  for (int round = 0; round < 20; ++round) {
    std::string text;
    for (const std::string &name : names) text += name + ", " + random_function(rng, names, 4) + "\n";
    const std::string bnet = dir.write("net.bnet", text);
    const test_runs::run_result run = test_runs::run_talven({"-q", bnet});
    ASSERT_EQ(run.status, 0) << text << run.out;
    const test_networks::boolean_network net = test_networks::read_bnet(bnet);
    std::vector<test_networks::state_set> printed = test_runs::printed_attractors(run.out, net.size());
    std::sort(printed.begin(), printed.end());
    EXPECT_EQ(printed, test_runs::in_name_order(net, test_networks::exhaustive_attractors(net))) << text;
  }
}

// The reader and the walks over the model's terms recurse once per level of parentheses and
// negations, on the program's large stack: a function may nest them up to the bound, and is
// refused past it.
TEST(BnetFunctions, NestingIsBounded) {
  const std::size_t most = max_bnet_nesting;
  const std::string too_deep = "has a malformed function (it nests parentheses and negations more than " +
                               std::to_string(most) + " deep)";
  const struct {
    std::string function;
    bool accepted;
  } cases[] = {
      {std::string(most, '(') + "a" + std::string(most, ')'), true},
      {std::string(most, '!') + "a", true},
      {std::string(most / 2, '!') + std::string(most / 2, '(') + "a" + std::string(most / 2, ')'), true},
      {std::string(most + 1, '(') + "a" + std::string(most + 1, ')'), false},
      {std::string(most + 1, '!') + "a", false},
      // Deep enough to overflow the reader's stack without the bound.
      {std::string(3000000, '(') + "a" + std::string(3000000, ')'), false},
      {"a & " + std::string(most / 2 + 1, '(') + std::string(most / 2, '!') + "a" +
           std::string(most / 2 + 1, ')'),
       false},
  };
  scratch_dir dir;
  for (const auto &c : cases) {
    SCOPED_TRACE(c.function.substr(0, 20));
    const std::string bnet = dir.write("net.bnet", "a, " + c.function + "\n");
    const test_runs::run_result run = test_runs::run_talven({"-q", bnet});
    EXPECT_EQ(run.status, c.accepted ? 0 : 1);
    if (c.accepted)
      EXPECT_NE(run.out.find("number of attractors = "), std::string::npos);
    else
      EXPECT_EQ(run.out.substr(0, run.out.find(": a, ")), "Error: line 1 of " + bnet + " " + too_deep);
  }
}

TEST(BnetFunctions, NamesThatTovlWouldNotReadAreEscaped) {
  for (const char *name :
       {"A",   "E",  "F",    "G",     "K",       "O",     "U",    "X",     "AG",          "EX", "end", "if",
        "and", "or", "true", "false", "boolean", "Agent", "Vars", "Other", "Environment", "_a", "1a"})
    EXPECT_EQ(tovl_name(name), std::string("\\") + name);
  for (const char *name : {"a", "Ag", "ends", "x_1", "M", "B"}) EXPECT_EQ(tovl_name(name), name);
}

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
  EXPECT_EQ(convert_model_format(bnet), dir.file("net.tovl"));
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "Convert the model format: " + bnet + " -> " + dir.file("net.tovl") + "\n");
  EXPECT_EQ(dir.read("net.tovl"), generated_file_mark + bnet + "\n" + worked_example_tovl);
}

TEST(BnetTranslation, ReadingRules) {
  scratch_dir dir;
  // Comments only at the very start of a line, the header in any case and with blanks, a
  // line of blanks and tabs, carriage returns, constants in ascending name order.
  const std::string bnet = dir.write("rules.txt",
                                     "# comment, with comma\n// another, one\n\n \t \r\n"
                                     "Targets , Factors\r\nb, 0\r\na,1\nc , ! ( a&b )\nd, c & 1\n");
  testing::internal::CaptureStdout();
  EXPECT_EQ(convert_model_format(bnet), dir.file("rules.tovl"));
  testing::internal::GetCapturedStdout();
  const std::string text = dir.read("rules.tovl");
  EXPECT_NE(text.find("\t\tb=true  if b=true;\n\t\tb=false if b=false;\n"), std::string::npos);
  EXPECT_NE(text.find("\t\tc=true  if ~(a&b)=true;\n"), std::string::npos);
  EXPECT_NE(text.find("\t\td=true  if c&true=true;\n"), std::string::npos);
  EXPECT_NE(text.find("InitStates\n\t\tM.a=true and M.b=false;\nend InitStates"), std::string::npos);
}

TEST(BnetTranslation, WithoutConstantsEveryStateIsInitial) {
  bnet_network network;
  network["b"] = bnet_node{"a", {}, {"a"}, 1};
  network["A"] = bnet_node{"~b", {}, {"b"}, 2};
  const std::string text = tovl_text(network);
  const std::string tail = "InitStates\n\t\tM.\\A=true or M.\\A=false;\nend InitStates";
  EXPECT_EQ(text.substr(text.size() - tail.size()), tail);
}

TEST(BnetTranslation, UndefinedInputNamesTheFirstLineThatUsesIt) {
  bnet_network network;
  network["a"] = bnet_node{"b&c", {}, {"b", "c"}, 4};
  network["b"] = bnet_node{"d", {}, {"d"}, 2};
  network["c"] = bnet_node{"c", {}, {"c"}, 3};
  EXPECT_EQ(
      undefined_input(network, "net.bnet"),
      "Error: line 2 of net.bnet uses d, which has no line of its own (an input node needs one: d, d).");
  network["d"] = bnet_node{"", true, {}, 5};
  EXPECT_EQ(undefined_input(network, "net.bnet"), "");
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
  EXPECT_EQ(convert_model_format("model.tovl"), "model.tovl");
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
}

// A translation replaces only what an earlier translation wrote: a user's own file, a
// symbolic link (to the bnet file itself or elsewhere) and a hard link to the bnet file stay
// as they are, and the run ends with status 1 and a message.
TEST(BnetTranslation, WritesOnlyOverItsOwnFiles) {
  scratch_dir dir;
  const std::string bnet = dir.write("net.bnet", "a, !a\n");
  const std::string tovl = dir.file("net.tovl");
  const auto translate = [&] { return test_runs::run_talven({"-q", bnet}); };

  // Its own file is replaced.
  test_runs::run_result run = translate();
  EXPECT_EQ(run.status, 0) << run.out;
  const std::string generated = dir.read("net.tovl");
  dir.write("net.tovl", generated + "\n-- an edit");
  EXPECT_EQ(translate().status, 0);
  EXPECT_EQ(dir.read("net.tovl"), generated);

  const struct {
    const char *what;
    std::function<void()> make;
    std::string message;
  } cases[] = {
      {"a user's model", [&] { dir.write("net.tovl", "Agent M -- mine\n"); },
       "Error: " + tovl +
           " was not written by a bnet translation; it is not replaced (move it away to translate " + bnet +
           ").\n"},
      {"a link to the input", [&] { ASSERT_EQ(symlink(bnet.c_str(), tovl.c_str()), 0); },
       "Error: " + tovl + " is a symbolic link; the translation is not written through it.\n"},
      {"a link to a generated file",
       [&] {
         dir.write("other.tovl", generated);
         ASSERT_EQ(symlink(dir.file("other.tovl").c_str(), tovl.c_str()), 0);
       },
       "Error: " + tovl + " is a symbolic link; the translation is not written through it.\n"},
      {"a hard link to the input", [&] { ASSERT_EQ(link(bnet.c_str(), tovl.c_str()), 0); },
       "Error: " + tovl + " is the bnet file itself; the translation would overwrite it.\n"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    std::filesystem::remove(tovl);
    c.make();
    const std::string before = dir.read("net.tovl");
    run = translate();
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, c.message);
    EXPECT_EQ(dir.read("net.tovl"), before);
    EXPECT_EQ(dir.read("net.bnet"), "a, !a\n");
  }
}

// Each malformed line is refused with a message naming the bnet line, status 1, and nothing
// is written.
TEST(BnetTranslation, MalformedLinesAreRefusedByLine) {
  const struct {
    std::string text, message;
  } cases[] = {
      {"a, a\nb, a\na, b\n", "line 3 of net.bnet defines a a second time (first in line 1): a, b"},
      {"a, b c\nb, b\n",
       "line 1 of net.bnet has a malformed function (an operator is missing before \"c\"): a, b c"},
      {"a, !a, junk\n", "line 1 of net.bnet has a third field: a, !a, junk"},
      {"a, a ^ b\nb, b\n",
       "line 1 of net.bnet has a malformed function (the character \"^\" is not allowed): a, a ^ b"},
      {"a, ~a\n", "line 1 of net.bnet has a malformed function (the character \"~\" is not allowed): a, ~a"},
      {"a, a\nb,\n", "line 2 of net.bnet has no Boolean function: b,"},
      {"a\n", "line 1 of net.bnet has no Boolean function: a"},
      {" , a\n", "line 1 of net.bnet has no node name:  , a"},
      {"a-1, a\n",
       "line 1 of net.bnet names a node \"a-1\" that is not a name of letters, digits and _: a-1, a"},
      {"1, a\n", "line 1 of net.bnet names a node \"1\" that is not a name of letters, digits and _: 1, a"},
      {"  # indented, a\n",
       "line 1 of net.bnet names a node \"# indented\" that is not a name of letters, digits and _:   # "
       "indented, a"},
      {"a, c\nb, b & d\n",
       "line 1 of net.bnet uses c, which has no line of its own (an input node needs one: c, c)."},
      // a byte-order mark anywhere but at the start of the file, as where two files were joined
      {"a, a\n\xEF\xBB\xBF# second file\n",
       "line 2 of net.bnet holds a UTF-8 byte-order mark, allowed only at the start of the file: "
       "\xEF\xBB\xBF# second file"},
      {"x, !\xEF\xBB\xBFx\n",
       "line 1 of net.bnet holds a UTF-8 byte-order mark, allowed only at the start of the file: x, "
       "!\xEF\xBB\xBFx"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.text);
    scratch_dir dir;
    const std::string bnet = dir.write("net.bnet", c.text);
    const test_runs::run_result run = test_runs::run_talven({"-q", bnet});
    EXPECT_EQ(run.status, 1);
    std::string message = c.message;
    message.replace(message.find("net.bnet"), 8, bnet);
    EXPECT_EQ(run.out, "Error: " + message + "\n");
    EXPECT_FALSE(std::filesystem::exists(dir.file("net.tovl")));
  }
}

// The translation the program writes for a bnet text, without its first line (which names the
// file); empty when the run fails.
std::string translated_model(const scratch_dir &dir, const std::string &name, const std::string &text) {
  const std::string bnet = dir.write(name, text);
  if (test_runs::run_talven({"-q", bnet}).status != 0) return "";
  const std::string model = dir.read(name.substr(0, name.rfind('.')) + ".tovl");
  return model.substr(model.find('\n'));
}

// A UTF-8 byte-order mark at the start of the file is skipped, whatever the first line holds.
TEST(BnetTranslation, AByteOrderMarkIsSkipped) {
  for (const std::string text : {"a, b\nb, !a\n", "# comment\na, a\n", "targets, factors\na, 1\n"}) {
    SCOPED_TRACE(text);
    scratch_dir dir;
    const std::string plain = translated_model(dir, "plain.bnet", text);
    EXPECT_NE(plain, "");
    EXPECT_EQ(translated_model(dir, "marked.bnet", "\xEF\xBB\xBF" + text), plain);
  }
}

// Any name the system accepts is translated: the longest ones, and names holding control
// characters, which the comment naming the bnet file writes escaped so that it stays one line.
TEST(BnetTranslation, AnyFileNameIsTranslated) {
  const struct {
    std::string name, in_comment;
  } cases[] = {
      {"a\nb.bnet", "a\\nb.bnet"},
      {"tab\tcr\r.bnet", "tab\\tcr\\r.bnet"},
      {"bell\x07\x7f.bnet", "bell\\x07\\x7f.bnet"},
      {std::string(244, 'n') + ".bnet", std::string(244, 'n') + ".bnet"},
      {std::string(250, 'n') + ".bnet", std::string(250, 'n') + ".bnet"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.in_comment);
    scratch_dir dir;
    EXPECT_NE(translated_model(dir, c.name, "a, a\n"), "");
    const std::string model = dir.read(c.name.substr(0, c.name.size() - 5) + ".tovl");
    EXPECT_EQ(model.substr(0, model.find('\n')), generated_file_mark + dir.file(c.in_comment));
  }
}

TEST(BnetTranslation, BadInputEndsTheRunWithStatusOne) {
  scratch_dir dir;
  dir.write("nofunction.bnet", "a, b\nb, b\nc\n");
  dir.write("undefined.bnet", "a, b & c & d\nb, b\n");
  dir.write("empty.bnet", "# nothing\ntargets, factors\n");
  std::filesystem::create_directory(dir.file("folder.bnet"));
  dir.write(".bnet", "a, a\n");
  const std::string files[] = {"net.BNET",
                               "net",
                               "",
                               "bnet",
                               "txt",
                               dir.file(".bnet"),
                               dir.file("nofunction.bnet"),
                               dir.file("undefined.bnet"),
                               dir.file("empty.bnet"),
                               dir.file("missing.bnet"),
                               dir.file("folder.bnet")};
  for (const std::string &file : files)
    EXPECT_EXIT(convert_model_format(file), testing::ExitedWithCode(1), "") << file;
  EXPECT_FALSE(std::filesystem::exists(dir.file(".tovl")));
}

}  // namespace
