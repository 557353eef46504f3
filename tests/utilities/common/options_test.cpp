/*
 * Tests read_options and option_problems on command lines made of the program name, the given
 * words and a trailing model file, checking what each line prints, whether it fails and what it
 * stores in the options table and named globals. parse restores the globals before each call so
 * every case starts from the defaults, runs read_options with standard output captured, then runs
 * option_problems on the same words and requires it to print nothing and return the same reports.
 * run_cases feeds table rows through parse and runs each row's check after it.
 */
#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "support/global_state.h"
#include "utilities/common/help.h"
#include "utilities/common/options.h"

namespace {

// error is what read_options returned, true on a failure, and output is what it printed.
struct parse_result {
  bool error;
  std::string output;
};

// Parses "talven", the given words and the model file "net.bnet".
parse_result parse(std::vector<std::string> words) {
  test_globals::restore_options();  // each case starts as a fresh process
  words.insert(words.begin(), "talven");
  words.push_back("net.bnet");
  std::vector<char*> argv;
  // The pointers point into words, which lives until parse returns, so they stay valid through
  // both calls.
  for (std::string& w : words) argv.push_back(w.data());
  testing::internal::CaptureStdout();
  bool error = read_options(static_cast<int>(argv.size()), argv.data());
  const std::string output = testing::internal::GetCapturedStdout();
  // The run stops with the same reports, given as one message without its last line end.
  test_globals::restore_options();
  testing::internal::CaptureStdout();
  const std::string problems = option_problems(static_cast<int>(argv.size()), argv.data());
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  // Example: for "-v 9" problems is the rejection line without its "\n", and output is that line
  // with it.
  EXPECT_EQ(problems.empty() ? "" : problems + "\n", output);
  return {error, output};
}

std::string help_text() {
  testing::internal::CaptureStdout();
  print_help();
  return testing::internal::GetCapturedStdout();
}

std::string rejected(const std::string& shown, const std::string& option) {
  return "Parameter " + shown + " is not allowed in " + option + " option.\n";
}

TEST(Options, DefaultsOfAllKeys) {
  const char* const keys =
      "verbosity bdd_stats cex exportmodel simulation quiet experiment smv fullatl atlnewstate "
      "atlcex subset ordering dao dyn groupcheck bddgroup deadlock overflow paratran existswap "
      "discardpe ef parallel semiparallel po nomerge bind split debug optimization cachesize "
      "maxmem maxcachehard minhit looseupto nobddcache ATLsemantics counter newpo affinity "
      "mergeformula gckparallel uniform uni-parallel steadystates newtarjan newpred asynBN "
      "compositional prefilter printloops manualorder totalorder selfloop restrict scc dividend "
      "newtoporder maxdepth tarjanchoice reduceRT reverseRT enableLimit sourceindex targetindex "
      "maxsize control pertCounter merge path optimise basin allpairs undesiredAttractorID "
      "undesiredPert maxpert";
  // Keys given here default to the listed value; every other key defaults to 0.
  const std::map<std::string, int> not_zero = {
      {"experiment", 2}, {"subset", 1},       {"ordering", 2},      {"dao", 3},
      {"dyn", 1},        {"groupcheck", 1},   {"bddgroup", 3},      {"ef", 1},
      {"counter", 10},   {"steadystates", 1}, {"newtarjan", 1},     {"newpred", 1},
      {"asynBN", 1},     {"dividend", 1000},  {"tarjanchoice", -1}, {"maxsize", 10},
  };
  std::map<std::string, int> expected;
  std::istringstream words(keys);
  for (std::string key; words >> key;) expected[key] = not_zero.count(key) ? not_zero.at(key) : 0;
  // The key list has 77 distinct words, so a lost or duplicated word stops the test here.
  ASSERT_EQ(expected.size(), 77u);
  parse_result r = parse({});
  EXPECT_FALSE(r.error);
  EXPECT_EQ(r.output, "");
  // The whole table is compared, so no key beyond the 77 may be present after a parse of no
  // options.
  EXPECT_EQ(options, expected);
  EXPECT_EQ(time_of_iteration, 5);
  EXPECT_EQ(num_of_threads1, 2);
  EXPECT_EQ(key_variables, nullptr);

  EXPECT_EQ(options["misspelt"], 0);         // an absent key reads as 0 ...
  EXPECT_EQ(options.count("misspelt"), 1u);  // ... and stays in the table
}

// One command line, what it prints, whether it fails, and what it stores.
struct option_case {
  std::vector<std::string> words;
  std::string output;
  bool error;
  std::function<void()> check;
};

void run_cases(const std::vector<option_case>& cases) {
  for (const option_case& c : cases) {
    std::string line;
    // Brackets show empty words and leading spaces in the trace.
    for (const std::string& w : c.words) line += " [" + w + "]";
    SCOPED_TRACE("words:" + line);
    parse_result r = parse(c.words);
    EXPECT_EQ(r.output, c.output);
    EXPECT_EQ(r.error, c.error);
    // The check runs after the parse and reads the globals it left.
    if (c.check) c.check();
  }
}

// A value is taken only when the whole word is an optional sign and digits, fits an int and lies
// in the option's range, so "04" and "+3" pass. Rejections show the word as typed and may name a
// longer option, "-dao" for "-d"; a repeated option keeps its last value.
TEST(Options, NumbersAreReadWholeAndTestedAgainstTheirRange) {
  run_cases({
      // Anything but a sign and digits is refused and shown as typed.
      {{"-v", "abc"}, rejected("abc", "-v"), true, nullptr},
      {{"-v", "3abc"}, rejected("3abc", "-v"), true, nullptr},
      {{"-v", ""}, rejected("", "-v"), true, nullptr},
      {{"-v", " 4"}, rejected(" 4", "-v"), true, nullptr},
      {{"-v", "-"}, rejected("-", "-v"), true, nullptr},
      {{"-compositional", "abc"}, rejected("abc", "-compositional"), true, nullptr},
      {{"-split", "1.5"}, rejected("1.5", "-split"), true, nullptr},
      {{"-v", "04"}, "", false, [] { EXPECT_EQ(options["verbosity"], 4); }},
      {{"-v", "9"}, rejected("9", "-v"), true, nullptr},
      {{"-v", "-1"}, rejected("-1", "-v"), true, nullptr},
      {{"-e", "+3"}, "", false, [] { EXPECT_EQ(options["experiment"], 3); }},
      {{"-e", "12x"}, rejected("12x", "-e"), true, nullptr},
      {{"-d", "7"}, rejected("7", "-dao"), true, nullptr},
      {{"-g", "7"}, rejected("7", "-bddgroup"), true, nullptr},
      {{"-groupcheck", "2"}, "", false, [] { EXPECT_EQ(options["groupcheck"], 2); }},
      {{"-subthread", "1"}, rejected("1", "-subthread"), true, nullptr},
      {{"-subthread", "2"}, "", false, [] { EXPECT_EQ(num_of_threads1, 2); }},
      {{"-timelimit", "0"}, "", false, [] { EXPECT_EQ(time_of_iteration, 0); }},
      {{"-iterlimit", "0"}, rejected("0", "-iterlimit"), true, nullptr},
      {{"-atlk", "1"}, "", false, [] { EXPECT_TRUE(force_atlk); }},
      {{"-atlk", "3"}, rejected("3", "-atlk"), true, [] { EXPECT_FALSE(force_atlk); }},
      {{"-split", "-2147483648"}, "", false, [] { EXPECT_EQ(options["split"], INT_MIN); }},
      {{"-po", "2147483647"}, "", false, [] { EXPECT_EQ(options["po"], INT_MAX); }},
      // Outside the int range: rejected, shown as typed, even without a range.
      {{"-split", "99999999999"}, rejected("99999999999", "-split"), true, nullptr},
      {{"-v", "2147483648"}, rejected("2147483648", "-v"), true, nullptr},
      {{"-cachesize", "-2147483649x"}, rejected("-2147483649x", "-cachesize"), true, nullptr},
      {{"-v", "1", "-v", "2"}, "", false, [] { EXPECT_EQ(options["verbosity"], 2); }},
      // The cache size is bounded: 2^22 slots of six caches already take 600 MB.
      {{"-cachesize", "4194304"}, "", false, [] { EXPECT_EQ(options["cachesize"], 4194304); }},
      {{"-cachesize", "4194305"}, rejected("4194305", "-cachesize"), true, nullptr},
  });
}

// Attractor numbers count from one and are stored less one, so 3 becomes 2 and 1 becomes 0, while
// 0 and negatives are refused. -control maps a name to a number, GSI to 4 and ASP to 10.
TEST(Options, AttractorNumbersCountFromOneAndShowTheWordAsTyped) {
  run_cases({
      {{"-sin", "3"}, "", false, [] { EXPECT_EQ(options["sourceindex"], 2); }},
      {{"-tin", "1"}, "", false, [] { EXPECT_EQ(options["targetindex"], 0); }},
      {{"-sin", "0"}, rejected("0", "-sin"), true, nullptr},
      {{"-sin", "-2"}, rejected("-2", "-sin"), true, nullptr},
      {{"-tin", "abc"}, rejected("abc", "-tin"), true, nullptr},
      {{"-maxpert", "-01"}, rejected("-01", "-maxpert"), true, nullptr},
      {{"-control", "GSI"}, "", false, [] { EXPECT_EQ(options["control"], 4); }},
      {{"-control", "ASP"}, "", false, [] { EXPECT_EQ(options["control"], 10); }},
      {{"-control", "oi"}, rejected("oi", "-control"), true, nullptr},
  });
}

// Flags store 1, except -n, which stores 0 in subset, and -uniparallel, which sets two keys. A
// text option takes the next word even if it looks like an option, and a prefix gains a "/" unless
// it is empty or already ends in "/" or "\".
TEST(Options, FlagsAndTexts) {
  run_cases({
      {{"-n"}, "", false, [] { EXPECT_EQ(options["subset"], 0); }},
      {{"-u"}, "", false, [] { EXPECT_EQ(options["bdd_stats"], 1); }},
      {{"-enablelimit"}, "", false, [] { EXPECT_EQ(options["enableLimit"], 1); }},
      {{"-uniparallel"},
       "",
       false,
       [] {
         EXPECT_EQ(options["uniform"], 1);
         EXPECT_EQ(options["uni-parallel"], 1);
       }},
      {{"-rmID", "ids.txt"},
       "",
       false,
       [] {
         EXPECT_EQ(options["undesiredAttractorID"], 1);
         EXPECT_EQ(undesiredAttractorID_file, "ids.txt");
       }},
      {{"-merge", "-q"},
       "",
       false,
       [] {
         EXPECT_EQ(merge_file, "-q");
         EXPECT_EQ(options["quiet"], 0);
       }},
      {{"-ufagent", ""}, "", false, [] { EXPECT_EQ(ufagent_name, ""); }},
      {{"-cex_prefix", "out"}, "", false, [] { EXPECT_EQ(cex_prefix, "out/"); }},
      {{"-p", "out/"}, "", false, [] { EXPECT_EQ(cex_prefix, "out/"); }},
      {{"-p", "out\\"}, "", false, [] { EXPECT_EQ(cex_prefix, "out\\"); }},
      {{"-p", ""}, "", false, [] { EXPECT_EQ(cex_prefix, ""); }},
  });
}

TEST(Options, Lists) {
  using ints = std::vector<int>;
  using texts = std::vector<std::string>;
  // A -keyvar word needs a dot with text on both sides, and "a.b.c" splits at its first dot.
  const std::string invalid = " is not a valid expression.\n";
  // Items that are not numbers are reported and dropped while the others are kept in order, an
  // empty list is accepted, and a repeated list option replaces the earlier list.
  run_cases({
      {{"-manualorder", "3,-1,2"},
       rejected("-1", "-manualorder"),
       true,
       [] {
         EXPECT_EQ(options["manualorder"], 1);
         EXPECT_EQ(*manualOrder, (ints{3, 2}));
       }},
      // An empty item is no number; a comma at the end adds no item.
      {{"-newtoporder", "2,,1"},
       rejected("", "-newtoporder"),
       true,
       [] {
         // The empty item between the commas is reported and dropped, leaving 2 and 1.
         EXPECT_EQ(*newTopOrder, (ints{2, 1}));
       }},
      {{"-newtoporder", ",1,"},
       rejected("", "-newtoporder"),
       true,
       [] { EXPECT_EQ(*newTopOrder, (ints{1})); }},
      {{"-manualorder", "0,1x"},
       rejected("1x", "-manualorder"),
       true,
       [] { EXPECT_EQ(*manualOrder, (ints{0})); }},
      {{"-newtoporder", ""},
       "",
       false,
       [] {
         EXPECT_EQ(options["newtoporder"], 1);
         EXPECT_TRUE(newTopOrder->empty());
       }},
      {{"-manualorder", "1,9999999999"},
       rejected("9999999999", "-manualorder"),
       true,
       [] { EXPECT_EQ(*manualOrder, (ints{1})); }},
      {{"-manualorder", "1", "-manualorder", "2"}, "", false, [] { EXPECT_EQ(*manualOrder, (ints{2})); }},
      {{"-keyvar", "a.b.c"},
       "",
       false,
       [] {
         EXPECT_EQ(key_variable[0], "a");
         EXPECT_EQ(key_variable[1], "b.c");
       }},
      {{"-keyvar", "ab"}, "ab" + invalid, true, nullptr},
      {{"-keyvar", ".x"}, ".x" + invalid, true, nullptr},
      {{"-keyvar", "a."}, "a." + invalid, true, nullptr},
      {{"-keyvars", "a.x,,b.y"},
       invalid,
       true,
       [] {
         // -keyvars flattens each agent and variable pair into two texts; the empty item is
         // reported with an empty name.
         EXPECT_EQ(*key_variables, (texts{"a", "x", "b", "y"}));
       }},
      {{"-keyvars", "a.x,"},
       "",
       false,
       [] {
         EXPECT_EQ(*key_variables, (texts{"a", "x"}));
       }},
      {{"-keyvars", "a.,b"},
       "a." + invalid + "b" + invalid,
       true,
       [] {
         // Here "a." is stored as "a" and an empty text although reported, while "b" is reported
         // and stores nothing.
         EXPECT_EQ(*key_variables, (texts{"a", ""}));
       }},
  });
}

TEST(Options, WordsAndValues) {
  // Every invalid word is followed by this text, captured once for all cases.
  const std::string help = help_text();
  // A word that is no option is reported even when it follows one, options are matched with their
  // case, and "--help" prints the help, counts as an error and lets the parse go on.
  run_cases({
      // A value option takes the next word whatever it looks like.
      {{"-dyn", "-q"}, rejected("-q", "-dyn"), true, [] { EXPECT_EQ(options["quiet"], 0); }},
      // Each invalid word is reported with the help text; a value after it is a word of its own.
      {{"-x", "3"}, "qorin invalid option: -x\n" + help + "qorin invalid option: 3\n" + help, true, nullptr},
      {{"-V", "--v", "-asynbn"},
       "qorin invalid option: -V\n" + help + "qorin invalid option: --v\n" + help +
           "qorin invalid option: -asynbn\n" + help,
       true,
       nullptr},
      // Help is an error, and parsing goes on after it.
      {{"--help", "-v", "9"}, help + rejected("9", "-v"), true, nullptr},
  });
}

// The last word is always the model file, so "-h" alone is read as the model file: no help, no
// output and no error.
TEST(Options, TheModelFileIsNeverAnOption) {
  test_globals::restore_options();
  std::vector<std::string> words = {"talven", "-h"};
  std::vector<char*> argv = {words[0].data(), words[1].data()};
  testing::internal::CaptureStdout();
  EXPECT_FALSE(read_options(2, argv.data()));
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");

  // A value option just before the model file has no value of its own: refused, whatever
  // its form, and the model file stays the model file.
  for (const char* option : {"-v", "-merge", "-keyvar", "-manualorder", "-control"}) {
    SCOPED_TRACE(option);
    words = {"talven", option, "5net.bnet"};
    argv = {words[0].data(), words[1].data(), words[2].data()};
    testing::internal::CaptureStdout();
    // Each option lacks a value because the model file comes next, so it is refused with that
    // file's name shown as its value.
    EXPECT_TRUE(read_options(3, argv.data()));
    EXPECT_EQ(testing::internal::GetCapturedStdout(), rejected("5net.bnet", option));
  }
  // No refused run stored a value, and the globals were restored only before the loop, so these
  // defaults hold after all five runs.
  EXPECT_EQ(options["verbosity"], 0);
  EXPECT_EQ(merge_file, "");
}

}  // namespace
