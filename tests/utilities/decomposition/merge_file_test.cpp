/*
 * Tests reading and checking merge groups: parse_merge_groups turns text, one bracketed list of
 * SCC numbers per line, into groups, and check_merge_groups tests those groups against parent sets
 * and gives each group's parent groups. The split and read_decimal helpers are tested on their
 * own. Both group functions return an empty message on success and otherwise name the line or SCC
 * at fault.
 */
#include "utilities/decomposition/merge_file.h"

#include <gtest/gtest.h>

#include <sstream>

#include "utilities/common/text_split.h"

using groups_t = std::vector<std::vector<int>>;

TEST(MergeFile, ListsAreReadOnePerLine) {
  struct case_t {
    std::string text;
    groups_t groups;
    std::string problem;
  };
  // Text before the bracket, quotes, spaces, blank lines and a trailing \r are tolerated; numbers
  // too large for an int are rejected like any other bad entry.
  const std::vector<case_t> cases = {
      {"group A: [0, 1]\n['2']\n[3,4]\n", {{0, 1}, {2}, {3, 4}}, ""},
      {"\n[1]\n\n  \n[ 0 ,2 ]\r\n", {{1}, {0, 2}}, ""},
      {"[0]", {{0}}, ""},
      {"", {}, ""},
      {"[0]\n0, 1\n", {}, "line 2 holds no list in brackets"},
      {"[0,]\n", {}, "line 1 has an empty entry"},
      {"[]\n", {}, "line 1 has an empty entry"},
      {"[0,,1]\n", {}, "line 1 has an empty entry"},
      {"[0]\n[1a]\n", {}, "line 2: \"1a\" is not an SCC number"},
      {"[x]\n", {}, "line 1: \"x\" is not an SCC number"},
      {"[99999999999]\n", {}, "line 1: \"99999999999\" is not an SCC number"},
  };
  for (const case_t& c : cases) {
    std::istringstream in(c.text);
    groups_t groups;
    EXPECT_EQ(parse_merge_groups(in, &groups), c.problem) << c.text;
    // Groups are compared only on success; what a failed parse leaves in them is not checked.
    if (c.problem.empty()) {
      EXPECT_EQ(groups, c.groups) << c.text;
    }
  }
}

// SCCs of a diamond 3 -> {1, 2} -> 0 and a separate root 4 -> 0.
TEST(MergeFile, GroupsMustPartitionTheSccsParentsFirst) {
  // parents[i] holds the parent SCCs of SCC i.
  std::set<int> p0{1, 2, 4}, p1{3}, p2{3}, p3, p4;
  const std::vector<std::set<int>*> parents{&p0, &p1, &p2, &p3, &p4};
  struct case_t {
    groups_t groups;
    std::vector<std::set<int>> group_parents;
    std::string problem;
  };
  // group_parents[g] lists the groups holding a parent of a member of g, leaving out parents
  // inside g: for {3, 1}, {4, 2, 0}, SCC 0's parents 2 and 4 share its group and 1 is in group 0,
  // giving {{}, {0}}.
  const std::vector<case_t> cases = {
      {{{3}, {4}, {2}, {1}, {0}}, {{}, {}, {0}, {0}, {1, 2, 3}}, ""},
      {{{4, 3}, {1, 2}, {0}}, {{}, {0}, {0, 1}}, ""},
      {{{0, 1, 2, 3, 4}}, {{}}, ""},
      {{{3, 1}, {4, 2, 0}}, {{}, {0}}, ""},
      {{{3, 2}, {1}, {0}}, {}, "SCC 4 is in no group"},
      {{{3}, {4, 1, 2}, {0, 3}}, {}, "SCC 3 is listed twice"},
      {{{3, 4, 1, 2, 0, 5}}, {}, "SCC 5 does not exist (the network has 5 SCCs)"},
      {{{-1}, {3, 4, 1, 2, 0}}, {}, "SCC -1 does not exist (the network has 5 SCCs)"},
      {{{3, 4, 1}, {0}, {2}}, {}, "SCC 2, a parent of SCC 0, is in line 3, after its child's line 2"},
      {{}, {}, "SCC 0 is in no group"},
  };
  for (const case_t& c : cases) {
    std::vector<std::set<int>> group_parents;
    EXPECT_EQ(check_merge_groups(c.groups, parents, &group_parents), c.problem);
    if (c.problem.empty()) {
      EXPECT_EQ(group_parents, c.group_parents);
    }
  }
}

// Empty pieces between separators are kept, so "" splits into one empty piece.
TEST(MergeFile, SplitKeepsEmptyPieces) {
  const std::vector<std::pair<std::string, std::vector<std::string>>> cases = {
      {"a,b", {"a", "b"}}, {"a,", {"a", ""}}, {",a", {"", "a"}}, {"", {""}}, {"abc", {"abc"}}};
  for (const auto& c : cases) {
    std::vector<std::string> pieces;
    split(c.first, ',', pieces);
    EXPECT_EQ(pieces, c.second) << c.first;
  }
  int value = 0;
  EXPECT_TRUE(read_decimal("-12", &value));
  EXPECT_EQ(value, -12);
  EXPECT_TRUE(read_decimal("+7", &value));
  EXPECT_EQ(value, 7);
  // read_decimal takes an optional sign and rejects empty text, a lone sign, inner spaces, a
  // fraction and 2147483648, one past the largest 32-bit int.
  for (const char* bad : {"", "-", "1 2", "3.0", "2147483648"})
    EXPECT_FALSE(read_decimal(bad, &value)) << bad;
}
