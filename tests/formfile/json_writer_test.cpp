// The writer must give exactly the text of nlohmann's dump(2): form files written before it
// came stay byte for byte the same when saved again.

#include <gtest/gtest.h>

#include "tramvel/formfile/json_writer_p.h"

namespace tramvel::formfile {
namespace {

std::string written(const Json& j) {
  std::string out;
  JsonWriter w(out);
  w.value(j);
  w.finish();
  return out;
}

TEST(JsonWriter, WritesWhatDumpWrites) {
  const char* documents[] = {
      "{}",
      "[]",
      "[[], {}, [[]], {\"a\": {}}]",
      R"({"format": "tramvel-form", "version": 1, "controls": [{"class": "A", "properties":
         {"Font": {"font": {"name": "Arial", "size": 8.25, "bold": false}}, "P": null}}]})",
      R"(["\u0001\u001f\u007f", "\b\f\n\r\t", "\"\\/", "é中😀", ""])",
      "[0, -1, 2147483647, 2147483663, 18446744073709551615, -9223372036854775808]",
      "[1.5, 8.25, 0.1, 1e300, -0.0, 1e-7, 6000.5, 3.0]",
      "[true, false, null, {\"k\": [true]}]",
  };
  for (const char* text : documents) {
    Json j = Json::parse(text);
    EXPECT_EQ(written(j), j.dump(2)) << text;
  }
}

// Text is scanned eight bytes at a time: each character that needs a look, at each place
// in and across those blocks, in a key and in a value.
TEST(JsonWriter, WritesEveryCharacterAtEveryPlaceAsDumpDoes) {
  const std::string specials[] = {"\"",
                                  "\\",
                                  "\n",
                                  "\x01",
                                  "\x1f",
                                  "\x7f",
                                  " ",
                                  "~",
                                  "\xC3\xA9",
                                  "\xE4\xB8\xAD",
                                  "\xF0\x9F\x98\x80"};
  for (const std::string& special : specials)
    for (size_t before = 0; before < 18; ++before)
      for (size_t after : {0, 1, 7, 9}) {
        std::string s = std::string(before, 'a') + special + std::string(after, 'b');
        Json j = {{s, s}};
        EXPECT_EQ(written(j), j.dump(2)) << before << " " << after;
      }
}

TEST(JsonWriter, TextThatIsNotUtf8FailsAsDumpFails) {
  for (const char* bad : {"\xFF", "a\xC3", "\xC0\xAF", "\xED\xA0\x80", "\xF4\x90\x80\x80",
                          "0123456789abcdef\xFF", "01234567\xC3", "0123456\xE4\xB8"}) {
    Json j = Json::array({std::string(bad)});
    EXPECT_THROW(j.dump(2), Json::type_error) << "nlohmann takes it";
    EXPECT_THROW(written(j), Json::type_error);
  }
}

// A writer that starts on a string with text in it writes after that text; a rewind drops
// what came after its mark, and the string then holds just what is left.
TEST(JsonWriter, WritesAfterWhatTheStringHoldsAndRewinds) {
  std::string out = "x";
  {
    JsonWriter w(out);
    w.beginArray();
    w.integer(1);
    auto mark = w.mark();
    w.text(std::string(10000, 'y'));
    w.rewind(mark);
    w.integer(2);
    w.endArray();
  }
  EXPECT_EQ(out, "x[\n  1,\n  2\n]");
}

}  // namespace
}  // namespace tramvel::formfile
