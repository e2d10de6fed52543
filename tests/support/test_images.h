#pragma once
// Pictures for tests: the smallest byte sequences whose headers read as images of each format
// (png, bmp, ...), and whole images that decode to their last pixel (wholePng, ...).

#include <algorithm>
#include <array>
#include <cstddef>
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

// ---- Whole images ---------------------------------------------------------------------------

inline uint32_t crc32(const uint8_t* p, size_t n) {
  static const std::array<uint32_t, 256> table = [] {
    std::array<uint32_t, 256> t{};
    for (uint32_t i = 0; i < 256; ++i) {
      uint32_t c = i;
      for (int k = 0; k < 8; ++k) c = c & 1 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
      t[i] = c;
    }
    return t;
  }();
  uint32_t c = 0xFFFFFFFFu;
  for (size_t i = 0; i < n; ++i) c = table[(c ^ p[i]) & 0xFF] ^ (c >> 8);
  return c ^ 0xFFFFFFFFu;
}

inline void pngChunk(Bytes& b, const char* type, const Bytes& body) {
  be32(b, static_cast<uint32_t>(body.size()));
  size_t start = b.size();
  b.insert(b.end(), type, type + 4);
  b.insert(b.end(), body.begin(), body.end());
  be32(b, crc32(b.data() + start, b.size() - start));
}

/// A gray 8-bit PNG, every pixel black, its data in stored (uncompressed) deflate blocks.
inline Bytes wholePng(uint32_t w, uint32_t h) {
  Bytes b{0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
  Bytes ihdr;
  be32(ihdr, w);
  be32(ihdr, h);
  ihdr.insert(ihdr.end(), {8, 0, 0, 0, 0});
  pngChunk(b, "IHDR", ihdr);
  Bytes raw(size_t{h} * (size_t{w} + 1), 0);
  Bytes z{0x78, 0x01};
  size_t at = 0;
  do {
    size_t n = std::min<size_t>(raw.size() - at, 65535);
    z.push_back(at + n == raw.size() ? 1 : 0);
    le16(z, static_cast<uint32_t>(n));
    le16(z, static_cast<uint32_t>(~n & 0xFFFF));
    z.insert(z.end(), raw.begin() + static_cast<std::ptrdiff_t>(at),
             raw.begin() + static_cast<std::ptrdiff_t>(at + n));
    at += n;
  } while (at < raw.size());
  uint32_t a = 1, s = 0;
  for (uint8_t v : raw) a = (a + v) % 65521, s = (s + a) % 65521;
  be32(z, s << 16 | a);
  pngChunk(b, "IDAT", z);
  pngChunk(b, "IEND", {});
  return b;
}

/// A 24-bit BMP with all its pixels.
inline Bytes wholeBmp(int32_t w, int32_t h) {
  Bytes b = bmp(w, h);
  size_t stride = (size_t(w) * 24 + 31) / 32 * 4;
  b.resize(b.size() + stride * size_t(h < 0 ? -int64_t(h) : h), 0);
  for (int i = 0; i < 4; ++i) b[2 + i] = static_cast<uint8_t>(b.size() >> (8 * i));
  return b;
}

/// A GIF with a two-colour table and one image whose LZW data gives every pixel (a clear code
/// before each, so that the code size stays three bits).
inline Bytes wholeGif(uint16_t w, uint16_t h) {
  Bytes b{'G', 'I', 'F', '8', '9', 'a'};
  le16(b, w);
  le16(b, h);
  b.insert(b.end(), {0x80, 0, 0, 0, 0, 0, 255, 255, 255});
  b.push_back(0x2C);
  le16(b, 0);
  le16(b, 0);
  le16(b, w);
  le16(b, h);
  b.push_back(0);
  b.push_back(2);  // LZW minimum code size
  Bytes lzw;
  uint32_t acc = 0, bits = 0;
  auto code = [&](uint32_t c) {
    acc |= c << bits;
    bits += 3;
    while (bits >= 8) lzw.push_back(static_cast<uint8_t>(acc)), acc >>= 8, bits -= 8;
  };
  for (size_t i = 0; i < size_t{w} * h; ++i) code(4), code(0);
  code(5);
  if (bits) lzw.push_back(static_cast<uint8_t>(acc));
  for (size_t at = 0; at < lzw.size(); at += 255) {
    size_t n = std::min<size_t>(255, lzw.size() - at);
    b.push_back(static_cast<uint8_t>(n));
    b.insert(b.end(), lzw.begin() + static_cast<std::ptrdiff_t>(at),
             lzw.begin() + static_cast<std::ptrdiff_t>(at + n));
  }
  b.push_back(0);
  b.push_back(0x3B);
  return b;
}

/// A gray baseline JPEG whose every block is flat: one Huffman code each for DC 0 and the
/// end of block, so the scan is two zero bits a block.
inline Bytes wholeJpeg(uint16_t w, uint16_t h) {
  Bytes b{0xFF, 0xD8};
  b.insert(b.end(), {0xFF, 0xDB, 0, 67, 0});
  b.insert(b.end(), 64, 1);
  b.insert(b.end(), {0xFF, 0xC0, 0, 11, 8});
  b.push_back(static_cast<uint8_t>(h >> 8));
  b.push_back(static_cast<uint8_t>(h));
  b.push_back(static_cast<uint8_t>(w >> 8));
  b.push_back(static_cast<uint8_t>(w));
  b.insert(b.end(), {1, 1, 0x11, 0});
  for (uint8_t cls : {0x00, 0x10}) {
    b.insert(b.end(), {0xFF, 0xC4, 0, 20, cls, 1});
    b.insert(b.end(), 15, 0);
    b.push_back(0);
  }
  b.insert(b.end(), {0xFF, 0xDA, 0, 8, 1, 1, 0x00, 0, 63, 0});
  size_t blocks = (size_t{w} + 7) / 8 * ((size_t{h} + 7) / 8);
  size_t bits = blocks * 2;
  b.insert(b.end(), bits / 8, 0);
  if (bits % 8) b.push_back(static_cast<uint8_t>(0xFF >> (bits % 8)));
  b.insert(b.end(), {0xFF, 0xD9});
  return b;
}

/// An icon whose one entry is a whole PNG.
inline Bytes wholeIco(uint32_t w, uint32_t h) { return ico(0, 0, wholePng(w, h)); }

}  // namespace tramvel::testing
