/*
 * Creates pictures and fonts and names picture formats. Picture::make numbers its handles upwards
 * from 1, which leaves 0 to Picture::empty().
 */
#include "tramvel/host/objects.h"

namespace tramvel::host {

namespace {
// Handles only need to differ within one process; the host is single-threaded.
int32_t nextPictureHandle = 1;
}  // namespace

std::string_view formatName(PictureFormat f) noexcept {
  switch (f) {
    case PictureFormat::Png:
      return "png";
    case PictureFormat::Bmp:
      return "bmp";
    case PictureFormat::Gif:
      return "gif";
    case PictureFormat::Jpeg:
      return "jpeg";
    case PictureFormat::Ico:
      return "ico";
    case PictureFormat::None:
      // Leaves the switch to share the final return with any value outside the enumeration.
      break;
  }
  return "none";
}

Picture::Picture(int32_t handle, PictureFormat format, std::vector<uint8_t> data, int32_t w,
                 int32_t h)
    : handle_(handle), format_(format), data_(std::move(data)), width_(w), height_(h) {}

// Each call makes a new object, so two empty pictures have equal handles but different addresses.
std::shared_ptr<Picture> Picture::empty() {
  return std::make_shared<Picture>(0, PictureFormat::None, std::vector<uint8_t>{}, 0, 0);
}

std::shared_ptr<Picture> Picture::make(PictureFormat format, std::vector<uint8_t> data,
                                       int32_t widthPx, int32_t heightPx) {
  // The bytes and the pixel size are stored as given; neither is checked against the other.
  return std::make_shared<Picture>(nextPictureHandle++, format, std::move(data), widthPx, heightPx);
}

std::shared_ptr<Font> Font::make(std::string name, double size) {
  auto f = std::make_shared<Font>();
  f->name = std::move(name);
  f->size = size;
  return f;
}

}  // namespace tramvel::host
