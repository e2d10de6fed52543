// The picture header reader: format and size from the header alone, on any input.

#include <gtest/gtest.h>

#include "tests/support/test_images.h"
#include "tramvel/base/picture_header.h"

namespace tramvel::base {
namespace {

using testing::Bytes;

// Feeds hand-made image bytes to readPictureHeader and compares the format and the two sides in
// pixels. A row pairs bytes with the header expected of them, or with nullopt where the reader
// must refuse. cases() builds the rows from the testing builders and from small helpers that
// damage their output, and the parametrised test runs once per row. Two plain tests then check
// signature sniffing and truncated input.
struct HeaderCase {
  const char* name;
  Bytes data;
  std::optional<PictureHeader> expected;
};

// Takes the bytes by value, so the caller's stay whole. n must not exceed the length, or resize
// pads with zeros instead of cutting.
Bytes cut(Bytes b, size_t n) {
  b.resize(n);
  return b;
}

// A scan segment of length 2, thus empty, stands before a well-formed frame of 20 by 10, so a
// reader that skipped the scan would find a size.
Bytes jpegScanFirst() {
  return {0xFF, 0xD8, 0xFF, 0xDA, 0, 2, 0xFF, 0xC0, 0, 11, 8, 0, 10, 0, 20, 1, 1, 0x11, 0};
}

Bytes jpegLengthPastEnd() {
  Bytes b = testing::jpeg(20, 10);
  b[5] = 200;  // APP0 claims more bytes than there are
  return b;
}

Bytes icoOffsetPastEnd() {
  Bytes b = testing::ico(16, 16);
  // Byte 18 is the lowest byte of the first image's offset: a 6-byte file header, then 12 bytes
  // into the directory entry.
  b[18] = 0xFF;
  return b;
}

Bytes bmpLowest() {
  // The most negative height has no positive counterpart in 32 bits.
  return testing::bmp(10, INT32_MIN);
}

std::vector<HeaderCase> cases() {
  using F = PictureFormat;
  return {
      {"png", testing::png(1, 2), PictureHeader{F::Png, 1, 2}},
      {"png_large", testing::png(16385, 3), PictureHeader{F::Png, 16385, 3}},
      {"png_zero_width", testing::png(0, 3), std::nullopt},
      // Past the 32-bit range of a side the size is still read, to be refused as too large.
      {"png_width_past_int32", testing::png(0x80000000u, 3), PictureHeader{F::Png, 0x80000000, 3}},
      {"png_largest_width", testing::png(0xFFFFFFFFu, 3), PictureHeader{F::Png, 0xFFFFFFFF, 3}},
      {"png_cut_short", cut(testing::png(1, 2), 20), std::nullopt},
      {"png_signature_only", cut(testing::png(1, 2), 8), std::nullopt},
      {"bmp", testing::bmp(4, 3), PictureHeader{F::Bmp, 4, 3}},
      {"bmp_top_down", testing::bmp(4, -3), PictureHeader{F::Bmp, 4, 3}},
      {"bmp_lowest_height", bmpLowest(), PictureHeader{F::Bmp, 10, 2147483648}},
      {"bmp_cut_short", cut(testing::bmp(4, 3), 30), std::nullopt},
      {"bmp_negative_width", testing::bmp(-4, 3), std::nullopt},
      {"gif", testing::gif(5, 7), PictureHeader{F::Gif, 5, 7}},
      {"gif_zero", testing::gif(0, 7), std::nullopt},
      {"jpeg", testing::jpeg(20, 10), PictureHeader{F::Jpeg, 20, 10}},
      {"jpeg_scan_before_frame", jpegScanFirst(), std::nullopt},
      {"jpeg_length_past_end", jpegLengthPastEnd(), std::nullopt},
      {"jpeg_cut_in_frame", cut(testing::jpeg(20, 10), 26), std::nullopt},
      {"ico", testing::ico(16, 32), PictureHeader{F::Ico, 16, 32}},
      {"ico_256", testing::ico(0, 0), PictureHeader{F::Ico, 256, 256}},
      {"ico_embedded_png_gives_size", testing::ico(0, 0, testing::png(20000, 5)),
       PictureHeader{F::Ico, 20000, 5}},
      {"ico_embedded_png_cut", testing::ico(0, 0, cut(testing::png(1, 1), 12)), std::nullopt},
      {"ico_offset_past_end", icoOffsetPastEnd(), std::nullopt},
      {"empty", {}, std::nullopt},
      {"text", {'h', 'e', 'l', 'l', 'o'}, std::nullopt},
  };
}

class PictureHeaderTest : public ::testing::TestWithParam<HeaderCase> {};

TEST_P(PictureHeaderTest, ReadsFormatAndSize) {
  const HeaderCase& c = GetParam();
  auto got = readPictureHeader(c.data);
  ASSERT_EQ(got.has_value(), c.expected.has_value());
  // Both sides are empty here, since the assertion above ends the test when they differ, so
  // c.expected must not be dereferenced.
  if (!got) return;
  EXPECT_EQ(got->format, c.expected->format);
  EXPECT_EQ(got->widthPx, c.expected->widthPx);
  EXPECT_EQ(got->heightPx, c.expected->heightPx);
}

INSTANTIATE_TEST_SUITE_P(Formats, PictureHeaderTest, ::testing::ValuesIn(cases()),
                         [](const auto& info) { return std::string(info.param.name); });

// A bare mark is enough, two bytes for BMP and three for JPEG. GIF88a is one digit away from a
// real GIF signature and gives None.
TEST(PictureHeader, SniffsBySignatureOnly) {
  EXPECT_EQ(sniffPictureFormat(testing::png(1, 1)), PictureFormat::Png);
  EXPECT_EQ(sniffPictureFormat(Bytes{'B', 'M'}), PictureFormat::Bmp);
  EXPECT_EQ(sniffPictureFormat(Bytes{0xFF, 0xD8, 0xFF}), PictureFormat::Jpeg);
  EXPECT_EQ(sniffPictureFormat(Bytes{0, 0, 2, 0}), PictureFormat::None);  // a cursor
  EXPECT_EQ(sniffPictureFormat(Bytes{'G', 'I', 'F', '8', '8', 'a'}), PictureFormat::None);
}

TEST(PictureHeader, EveryPrefixOfAValidHeaderIsSafe) {
  for (const Bytes& full : {testing::png(3, 4), testing::bmp(3, 4), testing::gif(3, 4),
                            testing::jpeg(3, 4), testing::ico(3, 4)}) {
    // A prefix may already hold the size, as a GIF has it in its first ten bytes, so success is
    // accepted, but a width above 3 would mean misread bytes.
    for (size_t n = 0; n < full.size(); ++n) {
      Bytes prefix(full.begin(), full.begin() + static_cast<std::ptrdiff_t>(n));
      auto got = readPictureHeader(prefix);
      if (got) {
        EXPECT_LE(got->widthPx, 3);
      }
    }
  }
}

}  // namespace
}  // namespace tramvel::base
