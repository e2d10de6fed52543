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
/// The library's icon: a small wizard frame (image area, pane with a forward arrow, groove and
/// three buttons), drawn in code so that the library carries no image file.

#include <cstdint>
#include <memory>
#include <vector>

#include "tramvel/host/objects.h"

namespace tramvel {

/// Side of the icon in pixels.
inline constexpr int32_t kIconSize = 32;

/// The icon as the bytes of an uncompressed 24-bit BMP file, kIconSize pixels square.
std::vector<uint8_t> libraryIconBmp();

/// A new picture of the icon.
std::shared_ptr<host::Picture> libraryIcon();

}  // namespace tramvel
