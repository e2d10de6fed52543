/*
 * Recognises an image by its leading bytes, then lets one parser for that format pull out the
 * width and height. The parsers check that the bytes are there before they read them, since the
 * integer readers do no checking of their own. Their results pass through one shared size check,
 * and a malformed header gives nullopt.
 */
#include "tramvel/base/picture_header.h"

#include <algorithm>
#include <array>
#include <cstdlib>

namespace tramvel::base {

namespace {

using Bytes = std::span<const uint8_t>;

constexpr std::array<uint8_t, 8> kPngSignature{0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};

bool startsWith(Bytes d, std::span<const uint8_t> prefix) {
  return d.size() >= prefix.size() && std::equal(prefix.begin(), prefix.end(), d.begin());
}

// These readers need at + 2 or at + 4 bytes to be present. The bytes 12 34 (hex) read as 0x1234
// here and as 0x3412 in the little-endian versions.
uint32_t be16(Bytes d, size_t at) { return uint32_t(d[at]) << 8 | d[at + 1]; }
uint32_t be32(Bytes d, size_t at) { return be16(d, at) << 16 | be16(d, at + 2); }
uint32_t le16(Bytes d, size_t at) { return uint32_t(d[at + 1]) << 8 | d[at]; }
uint32_t le32(Bytes d, size_t at) { return le16(d, at + 2) << 16 | le16(d, at); }

// The sizes are 64-bit and signed, so a full unsigned 32-bit side fits and a negative BMP width is
// still seen as negative and refused.
std::optional<PictureHeader> sized(PictureFormat f, int64_t w, int64_t h) {
  if (w <= 0 || h <= 0 || w > UINT32_MAX || h > UINT32_MAX) return std::nullopt;
  return PictureHeader{f, w, h};
}

// The 33 bytes are the signature (8), the chunk's length and type (4 + 4), its data (13) and its
// checksum (4).
std::optional<PictureHeader> png(Bytes d) {
  // The IHDR chunk must come first, with its fixed length of 13.
  if (d.size() < 33 || be32(d, 8) != 13) return std::nullopt;
  if (d[12] != 'I' || d[13] != 'H' || d[14] != 'D' || d[15] != 'R') return std::nullopt;
  return sized(PictureFormat::Png, be32(d, 16), be32(d, 20));
}

std::optional<PictureHeader> bmp(Bytes d) {
  if (d.size() < 26) return std::nullopt;
  uint32_t dib = le32(d, 14);
  // The 12-byte header has 16-bit sides that end at byte 26, hence the minimum above; later
  // headers have 32-bit ones.
  if (dib == 12) return sized(PictureFormat::Bmp, le16(d, 18), le16(d, 20));
  if (dib < 40 || d.size() < 14 + size_t{40}) return std::nullopt;
  auto w = static_cast<int32_t>(le32(d, 18));
  auto h = static_cast<int32_t>(le32(d, 22));
  // A negative height marks a top-down bitmap.
  return sized(PictureFormat::Bmp, w, std::llabs(static_cast<int64_t>(h)));
}

std::optional<PictureHeader> gif(Bytes d) {
  if (d.size() < 10) return std::nullopt;
  return sized(PictureFormat::Gif, le16(d, 6), le16(d, 8));
}

bool isStartOfFrame(uint8_t m) {
  // C4, C8 and CC lie in the range but don't start a frame: they are the Huffman tables, a
  // reserved marker and the arithmetic coding conditions.
  return m >= 0xC0 && m <= 0xCF && m != 0xC4 && m != 0xC8 && m != 0xCC;
}

std::optional<PictureHeader> jpeg(Bytes d) {
  // Starts behind the two-byte start-of-image marker.
  size_t at = 2;
  while (at + 1 < d.size()) {
    if (d[at] != 0xFF) return std::nullopt;
    uint8_t marker = d[at + 1];
    ++at;
    // Only one byte is passed, so the second FF can serve as the prefix of the marker that
    // follows.
    if (marker == 0xFF) continue;  // fill byte
    ++at;
    if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) continue;  // no length
    if (marker == 0xD9 || marker == 0xDA) return std::nullopt;           // no frame before the scan
    if (at + 2 > d.size()) return std::nullopt;
    uint32_t length = be16(d, at);
    // The length counts its own two bytes, so less than 2 is invalid, and adding it to at lands on
    // the next marker.
    if (length < 2 || at + length > d.size()) return std::nullopt;
    if (isStartOfFrame(marker)) {
      // Seven bytes hold the length (2), the precision (1), the height (2) and the width (2), in
      // that order.
      if (length < 7) return std::nullopt;
      return sized(PictureFormat::Jpeg, be16(d, at + 5), be16(d, at + 3));
    }
    at += length;
  }
  return std::nullopt;
}

std::optional<PictureHeader> ico(Bytes d) {
  if (d.size() < 6) return std::nullopt;
  size_t count = le16(d, 4);
  if (count == 0 || d.size() < 6 + 16 * count) return std::nullopt;
  // Only a strictly larger side replaces the best entry, so the first of equals is kept.
  int64_t bestW = 0, bestH = 0;
  for (size_t i = 0; i < count; ++i) {
    size_t e = 6 + 16 * i;
    // A side is stored in one byte, where 0 means 256.
    int64_t w = d[e] ? d[e] : 256;
    int64_t h = d[e + 1] ? d[e + 1] : 256;
    // In 64 bits the sum of two 32-bit values can't wrap round and slip past the bounds check.
    uint64_t size = le32(d, e + 8), offset = le32(d, e + 12);
    if (size == 0 || offset + size > d.size()) return std::nullopt;
    // An entry may hold a whole PNG, whose own header gives its real size.
    Bytes image = d.subspan(offset, size);
    if (startsWith(image, kPngSignature)) {
      auto inner = png(image);
      if (!inner) return std::nullopt;
      w = inner->widthPx, h = inner->heightPx;
    }
    // The largest entry stands for the icon.
    if (std::max(w, h) > std::max(bestW, bestH)) bestW = w, bestH = h;
  }
  return sized(PictureFormat::Ico, bestW, bestH);
}

}  // namespace

PictureFormat sniffPictureFormat(std::span<const uint8_t> d) noexcept {
  static constexpr uint8_t kGif87[] = {'G', 'I', 'F', '8', '7', 'a'};
  static constexpr uint8_t kGif89[] = {'G', 'I', 'F', '8', '9', 'a'};
  static constexpr uint8_t kBmp[] = {'B', 'M'};
  static constexpr uint8_t kJpeg[] = {0xFF, 0xD8, 0xFF};
  static constexpr uint8_t kIco[] = {0, 0, 1, 0};
  // No two of these formats share a first byte, so the order of the tests doesn't affect the
  // result.
  if (startsWith(d, kPngSignature)) return PictureFormat::Png;
  if (startsWith(d, kGif87) || startsWith(d, kGif89)) return PictureFormat::Gif;
  if (startsWith(d, kJpeg)) return PictureFormat::Jpeg;
  if (startsWith(d, kBmp)) return PictureFormat::Bmp;
  if (startsWith(d, kIco)) return PictureFormat::Ico;
  return PictureFormat::None;
}

std::optional<PictureHeader> readPictureHeader(std::span<const uint8_t> d) noexcept {
  switch (sniffPictureFormat(d)) {
    case PictureFormat::Png:
      return png(d);
    case PictureFormat::Bmp:
      return bmp(d);
    case PictureFormat::Gif:
      return gif(d);
    case PictureFormat::Jpeg:
      return jpeg(d);
    case PictureFormat::Ico:
      return ico(d);
    case PictureFormat::None:
      break;
  }
  return std::nullopt;
}

}  // namespace tramvel::base
