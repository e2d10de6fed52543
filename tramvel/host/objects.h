#pragma once
/// Objects that the host hands around by reference: pictures and fonts.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "tramvel/base/picture_header.h"

namespace tramvel::host {

using base::PictureFormat;

/// Base of every object a Variant can hold. Objects are shared, never copied.
class Object {
 public:
  virtual ~Object() = default;
  /// The host's class name of the object ("Picture", "Font", "WizardPane", ...).
  virtual std::string_view TypeName() const = 0;
};

std::string_view formatName(PictureFormat f) noexcept;

/// A picture: the encoded image bytes as loaded, and a handle that tells pictures apart.
/// The empty picture (what LoadPicture returns without a file) has handle 0 and no data.
class Picture final : public Object {
 public:
  /// A new empty picture.
  static std::shared_ptr<Picture> empty();
  /// A new picture of already checked image bytes; it gets a handle of its own.
  static std::shared_ptr<Picture> make(PictureFormat format, std::vector<uint8_t> data,
                                       int32_t widthPx, int32_t heightPx);

  std::string_view TypeName() const override { return "Picture"; }
  /// 0 for the empty picture, a unique positive number otherwise.
  int32_t Handle() const noexcept { return handle_; }
  bool isEmpty() const noexcept { return handle_ == 0; }
  PictureFormat format() const noexcept { return format_; }
  const std::vector<uint8_t>& data() const noexcept { return data_; }
  int32_t widthPx() const noexcept { return width_; }
  int32_t heightPx() const noexcept { return height_; }

  Picture(int32_t handle, PictureFormat format, std::vector<uint8_t> data, int32_t w, int32_t h);

 private:
  int32_t handle_;
  PictureFormat format_;
  std::vector<uint8_t> data_;
  int32_t width_;
  int32_t height_;
};

/// A font object, shared by reference between the widgets that show it.
class Font final : public Object {
 public:
  std::string_view TypeName() const override { return "Font"; }

  std::string name = "MS Sans Serif";
  double size = 8.25;
  bool bold = false;
  bool italic = false;
  bool underline = false;
  bool strikethrough = false;
  int16_t weight = 400;
  int16_t charset = 0;

  static std::shared_ptr<Font> make(std::string name, double size);
};

}  // namespace tramvel::host
