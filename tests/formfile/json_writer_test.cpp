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

TEST(JsonWriter, TextThatIsNotUtf8FailsAsDumpFails) {
  for (const char* bad : {"\xFF", "a\xC3", "\xC0\xAF", "\xED\xA0\x80", "\xF4\x90\x80\x80"}) {
    Json j = Json::array({std::string(bad)});
    EXPECT_THROW(j.dump(2), Json::type_error) << "nlohmann takes it";
    EXPECT_THROW(written(j), Json::type_error);
  }
}

}  // namespace
}  // namespace tramvel::formfile
