// Text a character at a time, and text escaped as a line-oriented report prints it.

#include <gtest/gtest.h>

#include <string>

#include "tramvel/base/escape.h"
#include "tramvel/base/utf8.h"

namespace tramvel::base {
namespace {

TEST(Utf8, FirstCharacterTakesOnlyWellFormedSequences) {
  struct Case {
    std::string text;
    char32_t code;
    size_t length;
  };
  const Case cases[] = {
      {"a", 'a', 1},
      {"\xc3\xa9x", 0xe9, 2},
      {"\xe2\x82\xac", 0x20ac, 3},
      {"\xf0\x9f\x98\x80", 0x1f600, 4},
      {"\xf4\x8f\xbf\xbf", 0x10ffff, 4},
      {"", 0, 0},
      {"\xa9", 0, 0},              // a continuation byte alone
      {"\xc3", 0, 0},              // cut short
      {"\xc3x", 0, 0},             // not continued
      {"\xc0\xaf", 0, 0},          // overlong '/'
      {"\xe0\x80\xaf", 0, 0},      // overlong
      {"\xed\xa0\x80", 0, 0},      // a surrogate
      {"\xf4\x90\x80\x80", 0, 0},  // past U+10FFFF
      {"\xff", 0, 0},
  };
  for (const Case& c : cases) {
    Utf8Character ch = firstCharacter(c.text);
    EXPECT_EQ(ch.length, c.length) << c.text;
    if (c.length) {
      EXPECT_EQ(ch.code, c.code) << c.text;
      EXPECT_EQ(encodeCharacter(c.code), c.text.substr(0, c.length));
    }
  }
  EXPECT_EQ(encodeCharacter(0xd800), "");
  EXPECT_EQ(encodeCharacter(0x110000), "");
  EXPECT_TRUE(isUtf8("caf\xc3\xa9"));
  EXPECT_FALSE(isUtf8("caf\xc3"));
}

// Whatever a text holds, its escaped form is one line of valid UTF-8 that a terminal shows as
// text: control characters, C1 controls and bytes of no character all come out as escapes.
TEST(EscapeText, LeavesNoControlAndNoByteOfNoCharacter) {
  struct Case {
    std::string text;
    std::string escaped;
  };
  const Case cases[] = {
      {"plain \"text\"", "plain \\\"text\\\""},
      {"a\nb\tc\r\x1b[0m\x7f\\", "a\\nb\\tc\\r\\x1b[0m\\x7f\\\\"},
      {"caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x98\x80", "caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x98\x80"},
      {"\xc2\x85\xc2\x9b[0m", "\\u0085\\u009b[0m"},
      {"\xc3", "\\xc3"},
      {"\xc3\xa9\xa9", "\xc3\xa9\\xa9"},
      {"\xff\xfe", "\\xff\\xfe"},
      {"\xed\xa0\x80", "\\xed\\xa0\\x80"},
      {"\xe2\x82", "\\xe2\\x82"},
      {"\xc0\x9b", "\\xc0\\x9b"},
  };
  for (const Case& c : cases) {
    std::string e = escapeText(c.text);
    EXPECT_EQ(e, c.escaped);
    EXPECT_TRUE(isUtf8(e)) << e;
  }
  EXPECT_EQ(escapeText("\"", false), "\"");
  EXPECT_EQ(quoteText("\xe9"), "\"\\xe9\"");
}

}  // namespace
}  // namespace tramvel::base
