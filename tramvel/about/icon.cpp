/*
 * Computes a small picture from rectangles and one triangle and packs it into BMP bytes in memory.
 * Each pixel's colour comes from its coordinates alone, and the encoder asks for them in the order
 * the format stores them. The picture object is then made from those bytes and the same side
 * length.
 */
#include "tramvel/about/icon_p.h"

namespace tramvel {

namespace {

struct Rgb {
  uint8_t r, g, b;
};

constexpr Rgb kFace{192, 192, 192};
constexpr Rgb kOutline{64, 64, 64};
constexpr Rgb kTeal{0, 128, 128};
constexpr Rgb kWhite{255, 255, 255};
constexpr Rgb kNavy{0, 0, 128};
constexpr Rgb kShadow{128, 128, 128};
constexpr Rgb kButton{160, 160, 160};

// Both ends are included, so 2 to 9 covers eight pixels.
bool within(int v, int lo, int hi) { return v >= lo && v <= hi; }

// The colour at (x, y), y counted from the top.
Rgb pixel(int x, int y) {
  // The first match wins, so the outline is tested before the areas inside it.
  if (x == 0 || y == 0 || x == kIconSize - 1 || y == kIconSize - 1) return kOutline;
  if (within(x, 2, 9) && within(y, 2, 22)) return kTeal;
  if (within(x, 11, 29) && within(y, 2, 22)) {
    const bool shaft = within(x, 14, 21) && within(y, 11, 13);
    // The two slanted limits narrow the head towards its tip: at x = 22 it spans y 7 to 17, at x =
    // 27 only y = 12.
    const bool head = within(x, 22, 27) && (y - 12 <= 27 - x) && (12 - y <= 27 - x);
    return shaft || head ? kNavy : kWhite;
  }
  if (within(x, 2, 29) && y == 24) return kShadow;
  if (within(x, 2, 29) && y == 25) return kWhite;
  if (within(y, 27, 29) && (within(x, 11, 15) || within(x, 18, 22) || within(x, 25, 29)))
    return kButton;
  return kFace;
}

// Low byte first, as BMP requires; bits above the lower 16 are dropped.
void put16(std::vector<uint8_t>& out, uint32_t v) {
  out.push_back(static_cast<uint8_t>(v));
  out.push_back(static_cast<uint8_t>(v >> 8));
}
void put32(std::vector<uint8_t>& out, uint32_t v) {
  put16(out, v & 0xFFFF);
  put16(out, v >> 16);
}

}  // namespace

std::vector<uint8_t> libraryIconBmp() {
  constexpr uint32_t kHeaderSize = 14 + 40;
  // With a side of 32 a row takes 96 bytes, the pixels 3072 and the whole image 3126.
  constexpr uint32_t kRowSize = kIconSize * 3;  // a multiple of 4: no row padding
  static_assert(kRowSize % 4 == 0);
  constexpr uint32_t kPixelSize = kRowSize * kIconSize;
  constexpr uint32_t kPixelsPerMetre = 3780;  // 96 pixels an inch

  std::vector<uint8_t> out;
  out.reserve(kHeaderSize + kPixelSize);
  out.push_back('B');
  out.push_back('M');
  put32(out, kHeaderSize + kPixelSize);
  put32(out, 0);
  put32(out, kHeaderSize);
  put32(out, 40);
  put32(out, kIconSize);
  put32(out, kIconSize);  // positive: rows bottom-up
  put16(out, 1);
  put16(out, 24);
  put32(out, 0);  // uncompressed
  put32(out, kPixelSize);
  put32(out, kPixelsPerMetre);
  put32(out, kPixelsPerMetre);
  put32(out, 0);
  put32(out, 0);
  for (int y = kIconSize - 1; y >= 0; --y)
    for (int x = 0; x < kIconSize; ++x) {
      const Rgb c = pixel(x, y);
      // BMP stores blue first, then green and red.
      out.push_back(c.b);
      out.push_back(c.g);
      out.push_back(c.r);
    }
  return out;
}

std::shared_ptr<host::Picture> libraryIcon() {
  return host::Picture::make(host::PictureFormat::Bmp, libraryIconBmp(), kIconSize, kIconSize);
}

}  // namespace tramvel
