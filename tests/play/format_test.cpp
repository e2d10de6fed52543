// How play prints values: the forms that users' scripts match.

#include <gtest/gtest.h>

#include "play/actions.h"
#include "play/format.h"
#include "play/script.h"

namespace tramvel::play {
namespace {

using host::Variant;

TEST(PlayFormat, EachKindHasItsForm) {
  struct Case {
    Variant value;
    const char* text;
  };
  // Quotes inside the name check that a font's form escapes text as a plain string does.
  auto font = host::Font::make("Arial \"Bold\"", 9);
  const Case cases[] = {
      {Variant::ofBoolean(host::True), "True"},
      {Variant::ofBoolean(host::False), "False"},
      {Variant::ofBoolean(5), "5"},
      {Variant::ofInteger(-3), "-3"},
      {Variant::ofLong(2147483647), "2147483647"},
      {Variant::ofSingle(0.1f), "0.1"},
      {Variant::ofDouble(2.5), "2.5"},
      {Variant::ofDouble(1e21), "1e+21"},
      {Variant::ofString("a\"b\\c"), "\"a\\\"b\\\\c\""},
      {Variant::ofColour(0x8000000F), "0x8000000F"},
      {Variant::ofColour(0xFF), "0x000000FF"},
      {Variant::ofObject(host::Picture::empty()), "Picture(0)"},
      {Variant::nothing(), "Nothing"},
      {Variant(), "Empty"},
      {Variant::ofObject(font), "Font(\"Arial \\\"Bold\\\"\", 9)"},
  };
  // Colours are padded to eight hex digits, so 0xFF prints as 0x000000FF. A Boolean that is
  // neither True nor False prints its number, and an empty picture, Nothing and an empty Variant
  // each print differently.
  for (const Case& c : cases) EXPECT_EQ(formatValue(c.value), c.text);
}

TEST(PlayFormat, ValuesParseBackToWhatPrints) {
  for (const char* text :
       {"True", "False", "-7", "2.5", "0x8000000F", "\"a\\\"b\\\\c\"", "Nothing"})
    EXPECT_EQ(formatValue(parseValue(text).resolve()), text);
  // Too large for a 32-bit Long, whose limit is 2147483647, so the number becomes a Double and no
  // error is raised.
  EXPECT_EQ(parseValue("3000000000").value.kind(), host::VariantKind::Double);
  EXPECT_TRUE(parseValue("empty").resolve().toPicture()->isEmpty());
  // Literals are case-sensitive, and a hex prefix or a decimal point needs digits after it.
  EXPECT_THROW(parseValue("true"), ParseError);
  EXPECT_THROW(parseValue("0x"), ParseError);
  EXPECT_THROW(parseValue("1."), ParseError);
}

TEST(PlayActions, NewKindsComeFromTheirOwnTable) {
  // Nothing here undoes the registration, so the table is static and lives as long as the program.
  static const ActionKind extra[] = {
      {"apply", false, [](std::string_view) {
         return Action{"apply", [](Runner& r) { r.print("applied"); }};
       }}};
  // Must come before the registration, which makes the name known.
  EXPECT_THROW(parseAction("apply"), ParseError);
  registerActionKinds(extra);
  EXPECT_EQ(parseAction("apply").text, "apply");
  EXPECT_THROW(registerActionKinds(extra), std::logic_error);
  EXPECT_THROW(parseAction("apply:x"), ParseError);
}

TEST(PlayFormat, EveryControlCharacterIsEscaped) {
  EXPECT_EQ(quote("a\nb\tc\r\x1b[0m\x7f\x01\"\\"), "\"a\\nb\\tc\\r\\x1b[0m\\x7f\\x01\\\"\\\\\"");
  // The bytes c3 a9 form a printable letter and stay as they are; c2 85 form a control character.
  // Escaping therefore works on whole characters, not single bytes.
  EXPECT_EQ(quote("caf\xc3\xa9 \xc2\x85"), "\"caf\xc3\xa9 \\u0085\"");  // U+0085 is NEL
  // Unlike quote, escape leaves quotation marks alone.
  EXPECT_EQ(escape("say \"hi\"\n"), "say \"hi\"\\n");
  EXPECT_EQ(formatError(host::Error(53, "formfile", "x\ny.png: not found")),
            "error 53 (formfile): x\\ny.png: not found");
}

TEST(PlayScript, UnifiedDiffGroupsChangesIntoHunks) {
  using Lines = std::vector<std::string>;
  auto numbered = [](int n) {
    Lines l;
    for (int i = 1; i <= n; ++i) l.push_back("l" + std::to_string(i));
    return l;
  };
  EXPECT_EQ(unifiedDiff(numbered(5), numbered(5), "a", "b"), "");
  Lines changed = numbered(20);
  // Replaces l2, then removes l16. With three lines of context the hunks cover l1 to l5 and l13 to
  // l19, and the lines between keep them apart. The second goes from 7 lines to 6.
  changed[1] = "two";
  changed.erase(changed.begin() + 15);
  EXPECT_EQ(unifiedDiff(numbered(20), changed, "a", "b"),
            "--- a\n+++ b\n"
            "@@ -1,5 +1,5 @@\n l1\n-l2\n+two\n l3\n l4\n l5\n"
            "@@ -13,7 +13,6 @@\n l13\n l14\n l15\n-l16\n l17\n l18\n l19\n");
  // An empty side is written 0,0, and a count of one is left out, hence +1.
  EXPECT_EQ(unifiedDiff({}, Lines{"x"}, "a", "b"), "--- a\n+++ b\n@@ -0,0 +1 @@\n+x\n");
  EXPECT_EQ(unifiedDiff(Lines{"x", "y"}, {}, "a", "b"), "--- a\n+++ b\n@@ -1,2 +0,0 @@\n-x\n-y\n");
}

TEST(PlayScript, DeeplyNestedOnceParsesWithoutCopiesOrRecursion) {
  std::string word;
  // Each round adds 26 characters, 2.6 million in all. Copying the rest at every level would move
  // about 130 GB, and recursion would need 100000 nested calls.
  for (int i = 0; i < 100000; ++i) word += "once:WizardPane1.Validate:";
  Action a = parseAction(word + "next");
  EXPECT_EQ(a.text.size(), word.size() + 4);
  // The error lies at the innermost level, so failing must cope with the same depth.
  EXPECT_THROW(parseAction(word + "jump"), ParseError);
  EXPECT_THROW(parseAction(word + "once:x"), ParseError);
}

}  // namespace
}  // namespace tramvel::play
