//
//  W A R N I N G
//  -------------
//
// This file is not part of the Tramvel API. It is an implementation detail of its folder and
// may change from version to version without notice, or even be removed.
//
// We mean it.
//

#pragma once
/// Whole decoding of picture data, so that a picture that a host cannot show is refused when
/// the form is read, not drawn blank later. The pixels are decoded and dropped as they come:
/// memory stays small whatever the picture's size.

#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "tramvel/host/objects.h"

namespace tramvel::formfile {

/// Why the data of that format does not decode as a whole image (cut short, a wrong checksum,
/// compressed data that does not decompress, ...), or nullopt when every pixel decodes.
std::optional<std::string> undecodable(host::PictureFormat format, std::span<const uint8_t> data);

/// The bytes a host's decoder takes for the pixels: 8 a pixel for 16-bit PNG, 4 otherwise.
uint64_t decodedBytes(host::PictureFormat format, std::span<const uint8_t> data, int64_t widthPx,
                      int64_t heightPx);

}  // namespace tramvel::formfile
