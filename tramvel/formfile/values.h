#pragma once
/// Saved values in JSON: plain wherever plain JSON says it, tagged where it cannot.

#include <filesystem>
#include <memory>
#include <optional>
#include <stdexcept>

#include "tramvel/formfile/file_layer.h"
#include "tramvel/formfile/json_reader.h"
#include "tramvel/host/automation.h"
#include "tramvel/host/error.h"
#include "tramvel/host/variant.h"

namespace tramvel::formfile {

/// Why a saved value cannot be used, read as an optional error. Most values can: the error is
/// kept apart, so that a bag of many entries stays small.
class Unusable {
 public:
  Unusable() = default;
  Unusable(std::nullopt_t) noexcept {}
  Unusable(host::Error e) : error_(std::make_shared<const host::Error>(std::move(e))) {}
  explicit operator bool() const noexcept { return error_ != nullptr; }
  bool has_value() const noexcept { return error_ != nullptr; }
  const host::Error& operator*() const noexcept { return *error_; }
  const host::Error* operator->() const noexcept { return error_.get(); }
  operator std::optional<host::Error>() const {
    return error_ ? std::optional<host::Error>(*error_) : std::nullopt;
  }

 private:
  std::shared_ptr<const host::Error> error_;
};

/// A saved value as the bag hands it out, or why it cannot be used.
struct SavedValue {
  host::Variant value;
  Unusable unusable;
  /// A picture file reference as read ({"picture": {"file": ...}}): saved back in place of the
  /// value while the control holds what it loaded (always, when the file could not be used).
  std::optional<Json> kept = std::nullopt;
};

/// Where picture files are found: relative to the form's folder.
struct PictureContext {
  FileLayer& files;
  std::filesystem::path folder;
};

/// The Variant for a JSON value. Pictures are read and checked here; a value that no Variant
/// can hold comes back unusable, with the error that reading the entry raises. target is the
/// declared type of the property the entry is saved for, when known: an integer from 2^31 to
/// 2^32-1 is a Colour, but for an integral property that is not a colour it is a number out of
/// its range (a Double, which the property's conversion refuses).
SavedValue decodeValue(const Json& json, const PictureContext& pictures,
                       std::optional<host::TypeId> target = std::nullopt);

/// A value that a form file cannot hold (a non-finite number, an object other than a picture
/// or a font).
class UnsavableValue : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

/// The JSON for a Variant. Pictures are always embedded, so that a saved form is complete
/// wherever it is saved.
Json encodeValue(const host::Variant& value);

}  // namespace tramvel::formfile
