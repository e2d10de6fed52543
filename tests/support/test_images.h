#pragma once
// The smallest byte sequences whose headers read as images of each format.

#include <cstdint>
#include <initializer_list>
#include <vector>

namespace tramvel::testing {

using Bytes = std::vector<uint8_t>;

inline void be32(Bytes& b, uint32_t v) {
  for (int s = 24; s >= 0; s -= 8) b.push_back(static_cast<uint8_t>(v >> s));
}
inline void le16(Bytes& b, uint32_t v) {
  b.push_back(static_cast<uint8_t>(v));
  b.push_back(static_cast<uint8_t>(v >> 8));
}
inline void le32(Bytes& b, uint32_t v) {
  le16(b, v & 0xFFFF);
  le16(b, v >> 16);
}

/// Signature and IHDR chunk.
inline Bytes png(uint32_t w, uint32_t h) {
  Bytes b{0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
  be32(b, 13);
  b.insert(b.end(), {'I', 'H', 'D', 'R'});
  be32(b, w);
  be32(b, h);
  b.insert(b.end(), {8, 2, 0, 0, 0, 0, 0, 0, 0});  // depth, colour type, ..., CRC
  return b;
}

/// File header and a 40-byte info header; a negative height is a top-down bitmap.
inline Bytes bmp(int32_t w, int32_t h) {
  Bytes b{'B', 'M'};
  le32(b, 54);
  le32(b, 0);
  le32(b, 54);
  le32(b, 40);
  le32(b, static_cast<uint32_t>(w));
  le32(b, static_cast<uint32_t>(h));
  le16(b, 1);
  le16(b, 24);
  for (int i = 0; i < 6; ++i) le32(b, 0);
  return b;
}

inline Bytes gif(uint16_t w, uint16_t h) {
  Bytes b{'G', 'I', 'F', '8', '9', 'a'};
  le16(b, w);
  le16(b, h);
  b.insert(b.end(), {0, 0, 0});
  return b;
}

/// SOI, an APP0 segment, then a baseline frame header.
inline Bytes jpeg(uint16_t w, uint16_t h) {
  Bytes b{0xFF, 0xD8, 0xFF, 0xE0, 0, 16, 'J', 'F', 'I', 'F', 0, 1, 1, 0, 0, 1, 0, 1, 0, 0};
  b.insert(b.end(), {0xFF, 0xC0, 0, 11, 8});
  b.push_back(static_cast<uint8_t>(h >> 8));
  b.push_back(static_cast<uint8_t>(h));
  b.push_back(static_cast<uint8_t>(w >> 8));
  b.push_back(static_cast<uint8_t>(w));
  b.insert(b.end(), {1, 1, 0x11, 0});
  return b;
}

/// An icon with one entry of the given directory size (0 means 256) and image bytes.
inline Bytes ico(uint8_t w, uint8_t h, const Bytes& image = Bytes(8, 0)) {
  Bytes b;
  le16(b, 0);
  le16(b, 1);
  le16(b, 1);
  b.insert(b.end(), {w, h, 0, 0});
  le16(b, 1);
  le16(b, 32);
  le32(b, static_cast<uint32_t>(image.size()));
  le32(b, 22);
  b.insert(b.end(), image.begin(), image.end());
  return b;
}

}  // namespace tramvel::testing
