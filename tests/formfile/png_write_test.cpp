// The PNG writer of rendered pictures, checked against the whole decoder that reads forms.

#include "tramvel/formfile/png_write.h"

#include <gtest/gtest.h>

#include <random>
#include <stdexcept>
#include <vector>

#include "tramvel/base/picture_header.h"
#include "tramvel/formfile/picture_decode_p.h"

namespace tramvel::formfile {
namespace {

struct Pixels {
  uint32_t width, height, channels;
  std::vector<uint8_t> bytes;

  PngPixels view(uint32_t dpmX = 0, uint32_t dpmY = 0) const {
    size_t row = size_t{width} * channels;
    return PngPixels{width,
                     height,
                     channels,
                     [this, row](uint32_t y) {
                       return std::span<const uint8_t>(bytes.data() + row * y, row); },
                     dpmX,
                     dpmY};
  }
};

Pixels noise(uint32_t w, uint32_t h, uint32_t channels) {
  Pixels p{w, h, channels, std::vector<uint8_t>(size_t{w} * h * channels)};
  std::mt19937 random(7);
  for (auto& b : p.bytes) b = static_cast<uint8_t>(random());
  return p;
}

std::span<const uint8_t> bytesOf(const std::string& s) {
  return {reinterpret_cast<const uint8_t*>(s.data()), s.size()};
}

// The chunk types in file order.
std::vector<std::string> chunks(const std::string& png) {
  std::vector<std::string> types;
  for (size_t at = 8; at + 12 <= png.size();) {
    uint32_t n = (uint32_t(uint8_t(png[at])) << 24) | (uint32_t(uint8_t(png[at + 1])) << 16) |
                 (uint32_t(uint8_t(png[at + 2])) << 8) | uint32_t(uint8_t(png[at + 3]));
    types.push_back(png.substr(at + 4, 4));
    at += 12 + n;
  }
  return types;
}

// Flat pictures, one IDAT; noise that deflates to more than the writer's buffer, several.
TEST(PngWrite, WritesWholePicturesThatTheFormReaderDecodes) {
  struct Case {
    Pixels pixels;
    bool severalIdat;
  };
  Pixels flat{3, 2, 3, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18}};
  for (const Case& c : {Case{flat, false}, Case{noise(1, 1, 4), false},
                        Case{noise(300, 200, 3), true}, Case{noise(160, 160, 4), true}}) {
    const Pixels& p = c.pixels;
    SCOPED_TRACE(std::to_string(p.width) + "x" + std::to_string(p.height) + "x" +
                 std::to_string(p.channels));
    std::string png = encodePng(p.view());
    EXPECT_EQ(undecodable(host::PictureFormat::Png, bytesOf(png)), std::nullopt);
    auto header = base::readPictureHeader(bytesOf(png));
    ASSERT_TRUE(header);
    EXPECT_EQ(header->format, host::PictureFormat::Png);
    EXPECT_EQ(header->widthPx, p.width);
    EXPECT_EQ(header->heightPx, p.height);
    auto types = chunks(png);
    EXPECT_EQ(types.front(), "IHDR");
    EXPECT_EQ(types.back(), "IEND");
    EXPECT_EQ(std::count(types.begin(), types.end(), "IDAT") > 1, c.severalIdat);
  }
}

TEST(PngWrite, WritesTheResolutionOnlyWhenBothAreGiven) {
  Pixels p = noise(4, 4, 3);
  auto with = chunks(encodePng(p.view(3780, 3780)));
  auto without = chunks(encodePng(p.view(3780, 0)));
  EXPECT_EQ(with[1], "pHYs");
  EXPECT_EQ(std::count(without.begin(), without.end(), "pHYs"), 0);
}

TEST(PngWrite, RefusesWhatItCannotWrite) {
  Pixels p = noise(4, 3, 3);
  PngPixels none = p.view();
  none.width = 0;
  PngPixels grey = p.view();
  grey.channels = 1;
  PngPixels shortRows = p.view();
  shortRows.row = [&p](uint32_t y) { return std::span<const uint8_t>(p.bytes).subspan(y, 5); };
  for (const PngPixels* bad : {&none, &grey, &shortRows})
    EXPECT_THROW(encodePng(*bad), std::invalid_argument);
}

}  // namespace
}  // namespace tramvel::formfile
