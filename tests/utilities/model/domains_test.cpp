// Bit codes, decoding, texts and value ADDs of the three variable domains.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <set>
#include <sstream>

#include "support/assignments.h"
#include "support/encoding_fixture.h"
#include "support/model_builder.h"
#include "support/model_test_support.h"
#include "utilities/model/domains.h"
#include "support/scratch_dir.h"

namespace {

// Entry 1 becomes '1', -1 becomes '0' and anything else (a free position) becomes '_', so {-1, 1,
// 0} gives "01_".
std::string pattern_text(const std::vector<int>& pattern) {
  std::string text;
  for (int entry : pattern) text += entry == 1 ? '1' : entry == -1 ? '0' : '_';
  return text;
}

// Most significant bit first: pattern 6 with width 3 gives {true, true, false}, which matches how
// the tests number patterns.
std::vector<bool> bits_of(unsigned pattern, int width) {
  std::vector<bool> bits(width);
  for (int p = 0; p < width; ++p) bits[p] = (pattern >> (width - 1 - p)) & 1;
  return bits;
}

// One name pool shared by every test in this file.
name_pool names;

}  // namespace

// --- Boolean domain -------------------------------------------------------------------

TEST(BooleanDomain, TextsReadTheFirstBit) {
  // x reads only bit 3; the other bits are set to arbitrary values to show they are ignored.
  encoding_fixture space(5);
  basictype x(names("x"));
  x.set_index_begin(3);
  x.set_index_end(3);
  EXPECT_EQ(x.to_string(), "x: boolean");
  EXPECT_EQ(x.BDD_length(), 1);
  for (bool bit : {true, false}) {
    BDD state = space.state({false, true, false, bit, true});
    EXPECT_EQ(x.state_to_str(state, space.v()), bit ? "x=true" : "x=false");
    EXPECT_EQ(x.state_to_number(state, space.v()), bit ? "1" : "0");
    // print_state writes no trailing newline.
    EXPECT_EQ(captured([&] { x.print_state("  ", state, space.v()); }), bit ? "  x = true" : "  x = false");
    EXPECT_TRUE(x.is_valid_state(state, space.v()));
  }
}

TEST(BooleanDomain, XmlLine) {
  encoding_fixture space(1);
  basictype x(names("x"));
  x.set_index_begin(0);
  x.set_index_end(0);
  scratch_dir scratch;
  std::string path = scratch.file("state.xml");
  {
    std::ofstream out(path);
    x.print_stateXML(&out, space.state({true}), space.v());
  }
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  EXPECT_EQ(text.str(), "        <variable name=\"x\">true</variable>\n");
}

TEST(BooleanDomain, CacheKeyFollowsTheFirstBit) {
  basictype x(names("x"));
  // Before a first bit is set the key is empty and the first bit is -1; the key then joins the
  // name and the first bit, so same-named variables on different bits get distinct keys.
  EXPECT_EQ(x.get_add_cache_key(), "");
  EXPECT_EQ(x.get_index_begin(), -1);
  x.set_index_begin(12);
  EXPECT_EQ(x.get_add_cache_key(), "_x_12");
  basictype other_x(names("x"));
  other_x.set_index_begin(3);
  EXPECT_NE(other_x.get_add_cache_key(), x.get_add_cache_key());
}

TEST(BooleanDomain, ValueAddIsTheBitAndIsCached) {
  encoding_fixture space(2);
  basictype x(names("x"));
  x.set_index_begin(1);
  x.set_index_end(1);
  std::map<std::string, ADD>& cache = *space.params()->add_cache;
  ADD first = x.build_ADD_tree(&space.manager(), space.params()->state_add_vars, &cache);
  // The ADD is 1 where bit 1 is set and 0 elsewhere; bit 0 has no effect.
  EXPECT_TRUE(add_is(first, space.state({false, true}), 1));
  EXPECT_TRUE(add_is(first, space.state({true, false}), 0));
  ASSERT_EQ(cache.size(), 1u);
  EXPECT_TRUE(cache.count("_x_1"));
  // A second request is answered from the cache, not rebuilt.
  cache["_x_1"] = space.manager().constant(9);
  EXPECT_TRUE(x.build_ADD_tree(&space.manager(), space.params()->state_add_vars, &cache) ==
              space.manager().constant(9));
  EXPECT_EQ(cache.size(), 1u);
}

TEST(BooleanDomain, ValueSetsAndConstraint) {
  encoding_fixture space(1);
  basictype x(names("x"));
  x.set_index_begin(0);
  x.set_index_end(0);
  // Both codes of one bit are valid, so the constraint is constant true.
  EXPECT_TRUE(x.build_all_BDDs(&space.manager(), &space.v()).IsOne());
  // Whatever count is asked for, here 1, 2 or 7, the result is always the two sets true and false.
  for (unsigned n : {1u, 2u, 7u}) {
    std::vector<BDD*> sets;
    x.build_individual_BDD(&space.manager(), &space.v(), &sets, n);
    ASSERT_EQ(sets.size(), 2u);
    EXPECT_TRUE(*sets[0] == space.v()[0]);
    EXPECT_TRUE(*sets[1] == !space.v()[0]);
    // The caller owns the returned sets and deletes them.
    for (BDD* b : sets) delete b;
  }
  EXPECT_EQ(captured([&] { x.print_value_index(); }), "true: 1\nfalse: 0\n");
}

// --- Bounded integers -------------------------------------------------------------------

struct range_codes {
  int lower, upper;
  std::vector<std::string> codes;  // the pattern of each value from lower up
};

TEST(BoundedInteger, CodesOfTheWorkedExamples) {
  // A range may use fewer codes than 2^width, and some values then take a free position; for 0..2,
  // value 1 is "1_" (both 10 and 11) and value 2 is "01".
  const std::vector<range_codes> cases = {
      {0, 1, {"0", "1"}},
      {0, 3, {"00", "01", "10", "11"}},
      {0, 2, {"00", "1_", "01"}},
      {0, 4, {"000", "01_", "10_", "11_", "001"}},
      {0, 5, {"000", "010", "10_", "11_", "001", "011"}},
      {7, 7, {"_"}},
      {-2, 1, {"00", "01", "10", "11"}},
  };
  for (const range_codes& c : cases) {
    SCOPED_TRACE(std::to_string(c.lower) + ".." + std::to_string(c.upper));
    rangedint x(names("x"), c.lower, c.upper);
    // The width is the length of any code of the case.
    EXPECT_EQ(x.BDD_length(), static_cast<int>(c.codes[0].size()));
    std::string listing;
    for (int v = c.lower; v <= c.upper; ++v) {
      EXPECT_EQ(pattern_text(*x.get_value_index(v)), c.codes[v - c.lower]);
      listing += std::to_string(v) + ": " + c.codes[v - c.lower] + "\n";
    }
    EXPECT_EQ(captured([&] { x.print_value_index(); }), listing);
    // Values just outside the range have no pattern.
    EXPECT_EQ(x.get_value_index(c.lower - 1), nullptr);
    EXPECT_EQ(x.get_value_index(c.upper + 1), nullptr);
  }
}

TEST(BoundedInteger, DecodingOfTheWorkedExamples) {
  struct decode_case {
    int lower, upper;
    std::vector<int> values;  // the value of each pattern 0 .. 2^bits - 1
  };
  // For 0..4 (width 3), pattern 1 (001) decodes to 4 and patterns 2 and 3 (010, 011) decode to 1,
  // which agrees with the codes "001" and "01_" above.
  const std::vector<decode_case> cases = {
      {0, 4, {0, 4, 1, 1, 2, 2, 3, 3}},
      {0, 5, {0, 4, 1, 5, 2, 2, 3, 3}},
      {7, 7, {7, 7}},
      {-2, 1, {-2, -1, 0, 1}},
  };
  for (const decode_case& c : cases) {
    rangedint x(names("x"), c.lower, c.upper);
    for (unsigned p = 0; p < c.values.size(); ++p)
      EXPECT_EQ(x.find_value_by_index(bits_of(p, x.BDD_length())), c.values[p])
          << c.lower << ".." << c.upper << " pattern " << p;
  }
}

// Every pattern of every small range decodes into the range, and the patterns of the values
// (free positions taken both ways) partition all patterns.
TEST(BoundedInteger, EveryPatternIsExactlyOneValue) {
  for (int lower : {-3, 0, 5}) {
    for (int size = 1; size <= 20; ++size) {
      rangedint x(names("x"), lower, lower + size - 1);
      int width = x.BDD_length();
      // The width must supply at least one pattern per value.
      ASSERT_GE(1 << width, size);
      // owner[p] counts how many value patterns match bit pattern p.
      std::vector<int> owner(1 << width, 0);
      for (int v = lower; v < lower + size; ++v) {
        auto pattern = x.get_value_index(v);
        for (unsigned p = 0; p < owner.size(); ++p) {
          std::vector<bool> bits = bits_of(p, width);
          bool matches = true;
          // A position matches when it is free (0) or when its 1/-1 agrees with the bit.
          for (int k = 0; k < width; ++k)
            if ((*pattern)[k] != 0 && ((*pattern)[k] == 1) != bits[k]) matches = false;
          if (!matches) continue;
          ++owner[p];
          EXPECT_EQ(x.find_value_by_index(bits), v) << "range from " << lower << " size " << size;
        }
      }
      // Every pattern owned exactly once means the value patterns partition all 2^width patterns.
      for (unsigned p = 0; p < owner.size(); ++p)
        EXPECT_EQ(owner[p], 1) << "pattern " << p << " size " << size;
      // Expected only for sizes that are powers of two above 1; size 1 still has two patterns, so
      // it is false there.
      EXPECT_TRUE(x.is_power_of_two() == ((size & (size - 1)) == 0 && size > 1));
    }
  }
}

TEST(BoundedInteger, StateTextAndValueAddAgreeWithDecoding) {
  for (auto [lower, upper] : std::vector<std::pair<int, int>>{{0, 4}, {-2, 1}, {7, 7}, {3, 9}, {-5, 200}}) {
    rangedint x(names("x"), lower, upper);
    int width = x.BDD_length();
    // Two bits beyond x (bit 0 and bit width+1) are varied too, to show they have no effect on the
    // result.
    encoding_fixture space(width + 2);
    x.set_index_begin(1);
    x.set_index_end(width);
    ADD value = x.build_ADD_tree(&space.manager(), space.params()->state_add_vars, space.params()->add_cache);
    for_each_assignment(space, bit_range(0, width + 1), [&](const BDD& state, const std::vector<bool>& bits) {
      // Decodes only bits 1 through width, the bits x occupies.
      int decoded = x.find_value_by_index(std::vector<bool>(bits.begin() + 1, bits.begin() + 1 + width));
      ASSERT_EQ(x.state_to_str(state, space.v()), "x=" + std::to_string(decoded));
      ASSERT_TRUE(add_is(value, state, decoded)) << lower << ".." << upper << " value " << decoded;
      // Every state counts as valid for a bounded integer, including the patterns that are not the
      // lowest for their value.
      ASSERT_TRUE(x.is_valid_state(state, space.v()));
    });
  }
}

TEST(BoundedInteger, TextsOfAState) {
  encoding_fixture space(3);
  rangedint x(names("x"), 0, 4);
  x.set_index_begin(0);
  x.set_index_end(2);
  // Pattern 101 is pattern 5, which decodes to 2 in the 0..4 table above.
  BDD state = space.state({true, false, true});
  EXPECT_EQ(x.to_string(), "x: 0 .. 4");
  EXPECT_EQ(x.state_to_str(state, space.v()), "x=2");
  EXPECT_EQ(x.state_to_number(state, space.v()), "1");
  EXPECT_EQ(captured([&] { x.print_state("  ", state, space.v()); }), "  x = 2");
}

TEST(BoundedInteger, SingleValueRangeHasAConstantAdd) {
  encoding_fixture space(1);
  rangedint x(names("x"), 7, 7);
  x.set_index_begin(0);
  x.set_index_end(0);
  // Both patterns of the one bit decode to 7, so the value ADD does not depend on the bit.
  EXPECT_TRUE(x.build_ADD_tree(&space.manager(), space.params()->state_add_vars, space.params()->add_cache) ==
              space.manager().constant(7));
  // Both patterns mean 7; the valid code is the one with the bit 0.
  EXPECT_TRUE(x.build_all_BDDs(&space.manager(), &space.v()) == !space.v()[0]);
}

// Against every pattern of small ranges: the valid codes are one pattern per value, the
// lowest of the patterns that decode to it; value_at_most holds exactly where the decoded
// value is at most k, for k around and inside the range.
TEST(BoundedInteger, ValidCodesAndComparisonsWithConstantsMatchDecoding) {
  for (int lower : {-3, 0, 5}) {
    for (int size = 1; size <= 13; ++size) {
      const int upper = lower + size - 1;
      rangedint x(names("x"), lower, upper);
      const int width = x.BDD_length();
      encoding_fixture space(width + 1);
      x.set_index_begin(1);
      x.set_index_end(width);
      SCOPED_TRACE(std::to_string(lower) + ".." + std::to_string(upper));
      // The constraint keeps one code per value; for 0..2, value 1 owns 10 and 11, and only 10 is
      // valid.
      const BDD valid = x.build_all_BDDs(&space.manager(), &space.v());
      std::vector<int> valid_codes(size, 0);
      std::set<int> seen;
      // Patterns run in ascending order, so the first pattern decoding to a value is the lowest
      // one for it.
      for (unsigned p = 0; p < (1u << width); ++p) {
        const int value = x.find_value_by_index(bits_of(p, width));
        std::vector<bool> state = bits_of(p, width);
        // Bit 0 lies outside x and is fixed to false.
        state.insert(state.begin(), false);
        const BDD s = space.state(state);
        const bool lowest = seen.insert(value).second;
        EXPECT_EQ(!(s & valid).IsZero(), lowest) << "pattern " << p;
        if (!(s & valid).IsZero()) ++valid_codes[value - lower];
        // k runs from two below the range to two above it; it is a long long, so the bounds stay
        // outside the range without overflow.
        for (long long k = lower - 2; k <= upper + 2; ++k)
          EXPECT_EQ(!(s & x.value_at_most(&space.manager(), space.v(), k)).IsZero(), value <= k)
              << "pattern " << p << " k " << k;
      }
      // Each value has exactly one valid code.
      EXPECT_EQ(valid_codes, std::vector<int>(size, 1));
    }
  }
}

// Ranges at the ends of the int range: sizes up to 2^31 - 1 values and the bound -2^31.
TEST(BoundedInteger, RangesAtTheEndsOfTheIntRange) {
  // From these cases, a range fits when its size upper - lower + 1 is at most 2^31 - 1: -2^31..-2
  // fits, while -2^31..-1 (size 2^31) does not.
  EXPECT_TRUE(rangedint::fits_in_int(-2147483647 - 1, -2));
  EXPECT_FALSE(rangedint::fits_in_int(-2147483647 - 1, -1));
  EXPECT_TRUE(rangedint::fits_in_int(0, 2147483646));
  EXPECT_FALSE(rangedint::fits_in_int(0, 2147483647));
  EXPECT_FALSE(rangedint::fits_in_int(-2147483647, 0));
  EXPECT_FALSE(rangedint::fits_in_int(-2147483647 - 1, 2147483647));
  struct end_case {
    int lower, upper, width;
  } cases[] = {
      {-2147483647 - 1, -2147483647 - 1, 1}, {2147483647, 2147483647, 1}, {-2147483647 - 1, -2147483647, 1},
      {2147483646, 2147483647, 1},           {0, 2147483646, 31},         {-2147483647 - 1, -2, 31}};
  for (const end_case& c : cases) {
    rangedint x(names("x"), c.lower, c.upper);
    SCOPED_TRACE(std::to_string(c.lower) + ".." + std::to_string(c.upper));
    EXPECT_EQ(x.BDD_length(), c.width);
    // The size is computed in long long, because it can exceed the int range.
    EXPECT_EQ(x.get_length(), static_cast<long long>(c.upper) - c.lower + 1);
    for (int v : {c.lower, c.upper}) {
      auto pattern = x.get_value_index(v);
      ASSERT_NE(pattern, nullptr);
      std::vector<bool> bits;
      // Free positions are read as 0 to get one concrete code.
      for (int entry : *pattern) bits.push_back(entry == 1);
      EXPECT_EQ(x.find_value_by_index(bits), v);
    }
  }
}

TEST(BoundedInteger, ValueSets) {
  encoding_fixture space(3);
  rangedint x(names("x"), 0, 4);
  x.set_index_begin(0);
  x.set_index_end(2);
  // The values each set must hold, for a few counts.
  const std::vector<std::pair<unsigned, std::vector<std::vector<int>>>> cases = {
      {2, {{0, 1, 2}, {3, 4}}},
      {3, {{0, 1}, {2, 3}, {4}}},
      {5, {{0}, {1}, {2}, {3}, {4}}},
      {9, {{0}, {1}, {2}, {3}, {4}}},
  };
  // For 0..4 the values are split into consecutive groups; any count of 5 or more gives one set
  // per value, so 9 still gives five sets.
  for (const auto& [n, groups] : cases) {
    std::vector<BDD*> sets;
    x.build_individual_BDD(&space.manager(), &space.v(), &sets, n);
    ASSERT_EQ(sets.size(), groups.size()) << "n = " << n;
    for (size_t g = 0; g < groups.size(); ++g) {
      // Each state of bits 0 to 2 lies in set g exactly when its decoded value belongs to group g.
      for_each_assignment(space, bit_range(0, 2), [&](const BDD& state, const std::vector<bool>& bits) {
        int value = x.find_value_by_index(bits);
        bool expected = std::count(groups[g].begin(), groups[g].end(), value) > 0;
        EXPECT_EQ(state <= *sets[g], expected) << "n = " << n << " group " << g << " value " << value;
      });
    }
    for (BDD* b : sets) delete b;
  }
}

// --- Enumerations -----------------------------------------------------------------------

enumerate* colours(std::initializer_list<std::string> values) {
  // Returns a heap enumeration named c that the caller must free.
  return new enumerate(names("c"), new std::set<std::string>(values));
}

TEST(Enumeration, CodesInSortedOrder) {
  std::unique_ptr<enumerate> c(colours({"yellow", "green", "red"}));
  EXPECT_EQ(c->BDD_length(), 2);
  // Codes follow sorted order (green 00, red 01, yellow 10); the unused pattern 11 decodes to an
  // empty name.
  EXPECT_EQ(*c->get_value_index("green"), (std::vector<bool>{false, false}));
  EXPECT_EQ(*c->get_value_index("red"), (std::vector<bool>{false, true}));
  EXPECT_EQ(*c->get_value_index("yellow"), (std::vector<bool>{true, false}));
  EXPECT_EQ(c->get_value_index("blue"), nullptr);
  EXPECT_FALSE(c->is_valid_value("blue"));
  EXPECT_TRUE(c->is_valid_value("red"));
  EXPECT_EQ(c->find_value_by_index({true, true}), "");
  EXPECT_EQ(c->to_string(), "c: { green, red, yellow }");
  EXPECT_EQ(captured([&] { c->print_value_index(); }), "green: 00\nred: 01\nyellow: 10\n");
  EXPECT_FALSE(c->is_power_of_two());
  EXPECT_EQ(c->get_number_of_elements(), 3);
}

struct enumeration_case {
  std::vector<std::string> values;
  int width;
  std::vector<std::string> by_pattern;  // the decoded name of each pattern ("" invalid)
};

// Decoding, state texts, validity, the valid-code constraint and the ordinal ADD, pattern by
// pattern, for one, three and four values.
TEST(Enumeration, EveryPatternDecodes) {
  // Values are sorted before coding, so {"d","c","b","a"} puts a at 00; an empty entry in
  // by_pattern marks an invalid pattern.
  const std::vector<enumeration_case> cases = {
      {{"on"}, 1, {"on", ""}},
      {{"yellow", "green", "red"}, 2, {"green", "red", "yellow", ""}},
      {{"d", "c", "b", "a"}, 2, {"a", "b", "c", "d"}},
      {{"v1", "v2", "v3", "v4", "v5"}, 3, {"v1", "v2", "v3", "v4", "v5", "", "", ""}},
  };
  for (const enumeration_case& ec : cases) {
    // One bit beyond the value bits, bit 0, stays outside c.
    encoding_fixture space(ec.width + 1);
    enumerate c(names("c"), new std::set<std::string>(ec.values.begin(), ec.values.end()));
    ASSERT_EQ(c.BDD_length(), ec.width);
    c.set_index_begin(1);
    c.set_index_end(ec.width);
    ADD ordinal =
        c.build_ADD_tree(&space.manager(), space.params()->state_add_vars, space.params()->add_cache);
    BDD valid = c.build_all_BDDs(&space.manager(), &space.v());
    for_each_assignment(space, bit_range(0, ec.width), [&](const BDD& state, const std::vector<bool>& bits) {
      unsigned pattern = 0;
      // Builds the pattern from bits 1 through width, most significant first.
      for (int k = 1; k <= ec.width; ++k) pattern = 2 * pattern + bits[k];
      const std::string& name = ec.by_pattern[pattern];
      EXPECT_EQ(c.state_to_str(state, space.v()), "c=" + name);
      EXPECT_EQ(c.is_valid_state(state, space.v()), !name.empty());
      EXPECT_EQ(state <= valid, !name.empty());
      // The ordinal is pattern + 1 for a valid pattern (red, pattern 1, gives 2) and 0 for an
      // invalid one.
      EXPECT_TRUE(add_is(ordinal, state, name.empty() ? 0 : pattern + 1)) << "pattern " << pattern;
    });
    // With one value, pattern 1 is invalid, so both sides are false; with four values every
    // pattern is used, so both are true.
    EXPECT_EQ(valid.IsOne(), c.is_power_of_two());
  }
}

TEST(Enumeration, SingleValueConstraintIsTheNegatedBit) {
  encoding_fixture space(1);
  enumerate c(names("c"), new std::set<std::string>{"on"});
  c.set_index_begin(0);
  c.set_index_end(0);
  // The only value has code 0, so the valid states are those where the bit is clear.
  EXPECT_TRUE(c.build_all_BDDs(&space.manager(), &space.v()) == !space.v()[0]);
}

TEST(Enumeration, TextsOfAState) {
  encoding_fixture space(2);
  std::unique_ptr<enumerate> c(colours({"yellow", "green", "red"}));
  c->set_index_begin(0);
  c->set_index_end(1);
  EXPECT_EQ(c->state_to_str(space.state({false, true}), space.v()), "c=red");
  // The invalid pattern 11 prints an empty value after "c=".
  EXPECT_EQ(c->state_to_str(space.state({true, true}), space.v()), "c=");
  EXPECT_EQ(captured([&] { c->print_state("", space.state({true, false}), space.v()); }), "c = yellow");
  std::unique_ptr<enumerate> empty(new enumerate(names("e"), new std::set<std::string>));
  // An enumeration with no values prints empty braces.
  EXPECT_EQ(empty->to_string(), "e: { }");
}

TEST(Enumeration, ValueSets) {
  encoding_fixture space(3);
  enumerate c(names("c"), new std::set<std::string>{"a", "b", "c", "d", "e"});
  c.set_index_begin(0);
  c.set_index_end(2);
  // Five values: two sets give abc and de, four give ab, c, d, e, and a count of six is capped at
  // one set per value.
  const std::vector<std::pair<unsigned, std::vector<std::string>>> cases = {
      {2, {"abc", "de"}},
      {4, {"ab", "c", "d", "e"}},
      {6, {"a", "b", "c", "d", "e"}},
  };
  for (const auto& [n, groups] : cases) {
    std::vector<BDD*> sets;
    c.build_individual_BDD(&space.manager(), &space.v(), &sets, n);
    ASSERT_EQ(sets.size(), groups.size());
    for (size_t g = 0; g < groups.size(); ++g) {
      BDD expected = space.manager().bddZero();
      // Each character names one value; the expected set is the union of the value BDDs in the
      // group.
      for (char value : groups[g])
        expected |= c.value_BDD(&space.manager(), &space.v(), std::string(1, value));
      EXPECT_TRUE(*sets[g] == expected) << "n = " << n << " group " << g;
    }
    for (BDD* b : sets) delete b;
  }
}
