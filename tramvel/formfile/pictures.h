#pragma once
/// Pictures of form files: base64 text, checked image bytes, and picture files that must stay
/// inside the form's folder.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "tramvel/base/picture_header.h"
#include "tramvel/formfile/file_layer.h"
#include "tramvel/host/objects.h"

namespace tramvel::formfile {

/// Error numbers of unusable pictures, raised with source "formfile".
namespace errc {
inline constexpr int32_t FileNotFound = 53;
inline constexpr int32_t PathFileAccess = 75;
inline constexpr int32_t InvalidPicture = 481;
}  // namespace errc

/// The largest picture file read, the same as the largest form file.
inline constexpr size_t kMaxFileBytes = size_t{64} << 20;

std::string encodeBase64(std::span<const uint8_t> bytes);
/// The bytes of padded or unpadded standard base64; nullopt for anything else.
std::optional<std::vector<uint8_t>> decodeBase64(std::string_view text);

/// "png", "bmp", "gif", "jpeg" (or "jpg"), "ico".
std::optional<host::PictureFormat> parseFormatName(std::string_view name);

/// Checks the bytes against the limits that makePicture enforces (an image of the declared
/// format, its sides, what it takes to show), raising what makePicture raises; the pixels
/// themselves are not decoded.
base::PictureHeader checkPicture(std::span<const uint8_t> bytes,
                                 std::optional<host::PictureFormat> declared);

/// A new picture of the bytes. Error 481 when they are not an image of the declared format
/// (any of the five when none is declared), the header gives no pixels or a side past 16384
/// pixels, the pixels would take more than kMaxPictureBytes to show, or the data does not
/// decode to its last pixel (cut short, a wrong checksum, ...).
std::shared_ptr<host::Picture> makePicture(std::vector<uint8_t> bytes,
                                           std::optional<host::PictureFormat> declared);

/// The file that a relative path names inside folder. Error 75 for an absolute path or one
/// that leads out of the folder, by ".." or through a symbolic link, a loop of links, a folder,
/// a FIFO or another file that is not a regular one; error 53 when missing. noun names the file
/// in messages ("Picture file", "Code file").
std::filesystem::path containedPath(const std::filesystem::path& folder, std::string_view relative,
                                    std::string_view noun = "Picture file");
/// The checks of containedPath that need no file system: error 75 for a path that is empty,
/// absolute or leads out of the folder by "..".
void checkRelative(std::string_view relative, std::string_view noun);

/// Reads and checks a picture file: error 53 when it is not there, 75 when it cannot be read
/// (a folder, a FIFO, no access), 481 as makePicture.
std::shared_ptr<host::Picture> loadPictureFile(FileLayer& files, const std::filesystem::path& path,
                                               std::optional<host::PictureFormat> declared);

}  // namespace tramvel::formfile
