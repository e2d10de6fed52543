// The JSON reader: strict parsing with the line and column of every fault.

#include <gtest/gtest.h>

#include <cmath>

#include "tramvel/formfile/json_reader.h"

namespace tramvel::formfile {
namespace {

// Checks parseJson from both sides: faulty texts must throw a JsonError with the listed position
// and message, and good texts must give the expected tree. Lines and columns count from 1. The
// later tests read the tree through the root of a ParsedJson and ask its at() where a value began,
// so each keeps the ParsedJson in a named local while it holds references into the tree.
struct BadJson {
  const char* name;
  std::string text;
  uint32_t line, column;
  const char* message;
};

// Gives `depth` lists one inside the other: nested(2) is [[]]. The innermost list is empty but
// still counts as a level.
std::string nested(int depth) { return std::string(depth, '[') + std::string(depth, ']'); }

class JsonRefusal : public ::testing::TestWithParam<BadJson> {};

TEST_P(JsonRefusal, GivesLineColumnAndWhy) {
  const BadJson& c = GetParam();
  try {
    parseJson(c.text);
    FAIL() << "accepted: " << c.text;
  } catch (const JsonError& e) {
    EXPECT_EQ(e.at().line, c.line);
    EXPECT_EQ(e.at().column, c.column);
    EXPECT_STREQ(e.what(), c.message);
  }
}

// A fault lies at the character that shows it, or one past the end when the text runs out: {"a": 1
// has 7 characters, so column 8. For duplicate_key it is the second key.
INSTANTIATE_TEST_SUITE_P(
    Faults, JsonRefusal,
    ::testing::Values(
        BadJson{"empty", "", 1, 1, "unexpected end of file"},
        BadJson{"only_space", "  \n ", 2, 2, "unexpected end of file"},
        BadJson{"unclosed_object", "{\"a\": 1", 1, 8, "unexpected end of file"},
        BadJson{"missing_colon", "{\"a\" 1}", 1, 6, "expected ':'"},
        BadJson{"trailing_comma", "[1,]", 1, 4, "unexpected character ']'"},
        BadJson{"duplicate_key", "{\"a\": 1,\n  \"a\": 2}", 2, 3, "duplicate key \"a\""},
        BadJson{"text_after", "{} x", 1, 4, "unexpected text after the document"},
        BadJson{"leading_zero", "[01]", 1, 3, "invalid number: leading zero"},
        BadJson{"bare_word", "[yes]", 1, 2, "unexpected character 'y'"},
        BadJson{"control_char", "[\"a\tb\"]", 1, 4, "control character in a string"},
        BadJson{"bad_escape", "[\"\\q\"]", 1, 3, "invalid escape in a string"},
        BadJson{"lone_surrogate", "[\"\\udc00\"]", 1, 3, "unpaired surrogate in \\u escape"},
        BadJson{"invalid_utf8", "[\"\xC3\x28\"]", 1, 3, "invalid UTF-8"},
        BadJson{"overlong_utf8", "[\"\xC0\xAF\"]", 1, 3, "invalid UTF-8"},
        BadJson{"unterminated", "[\"abc", 1, 6, "unterminated string"},
        // Columns count characters: "é" is one.
        BadJson{"column_after_utf8", "[\"\xC3\xA9\", x]", 1, 7, "unexpected character 'x'"},
        BadJson{"too_deep", nested(65), 1, 65, "nesting deeper than 64 levels"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(JsonReader, KeepsKeyOrderAndNumberKinds) {
  // The keys are out of alphabetical order on purpose, since a sorting map would give a, big, m,
  // s, z.
  ParsedJson doc =
      parseJson(R"({"z": 1, "a": -2, "m": 3.0, "big": 4294967295, "s": "\u00e9\ud83d\ude00"})");
  const Json& j = *doc.root;
  std::vector<std::string> keys;
  for (const auto& [k, v] : j.items()) keys.push_back(k);
  EXPECT_EQ(keys, (std::vector<std::string>{"z", "a", "m", "big", "s"}));
  EXPECT_TRUE(j["z"].is_number_unsigned());
  EXPECT_TRUE(j["a"].is_number_integer());
  EXPECT_TRUE(j["m"].is_number_float());
  EXPECT_EQ(j["big"].get<uint64_t>(), 4294967295u);
  EXPECT_EQ(j["s"].get<std::string>(), "\xC3\xA9\xF0\x9F\x98\x80");
}

TEST(JsonReader, NumbersBeyondADoubleAreInfinitiesForTheirReaderToRefuse) {
  // The last number has 30 digits, too many for a 64-bit integer, so it comes back as a double;
  // 1e-999 underflows to zero.
  ParsedJson doc = parseJson(R"([1e999, -1e999, 1e-999, 123456789012345678901234567890])");
  const Json& j = *doc.root;
  EXPECT_EQ(j[0].get<double>(), INFINITY);
  EXPECT_EQ(j[1].get<double>(), -INFINITY);
  EXPECT_EQ(j[2].get<double>(), 0.0);
  EXPECT_DOUBLE_EQ(j[3].get<double>(), 1.2345678901234568e29);
}

TEST(JsonReader, RemembersWhereEachValueStarts) {
  ParsedJson doc = parseJson("{\n  \"list\": [10,\n    {\"k\": \"v\"}]\n}");
  // A reference, not a copy, so that at() is asked about nodes of the parsed tree itself.
  const Json& list = (*doc.root)["list"];
  EXPECT_EQ(doc.at(list).line, 2u);
  EXPECT_EQ(doc.at(list).column, 11u);
  EXPECT_EQ(doc.at(list[1]["k"]).line, 3u);
  EXPECT_EQ(doc.at(list[1]["k"]).column, 11u);
}

TEST(JsonReader, AcceptsTheDeepestAllowedNesting) {
  EXPECT_NO_THROW(parseJson(nested(64)));
  EXPECT_NO_THROW(parseJson("\xEF\xBB\xBF{}"));  // a byte order mark
}

}  // namespace
}  // namespace tramvel::formfile
