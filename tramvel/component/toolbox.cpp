// The toolbox bitmaps, drawn here as rows of palette indices and packed into 4-bit BMP files
// at compile time, so that the library file carries them as plain data.

#include "tramvel/component/toolbox.h"

#include <array>

namespace tramvel::component {

namespace {

using Rows = std::array<std::string_view, kToolboxHeight>;

// Indices into the standard 16-colour palette below: 0 black, 4 navy, 6 teal, 7 silver (the
// toolbox background), 8 grey, E aqua, F white.
constexpr Rows kWizardControlRows = {
    "7777777777777777",  //
    "0000000000000000",  //
    "0446644FFFFFFFF0",  //
    "0466664F000000F0",  //
    "0466664FFFFFFFF0",  //
    "0446644F00000FF0",  //
    "044EE44FFFFFFFF0",  //
    "04EEEE4F0000FFF0",  //
    "0444444FFFFFFFF0",  //
    "0777777777777770",  //
    "0888888888888880",  //
    "0FFFFFFFFFFFFFF0",  //
    "0777F88F88F88770",  //
    "0777F88F88F88770",  //
    "0000000000000000",  //
};

constexpr Rows kWizardPaneRows = {
    "7777777777777777",  //
    "7800000000007777",  //
    "780FFFFFFFF0F777",  //
    "780FFFFFFFF0FF77",  //
    "780F00000FF00007",  //
    "780FFFFFFFFFFF07",  //
    "780F0000000FFF07",  //
    "780FFFFFFFFFFF07",  //
    "780F00000000FF07",  //
    "780FFFFFFFFFFF07",  //
    "780F000000FFFF07",  //
    "780FFFFFFFFFFF07",  //
    "780FFFFFFFFFFF07",  //
    "7800000000000007",  //
    "7777777777777777",  //
};

// Blue, green, red of each index.
constexpr uint8_t kPalette[16][3] = {
    {0x00, 0x00, 0x00}, {0x00, 0x00, 0x80}, {0x00, 0x80, 0x00}, {0x00, 0x80, 0x80},
    {0x80, 0x00, 0x00}, {0x80, 0x00, 0x80}, {0x80, 0x80, 0x00}, {0xC0, 0xC0, 0xC0},
    {0x80, 0x80, 0x80}, {0x00, 0x00, 0xFF}, {0x00, 0xFF, 0x00}, {0x00, 0xFF, 0xFF},
    {0xFF, 0x00, 0x00}, {0xFF, 0x00, 0xFF}, {0xFF, 0xFF, 0x00}, {0xFF, 0xFF, 0xFF},
};

// Only capital letters count: 'E' gives 14, while 'e' gives -1 like any other character.
constexpr int hexDigit(char c) {
  return c >= '0' && c <= '9' ? c - '0' : c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
}

// The array type fixes the number of rows, but a row left out of the braces becomes an empty
// string. Its size of 0 is not 16, so the check catches that as well.
constexpr bool wellDrawn(const Rows& rows) {
  for (std::string_view r : rows) {
    if (r.size() != kToolboxWidth) return false;
    for (char c : r)
      if (hexDigit(c) < 0) return false;
  }
  return true;
}
// makeBmp and toolboxPixel index the rows without checking them, so a short row or a bad digit has
// to stop the build here.
static_assert(wellDrawn(kWizardControlRows) && wellDrawn(kWizardPaneRows),
              "toolbox rows are 16 palette indices each");

constexpr size_t kRowBytes = kToolboxWidth / 2;  // two pixels a byte; 8 is already 4-aligned
// File header, information header and a palette of four bytes an entry: 14 + 40 + 64 = 118, which
// is also where the pixels begin.
constexpr size_t kHeaderBytes = 14 + 40 + 16 * 4;
// 118 + 8 * 15 = 238 bytes.
constexpr size_t kFileBytes = kHeaderBytes + kRowBytes * kToolboxHeight;

// BMP numbers are stored low byte first whatever the machine: 238 becomes EE 00. Bits above the
// sixteenth are dropped, so larger values go through put32.
constexpr void put16(std::array<uint8_t, kFileBytes>& b, size_t at, uint32_t v) {
  b[at] = static_cast<uint8_t>(v);
  b[at + 1] = static_cast<uint8_t>(v >> 8);
}
constexpr void put32(std::array<uint8_t, kFileBytes>& b, size_t at, uint32_t v) {
  put16(b, at, v & 0xFFFF);
  put16(b, at + 2, v >> 16);
}

constexpr std::array<uint8_t, kFileBytes> makeBmp(const Rows& rows) {
  // Zeroed, because the fields not set below must be 0: the reserved words, the compression (0
  // means uncompressed), the resolution and the count of important colours.
  std::array<uint8_t, kFileBytes> b{};
  b[0] = 'B';
  b[1] = 'M';
  put32(b, 2, kFileBytes);
  put32(b, 10, kHeaderBytes);
  put32(b, 14, 40);  // information header size
  put32(b, 18, kToolboxWidth);
  put32(b, 22, kToolboxHeight);  // positive: rows stored bottom-up
  put16(b, 26, 1);               // planes
  put16(b, 28, 4);               // bits a pixel
  put32(b, 34, kRowBytes * kToolboxHeight);
  put32(b, 46, 16);  // colours used
  // The fourth byte of each entry is reserved and stays 0. Index 7 starts at 54 + 28 = 82.
  for (size_t i = 0; i < 16; ++i) {
    b[54 + 4 * i] = kPalette[i][0];
    b[54 + 4 * i + 1] = kPalette[i][1];
    b[54 + 4 * i + 2] = kPalette[i][2];
  }
  for (size_t y = 0; y < kToolboxHeight; ++y) {
    // The rows are drawn from the top but the file starts at the bottom: y = 0 takes row 14, y =
    // 14 takes row 0.
    std::string_view row = rows[kToolboxHeight - 1 - y];
    // The left pixel goes into the high half of the byte, so the pair "78" becomes 0x78.
    for (size_t x = 0; x < kToolboxWidth; x += 2)
      b[kHeaderBytes + y * kRowBytes + x / 2] =
          static_cast<uint8_t>(hexDigit(row[x]) << 4 | hexDigit(row[x + 1]));
  }
  return b;
}

constexpr auto kWizardControlBmp = makeBmp(kWizardControlRows);
constexpr auto kWizardPaneBmp = makeBmp(kWizardPaneRows);

const Rows* rowsOf(std::string_view className) noexcept {
  if (className == "WizardControl") return &kWizardControlRows;
  if (className == "WizardPane") return &kWizardPaneRows;
  return nullptr;
}

}  // namespace

// The span points into the constant arrays above, so it stays valid as long as the library is
// loaded and the caller frees nothing. Names must match exactly, case included.
std::span<const uint8_t> toolboxBitmap(std::string_view className) noexcept {
  if (className == "WizardControl") return kWizardControlBmp;
  if (className == "WizardPane") return kWizardPaneBmp;
  return {};
}

int toolboxPixel(std::string_view className, int x, int y) noexcept {
  const Rows* rows = rowsOf(className);
  // An unknown class and a point outside the picture both give -1, which no palette index can be.
  // The drawn rows are read, not the flipped file, so y counts from the top: WizardPane at x = 1,
  // y = 1 gives 8.
  if (!rows || x < 0 || y < 0 || x >= kToolboxWidth || y >= kToolboxHeight) return -1;
  return hexDigit((*rows)[static_cast<size_t>(y)][static_cast<size_t>(x)]);
}

}  // namespace tramvel::component
