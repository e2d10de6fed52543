/*
 * Turns picture bytes and picture files into host pictures, raising a numbered error for whatever
 * does not qualify. A file name goes through containedPath, which resolves it inside the form's
 * folder, then loadPictureFile, which reads the file and hands its bytes to makePicture. Embedded
 * pictures arrive as text through decodeBase64 and join the same path at makePicture. There
 * checkPicture runs before the decoding test, so format, sides and memory are settled from the
 * header before pixels are decoded.
 */
#include "tramvel/formfile/pictures.h"
#include <cctype>

#include <algorithm>
#include <array>

#include "tramvel/base/picture_header.h"
#include "tramvel/formfile/picture_decode_p.h"
#include "tramvel/host/error.h"

namespace tramvel::formfile {

namespace fs = std::filesystem;
using host::PictureFormat;

namespace {
constexpr std::string_view kSource = "formfile";
constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

[[noreturn]] void invalidPicture(const std::string& why) {
  host::raise(errc::InvalidPicture, kSource, "Invalid picture: " + why);
}
}  // namespace

std::string encodeBase64(std::span<const uint8_t> b) {
  std::string out;
  // Each started group of three bytes becomes four characters: 4 bytes need (4 + 2) / 3 * 4 = 8.
  out.reserve((b.size() + 2) / 3 * 4);
  size_t i = 0;
  // The test is i + 2 < size because size - 2 would wrap around for inputs shorter than two bytes.
  for (; i + 2 < b.size(); i += 3) {
    uint32_t v = uint32_t(b[i]) << 16 | uint32_t(b[i + 1]) << 8 | b[i + 2];
    for (int s = 18; s >= 0; s -= 6) out += kAlphabet[(v >> s) & 63];
  }
  // One or two bytes remain; the missing low bits count as zero and '=' fills the group. The
  // single byte 77 gives indexes 19 and 16, hence "TQ==".
  if (size_t rest = b.size() - i; rest > 0) {
    uint32_t v = uint32_t(b[i]) << 16 | (rest == 2 ? uint32_t(b[i + 1]) << 8 : 0);
    out += kAlphabet[(v >> 18) & 63];
    out += kAlphabet[(v >> 12) & 63];
    out += rest == 2 ? kAlphabet[(v >> 6) & 63] : '=';
    out += '=';
  }
  return out;
}

std::optional<std::vector<uint8_t>> decodeBase64(std::string_view t) {
  // Built once, on the first call. The -1 entries cover '=' and line breaks too, so the loop below
  // refuses them.
  static const std::array<int8_t, 256> kValue = [] {
    std::array<int8_t, 256> v{};
    v.fill(-1);
    for (int i = 0; i < 64; ++i) v[static_cast<uint8_t>(kAlphabet[i])] = static_cast<int8_t>(i);
    return v;
  }();
  // Padding comes off only when it completes a group of four: in "TQ=" the '=' stays and is
  // refused as a character outside the alphabet.
  if (t.size() % 4 == 0 && !t.empty()) {
    if (t.back() == '=') t.remove_suffix(1);
    if (t.back() == '=') t.remove_suffix(1);
  }
  // A single character left over carries 6 bits, too few for a byte.
  if (t.size() % 4 == 1) return std::nullopt;
  std::vector<uint8_t> out;
  out.reserve(t.size() / 4 * 3 + 2);
  uint32_t acc = 0;
  int bits = 0;
  for (char c : t) {
    int8_t v = kValue[static_cast<uint8_t>(c)];
    if (v < 0) return std::nullopt;
    acc = (acc << 6) | static_cast<uint32_t>(v);
    bits += 6;
    // For "TQ", acc is 19 * 64 + 16 = 1232 over 12 bits: 1232 >> 4 gives the byte 77 and the 4
    // bits left are zero. "TR" leaves 1 there and is refused after the loop.
    if (bits >= 8) {
      bits -= 8;
      out.push_back(static_cast<uint8_t>(acc >> bits));
      acc &= (1u << bits) - 1;
    }
  }
  // Bits left over past the last whole byte must be zero in canonical base64.
  if (acc != 0) return std::nullopt;
  return out;
}

std::optional<PictureFormat> parseFormatName(std::string_view name) {
  if (name == "png") return PictureFormat::Png;
  if (name == "bmp") return PictureFormat::Bmp;
  if (name == "gif") return PictureFormat::Gif;
  if (name == "jpeg" || name == "jpg") return PictureFormat::Jpeg;
  if (name == "ico") return PictureFormat::Ico;
  return std::nullopt;
}

base::PictureHeader checkPicture(std::span<const uint8_t> bytes,
                                 std::optional<PictureFormat> declared) {
  auto header = base::readPictureHeader(bytes);
  if (!header) {
    if (declared)
      invalidPicture("the data is not a " + std::string(host::formatName(*declared)) + " image");
    invalidPicture("the data is not a png, bmp, gif, jpeg or ico image");
  }
  // invalidPicture does not return, so header holds a value from here on.
  std::string kind(host::formatName(header->format));
  if (declared && header->format != *declared)
    invalidPicture("the data is a " + kind + " image, not " +
                   std::string(host::formatName(*declared)));
  std::string size = std::to_string(header->widthPx) + " x " + std::to_string(header->heightPx);
  if (header->widthPx > base::kMaxPictureSide || header->heightPx > base::kMaxPictureSide)
    invalidPicture(size + " pixels is larger than " + std::to_string(base::kMaxPictureSide) +
                   " a side");
  // Runs after the side check, so the dimensions passed on are already bounded. The message rounds
  // up: 3 MiB and one byte is reported as 4 MiB.
  if (uint64_t need = decodedBytes(header->format, bytes, header->widthPx, header->heightPx);
      need > base::kMaxPictureBytes)
    invalidPicture(size + " pixels take " + std::to_string((need + (1 << 20) - 1) >> 20) +
                   " MiB to show, more than " + std::to_string(base::kMaxPictureBytes >> 20) +
                   " MiB");
  return *header;
}

std::shared_ptr<host::Picture> makePicture(std::vector<uint8_t> bytes,
                                           std::optional<PictureFormat> declared) {
  base::PictureHeader header = checkPicture(bytes, declared);
  if (auto why = undecodable(header.format, bytes))
    invalidPicture("the " + std::string(host::formatName(header.format)) +
                   " image does not decode: " + *why);
  // checkPicture has limited both sides, so the casts lose nothing. The bytes are moved only here,
  // after both checks have read them.
  return host::Picture::make(header.format, std::move(bytes), static_cast<int32_t>(header.widthPx),
                             static_cast<int32_t>(header.heightPx));
}

namespace {

// Why what a path names cannot be read as a picture file, when it is there and no regular file.
std::optional<std::string> notAFile(const fs::path& path, std::string_view what = "picture file") {
  std::error_code ec;
  switch (fs::status(path, ec).type()) {
    case fs::file_type::directory:
      return "is a folder, not a " + std::string(what);
    case fs::file_type::fifo:
      return "is a FIFO, not a regular file";
    case fs::file_type::block:
    case fs::file_type::character:
    case fs::file_type::socket:
      return "is not a regular file";
    // A regular file, a missing one and a failed status call all end here, so nullopt does not
    // prove that the file can be read.
    default:
      return std::nullopt;
  }
}

}  // namespace

void checkRelative(std::string_view relative, std::string_view noun) {
  auto refuse = [&](const std::string& why) {
    host::raise(errc::PathFileAccess, kSource,
                std::string(noun) + " \"" + std::string(relative) + "\" " + why);
  };
  if (relative.empty()) refuse("has no name");
  // The operating system ends a path at a NUL, so the name opened would differ from the name
  // checked.
  if (relative.find('\0') != std::string_view::npos) refuse("has a NUL character in its name");
  fs::path rel(relative);
  // On Windows a path such as "C:x" or "\x" is not absolute, yet joining it to a folder would
  // still replace part of that folder.
  if (rel.is_absolute() || rel.has_root_name() || rel.has_root_directory())
    refuse("is an absolute path; it must be relative to the form's folder");
  fs::path normal = rel.lexically_normal();
  // Normalizing moves any surviving ".." to the front, so the first component decides:
  // "a/../b.png" becomes "b.png", while "a/../../b.png" becomes "../b.png" and is refused.
  if (!normal.empty() && *normal.begin() == "..") refuse("lies outside the form's folder");
}

fs::path containedPath(const fs::path& folder, std::string_view relative, std::string_view noun) {
  auto refuse = [&](const std::string& why) {
    host::raise(errc::PathFileAccess, kSource,
                std::string(noun) + " \"" + std::string(relative) + "\" " + why);
  };
  checkRelative(relative, noun);
  fs::path normal = fs::path(relative).lexically_normal();

  std::error_code ec;
  fs::path base = fs::canonical(folder.empty() ? fs::path(".") : folder, ec);
  if (ec)
    host::raise(errc::FileNotFound, kSource,
                "The form's folder cannot be resolved: " + ec.message());
  // canonical needs the target to exist, so a missing file shows up here and not at the later
  // read.
  fs::path target = fs::canonical(base / normal, ec);
  if (ec == std::errc::no_such_file_or_directory || ec == std::errc::not_a_directory)
    host::raise(errc::FileNotFound, kSource,
                std::string(noun) + " \"" + std::string(relative) + "\" not found");
  if (ec == std::errc::too_many_symbolic_link_levels) refuse("is a loop of symbolic links");
  if (ec) refuse("cannot be resolved: " + ec.message());
  std::string lower(noun);
  if (!lower.empty())
    lower[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(lower[0])));
  // Names such as "." or "a/.." get here. This must precede the containment test, which would
  // report them as lying outside.
  if (target == base) refuse("names the form's folder, not a " + lower);
  // Symbolic links are resolved now, so a link pointing out of the folder is caught here.
  auto [b, t] = std::mismatch(base.begin(), base.end(), target.begin(), target.end());
  if (b != base.end() || t == target.end()) refuse("lies outside the form's folder");
  if (auto why = notAFile(target, lower)) refuse(*why);
  return target;
}

std::shared_ptr<host::Picture> loadPictureFile(FileLayer& files, const fs::path& path,
                                               std::optional<PictureFormat> declared) {
  std::string bytes;
  try {
    bytes = files.read(path, kMaxFileBytes);
  } catch (const FileError& e) {
    if (e.kind() == FileError::Kind::TooLarge) invalidPicture(path.string() + ": " + e.what());
    std::error_code ec;
    // The path is examined only after the read has failed, to choose the error number; notAFile
    // then gives a plainer reason than the exception where it knows one.
    if (fs::status(path, ec).type() == fs::file_type::not_found)
      host::raise(errc::FileNotFound, kSource, path.string() + ": " + e.what());
    auto why = notAFile(path);
    host::raise(errc::PathFileAccess, kSource, path.string() + ": " + why.value_or(e.what()));
  }
  return makePicture(std::vector<uint8_t>(bytes.begin(), bytes.end()), declared);
}

}  // namespace tramvel::formfile
