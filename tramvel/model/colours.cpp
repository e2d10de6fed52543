// Colour texts: "#RRGGBB" and the system colours' names.

#include "tramvel/model/colours.h"

#include <array>
#include <cctype>
#include <charconv>

#include "tramvel/host/automation.h"

namespace tramvel::model {

namespace {

// Set, the remaining bits are an index into kNames; clear, the low 24 bits hold red, green and
// blue from the lowest byte up.
constexpr uint32_t kSystemBit = 0x80000000;

// A name's place is its index, so the order must not change: "Button Face" stands at 15 and is the
// colour 0x8000000F.
constexpr std::array<std::string_view, 25> kNames{
    "Scroll Bars",
    "Desktop",
    "Active Title Bar",
    "Inactive Title Bar",
    "Menu Bar",
    "Window Background",
    "Window Frame",
    "Menu Text",
    "Window Text",
    "Active Title Bar Text",
    "Active Border",
    "Inactive Border",
    "Application Workspace",
    "Highlight",
    "Highlighted Text",
    "Button Face",
    "Button Shadow",
    "Disabled Text",
    "Button Text",
    "Inactive Title Bar Text",
    "Button Highlight",
    "Button Dark Shadow",
    "Button Light Shadow",
    "ToolTip Text",
    "ToolTip",
};
static_assert(kNames.size() == 25, "the host's 25 system colours");

std::string_view trim(std::string_view s) {
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
  return s;
}

// The whole text must be digits: "12x" fails because the parse stops before its end. Parsing in 64
// bits lets a number above 32 bits be refused.
std::optional<uint64_t> digits(std::string_view s, int base) {
  uint64_t v = 0;
  auto r = std::from_chars(s.data(), s.data() + s.size(), v, base);
  if (s.empty() || r.ec != std::errc() || r.ptr != s.data() + s.size() || v > 0xFFFFFFFFull)
    return std::nullopt;
  return v;
}

}  // namespace

std::span<const std::string_view> systemColourNames() noexcept { return kNames; }

std::string colourText(uint32_t colour) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  if (colour & kSystemBit) {
    uint32_t index = colour & ~kSystemBit;
    if (index < kNames.size()) return std::string(kNames[index]);
    std::string out = "0x";
    // Starts from the top four bits, so the text keeps all eight digits.
    for (int shift = 28; shift >= 0; shift -= 4) out += kHex[(colour >> shift) & 0xF];
    return out;
  }
  std::string out = "#";
  for (int channel = 0; channel < 3; ++channel) {  // red is the low byte
    uint32_t v = (colour >> (8 * channel)) & 0xFF;
    out += kHex[v >> 4];
    out += kHex[v & 0xF];
  }
  return out;
}

std::optional<uint32_t> parseColour(std::string_view text) {
  std::string_view t = trim(text);
  if (t.size() == 7 && t[0] == '#') {
    auto v = digits(t.substr(1), 16);
    if (!v) return std::nullopt;
    uint32_t rgb = static_cast<uint32_t>(*v);
    // Swaps red and blue, green staying in the middle: "#FF8000" is read as 0xFF8000 and becomes
    // 0x000080FF.
    return (rgb >> 16 & 0xFF) | (rgb & 0xFF00) | (rgb & 0xFF) << 16;
  }
  // Names are tried before numbers; a "#" text of the wrong length matches none and then fails as
  // a decimal.
  for (size_t i = 0; i < kNames.size(); ++i)
    if (host::sameName(kNames[i], t)) return kSystemBit | static_cast<uint32_t>(i);
  std::optional<uint64_t> v;
  if (t.size() > 2 && (t[0] == '&') && (t[1] == 'H' || t[1] == 'h')) {
    t.remove_prefix(2);
    // "&H&" is left empty here, which digits refuses.
    if (!t.empty() && t.back() == '&') t.remove_suffix(1);
    v = digits(t, 16);
  } else if (t.size() > 2 && t[0] == '0' && (t[1] == 'x' || t[1] == 'X')) {
    v = digits(t.substr(2), 16);
  } else {
    v = digits(t, 10);
  }
  if (!v) return std::nullopt;
  // Nothing is cut off: digits has refused values over 0xFFFFFFFF.
  return static_cast<uint32_t>(*v);
}

}  // namespace tramvel::model
