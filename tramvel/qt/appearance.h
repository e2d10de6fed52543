#pragma once
/// How the Qt host shows the host's values: colours, fonts and pictures.

#include <cstdint>
#include <filesystem>
#include <memory>

#include <QColor>
#include <QFont>
#include <QImage>
#include <QPalette>

#include "tramvel/base/picture_header.h"
#include "tramvel/host/objects.h"

namespace tramvel::qt {

/// A host colour: 0x00BBGGRR, or 0x80000000 | index for a system colour of the palette.
QColor toQColor(uint32_t colour, const QPalette& palette);
/// The host colour of a plain RGB colour.
uint32_t fromQColor(const QColor& c);

/// The host font as a QFont. A family this desktop lacks (a classic "MS Sans Serif") shows in
/// the desktop's user-interface family, the application's font's, at the stored size.
QFont toQFont(const host::Font& font);
/// A QFont as a host font; a font sized in pixels is given its size in points at the scale.
std::shared_ptr<host::Font> fromQFont(const QFont& font, double twipsPerPixel);

/// Largest picture side accepted, and the decoder's allocation limit: the limits a form file's
/// reader enforces, so that every picture it accepts shows.
inline constexpr int kMaxPictureSide = base::kMaxPictureSide;
inline constexpr int kAllocationLimitMb = static_cast<int>(base::kMaxPictureBytes >> 20);

/// Decodes a picture's bytes; a null image for the empty picture or bytes that do not decode
/// within the limits.
QImage decodePicture(const host::Picture& picture);

/// A picture read from an image file (png, bmp, gif, jpeg, ico). Fails with error 53 when the
/// file cannot be read and 481 when it is no picture of a known format.
std::shared_ptr<host::Picture> loadPictureFile(const std::filesystem::path& path);

}  // namespace tramvel::qt
