// How play prints values: the forms that users' scripts match.

#include <gtest/gtest.h>

#include "tramvel/cli/play_actions.h"
#include "tramvel/cli/play_format.h"

namespace tramvel::play {
namespace {

using host::Variant;

TEST(PlayFormat, EachKindHasItsForm) {
  struct Case {
    Variant value;
    const char* text;
  };
  auto font = host::Font::make("Arial \"Bold\"", 9);
  // A Boolean prints as a word just for the two values host::True and host::False; any other
  // number in it, such as 5, prints as that number. Colours have eight hex digits with leading
  // zeros, and quotes and backslashes inside text are escaped, also in a font's name.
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
  for (const Case& c : cases) EXPECT_EQ(formatValue(c.value), c.text);
}

TEST(PlayFormat, ValuesParseBackToWhatPrints) {
  for (const char* text :
       {"True", "False", "-7", "2.5", "0x8000000F", "\"a\\\"b\\\\c\"", "Nothing"})
    EXPECT_EQ(formatValue(parseValue(text).resolve()), text);
  // 3000000000 is above 2147483647, the largest Long, so it becomes a Double.
  EXPECT_EQ(parseValue("3000000000").value.kind(), host::VariantKind::Double);
  // The word empty stands for an empty picture. Words are matched by case, so true is refused
  // although True parses.
  EXPECT_TRUE(parseValue("empty").resolve().toPicture()->isEmpty());
  EXPECT_THROW(parseValue("true"), ParseError);
  EXPECT_THROW(parseValue("0x"), ParseError);
  EXPECT_THROW(parseValue("1."), ParseError);
}

TEST(PlayActions, NewKindsComeFromTheirOwnTable) {
  // Static storage keeps the table alive after the test, whatever the registry holds on to.
  static const ActionKind extra[] = {
      {"apply", false, [](std::string_view) {
         return Action{"apply", [](Runner& r) { r.print("applied"); }};
       }}};
  // This must run before the registration, which has no undo here.
  EXPECT_THROW(parseAction("apply"), ParseError);
  registerActionKinds(extra);
  EXPECT_EQ(parseAction("apply").text, "apply");
  // Registering the same name twice throws.
  EXPECT_THROW(registerActionKinds(extra), std::logic_error);
  EXPECT_THROW(parseAction("apply:x"), ParseError);
}

}  // namespace
}  // namespace tramvel::play
