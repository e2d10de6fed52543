#pragma once
/// Image headers: the format, width and height of encoded image bytes, read from the header
/// alone, before anything is decoded. Safe on any input.

#include <cstdint>
#include <optional>
#include <span>

namespace tramvel::base {

/// Image formats a picture may hold.
enum class PictureFormat : uint8_t { None, Png, Bmp, Gif, Jpeg, Ico };

/// The largest width or height, in pixels, that a host accepts for a picture.
inline constexpr int32_t kMaxPictureSide = 16384;
/// The most memory a host's decoder may take for a picture's pixels; the Qt host's image
/// reader is given the same allocation limit, so that every picture accepted here shows.
inline constexpr uint64_t kMaxPictureBytes = uint64_t{256} << 20;

/// The size is as the header gives it, up to 2^32 - 1 a side, so that a size past the limits
/// can be reported as such.
struct PictureHeader {
  PictureFormat format;
  int64_t widthPx;
  int64_t heightPx;
};

/// The format that the leading signature bytes announce; None when none matches.
PictureFormat sniffPictureFormat(std::span<const uint8_t> data) noexcept;

/// Format and size from a well-formed header; nullopt when the bytes are not a PNG, BMP,
/// GIF, JPEG or ICO image or the header is cut short or inconsistent. The size is not
/// checked against kMaxPictureSide here.
std::optional<PictureHeader> readPictureHeader(std::span<const uint8_t> data) noexcept;

}  // namespace tramvel::base
