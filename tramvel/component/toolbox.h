#pragma once
/// The controls' toolbox bitmaps: 16 x 15 pixels, 16 colours, as BMP files built at compile
/// time from the pixel rows in toolbox.cpp.

#include <cstdint>
#include <span>
#include <string_view>

namespace tramvel::component {

inline constexpr int kToolboxWidth = 16;
inline constexpr int kToolboxHeight = 15;

/// The BMP file of a control class ("WizardControl", "WizardPane"); empty for any other.
std::span<const uint8_t> toolboxBitmap(std::string_view className) noexcept;

/// The palette index of one pixel, counted from the top-left corner, as drawn.
int toolboxPixel(std::string_view className, int x, int y) noexcept;

}  // namespace tramvel::component
