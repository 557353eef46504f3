// Outside text in messages: control bytes and bytes outside well-formed UTF-8 characters are
// written as escapes, everything else stays, and escaping twice changes nothing more.
#include "utilities/common/printable_text.h"

#include <gtest/gtest.h>

TEST(PrintableText, ControlBytesAndBytesOutsideUtf8CharactersAreEscaped) {
  const struct {
    const char* what;
    // Input bytes handed to printable.
    std::string text;
    // Expected result: escapes spelled as backslash sequences of plain ASCII, kept as is in every
    // valid case.
    std::string shown;
  } cases[] = {
      {"plain text", "a, b & !c", "a, b & !c"},
      {"control bytes", "a\n\t\r\x1b[2J\x7f", "a\\n\\t\\r\\x1b[2J\\x7f"},
      {"characters of two, three and four bytes", "\xc3\xa9 \xe2\x82\xac \xf0\x9f\x98\x80",
       "\xc3\xa9 \xe2\x82\xac \xf0\x9f\x98\x80"},
      {"a byte never in UTF-8", "b\xff", "b\\xff"},
      {"a lone continuation byte", "\x80x", "\\x80x"},
      {"a character cut off at the end", "a\xc3", "a\\xc3"},
      {"a character cut off before an ASCII byte", "\xe2\x82,", "\\xe2\\x82,"},
      {"a longer encoding than needed", "\xc0\xaf \xe0\x80\xaf", "\\xc0\\xaf \\xe0\\x80\\xaf"},
      {"a surrogate", "\xed\xa0\x80", "\\xed\\xa0\\x80"},
      {"beyond U+10FFFF", "\xf4\x90\x80\x80", "\\xf4\\x90\\x80\\x80"},
      {"the last code point", "\xf4\x8f\xbf\xbf", "\xf4\x8f\xbf\xbf"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(printable(c.text), c.shown);
    // Feeding the expected result back in must return it unchanged, since a second pass must not
    // escape the backslashes the first pass wrote.
    EXPECT_EQ(printable(c.shown), c.shown);
  }
  // The second argument names control bytes to leave alone: newline and tab pass through, while
  // \x01 is still escaped.
  EXPECT_EQ(printable("a\nb\tc\x01", "\n\t"), "a\nb\tc\\x01");
}
