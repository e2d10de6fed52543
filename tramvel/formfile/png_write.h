#pragma once
/// A PNG writer for rendered pictures of forms: 8-bit RGB or RGBA, every row unfiltered and
/// deflated with zlib's fast strategy tuned for long matches. User-interface pictures come out
/// about as small as with a per-row choice of filter at the default level, at a fifth of the
/// work.

#include <cstdint>
#include <functional>
#include <span>
#include <string>

namespace tramvel::formfile {

struct PngPixels {
  uint32_t width = 0;
  uint32_t height = 0;
  /// 3 for RGB, 4 for RGBA (not premultiplied).
  uint32_t channels = 3;
  /// The bytes of row y, width times channels of them; asked for top to bottom, once each,
  /// so that a caller can convert each row into the same buffer.
  std::function<std::span<const uint8_t>(uint32_t y)> row;
  /// Written as the pHYs chunk when both are set.
  uint32_t dotsPerMeterX = 0;
  uint32_t dotsPerMeterY = 0;
};

/// The PNG file of those pixels. Fails (std::invalid_argument) for no pixels, a side past
/// PNG's limit, a channel count other than 3 or 4, or a row of the wrong length.
std::string encodePng(const PngPixels& pixels);

}  // namespace tramvel::formfile
