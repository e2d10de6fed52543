/*
 * Converts between the JSON of a form file and host variants. decodeValue picks a conversion by
 * JSON type and passes objects on to picture, font or tagged; what it refuses comes back as a
 * SavedValue holding the error, which the property bag throws only when the control reads that
 * entry. One bad setting therefore does not stop the others from being decoded. encodeValue goes
 * the other way and throws UnsavableValue instead. The two must agree on keys and tags, or a saved
 * form would not load again.
 */
#include "tramvel/formfile/values.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "tramvel/formfile/pictures.h"

namespace tramvel::formfile {

using host::Variant;

namespace {

constexpr std::string_view kSource = "formfile";

// The value stays empty and the error is stored, not thrown.
SavedValue unusable(int32_t number, const std::string& why) {
  return SavedValue{{}, host::Error(number, std::string(kSource), why)};
}
SavedValue mismatch(const std::string& why) {
  return unusable(host::errc::TypeMismatch, "Unsupported value: " + why);
}

// Checks only for foreign keys; a missing key passes, so callers test for the ones they need.
bool onlyKeys(const Json& obj, std::initializer_list<std::string_view> allowed) {
  for (const auto& [k, v] : obj.items())
    if (std::find(allowed.begin(), allowed.end(), k) == allowed.end()) return false;
  return true;
}

// The caller must have found "variant" already: operator[] on a const object requires the key to
// exist.
SavedValue tagged(const Json& obj) {
  const Json& tag = obj["variant"];
  if (!tag.is_string()) return mismatch("\"variant\" must name a kind");
  const std::string& kind = tag.get_ref<const std::string&>();
  if (kind == "Empty") {
    if (obj.size() != 1) return mismatch("an Empty value has no other key");
    return SavedValue{Variant(), std::nullopt};
  }
  // Together the two tests leave exactly the keys "variant" and "value".
  if (!onlyKeys(obj, {"variant", "value"}) || !obj.contains("value"))
    return mismatch("a " + kind + " value needs \"value\" and nothing else");
  const Json& v = obj["value"];
  if (kind == "Boolean") {
    // The range is checked before narrowing, so 40000 is refused instead of wrapping to -25536.
    if (!v.is_number_integer() || v.get<int64_t>() < -32768 || v.get<int64_t>() > 32767)
      return mismatch("a Boolean value is a 16-bit integer");
    return SavedValue{Variant::ofBoolean(static_cast<int16_t>(v.get<int64_t>())), std::nullopt};
  }
  if (kind == "Single") {
    if (!v.is_number()) return mismatch("a Single value is a number");
    double d = v.get<double>();
    // Compared as a double, because converting a value outside float's range is undefined. 1e39 is
    // refused, as the largest float is about 3.4e38.
    if (std::fabs(d) > std::numeric_limits<float>::max())
      return unusable(host::errc::Overflow, "A Single value out of range");
    return SavedValue{Variant::ofSingle(static_cast<float>(d)), std::nullopt};
  }
  return mismatch("unknown kind \"" + kind + "\"");
}

// A null stands for the empty picture. Otherwise exactly one source is required: the two contains
// calls are equal when both keys are present and when neither is, and both cases are refused.
SavedValue picture(const Json& p, const PictureContext& ctx) {
  if (p.is_null()) return SavedValue{Variant::ofObject(host::Picture::empty()), std::nullopt};
  if (!p.is_object() || !onlyKeys(p, {"format", "data", "file"}) ||
      p.contains("data") == p.contains("file"))
    return mismatch("a picture is null or has \"data\" or \"file\"");
  std::optional<host::PictureFormat> format;
  if (p.contains("format")) {
    const Json& f = p["format"];
    if (f.is_string()) format = parseFormatName(f.get_ref<const std::string&>());
    // A format that is not a string also leaves format unset and is reported here, with its JSON
    // text in the message.
    if (!format)
      return unusable(errc::InvalidPicture, "Invalid picture: unknown format " + f.dump());
  }
  // Two handlers divide the errors: the inner one, for files, keeps the JSON reference beside the
  // error, while the outer one, for embedded data, returns the error alone.
  try {
    if (p.contains("data")) {
      // Only embedded data must name its format. A file may omit it, and makePicture then accepts
      // whichever known format the header shows.
      if (!format)
        return unusable(errc::InvalidPicture, "Invalid picture: embedded data needs a format");
      const Json& d = p["data"];
      auto bytes = d.is_string() ? decodeBase64(d.get_ref<const std::string&>()) : std::nullopt;
      if (!bytes) return unusable(errc::InvalidPicture, "Invalid picture: the data is not base64");
      return SavedValue{Variant::ofObject(makePicture(std::move(*bytes), format)), std::nullopt};
    }
    const Json& f = p["file"];
    if (!f.is_string()) return mismatch("a picture file is a relative path");
    try {
      // containedPath throws for a name that leads out of the folder, so such a file is never
      // opened.
      auto path = containedPath(ctx.folder, f.get_ref<const std::string&>());
      // Kept as read, so that a save names the same file while the picture is unchanged.
      return SavedValue{Variant::ofObject(loadPictureFile(ctx.files, path, format)), std::nullopt,
                        Json{{"picture", p}}};
    } catch (const host::Error& e) {
      // The file may be elsewhere only for now (a copy without its pictures): nothing is lost.
      return SavedValue{{}, e, Json{{"picture", p}}};
    }
  } catch (const host::Error& e) {
    return SavedValue{{}, e};
  }
}

SavedValue font(const Json& f) {
  if (!f.is_object() || !onlyKeys(f, {"name", "size", "bold", "italic", "underline",
                                      "strikethrough", "weight", "charset"}))
    return mismatch(
        "a font has name, size, bold, italic, underline, strikethrough, weight, charset");
  // Keys that are absent leave the new font's own defaults in place. One bad key refuses the whole
  // font, and the partly filled object is dropped.
  auto font = std::make_shared<host::Font>();
  if (f.contains("name")) {
    if (!f["name"].is_string()) return mismatch("a font's name is a string");
    font->name = f["name"].get<std::string>();
  }
  if (f.contains("size")) {
    const Json& s = f["size"];
    if (!s.is_number()) return mismatch("a font's size is a number");
    font->size = s.get<double>();
    if (!std::isfinite(font->size))
      return unusable(host::errc::Overflow, "A font size out of range");
  }
  // Each pair ties a key to the member it fills, so one loop body checks and stores all four
  // flags.
  for (auto [key, field] : {std::pair{"bold", &font->bold},
                            {"italic", &font->italic},
                            {"underline", &font->underline},
                            {"strikethrough", &font->strikethrough}}) {
    if (!f.contains(key)) continue;
    if (!f[key].is_boolean()) return mismatch(std::string("a font's ") + key + " is true or false");
    *field = f[key].get<bool>();
  }
  for (auto [key, field] : {std::pair{"weight", &font->weight}, {"charset", &font->charset}}) {
    if (!f.contains(key)) continue;
    const Json& v = f[key];
    if (!v.is_number_integer() || v.get<int64_t>() < -32768 || v.get<int64_t>() > 32767)
      return mismatch(std::string("a font's ") + key + " is a 16-bit integer");
    *field = static_cast<int16_t>(v.get<int64_t>());
  }
  return SavedValue{Variant::ofObject(font), std::nullopt};
}

}  // namespace

// The target matters only for unsigned numbers too large for a Long; every other JSON type is
// converted without looking at it.
SavedValue decodeValue(const Json& j, const PictureContext& ctx,
                       std::optional<host::TypeId> target) {
  switch (j.type()) {
    case Json::value_t::null:
      return {Variant::nothing(), std::nullopt};
    case Json::value_t::boolean:
      return {Variant::ofBool(j.get<bool>()), std::nullopt};
    case Json::value_t::string:
      return {Variant::ofString(j.get<std::string>()), std::nullopt};
    case Json::value_t::number_integer: {
      // The JSON parser uses this type for negative literals: -5 becomes a Long, and -3000000000,
      // below the 32-bit range, a Double.
      int64_t v = j.get<int64_t>();
      if (v >= INT32_MIN && v <= INT32_MAX)
        return {Variant::ofLong(static_cast<int32_t>(v)), std::nullopt};
      return {Variant::ofDouble(static_cast<double>(v)), std::nullopt};
    }
    case Json::value_t::number_unsigned: {
      uint64_t v = j.get<uint64_t>();
      if (v <= INT32_MAX) return {Variant::ofLong(static_cast<int32_t>(v)), std::nullopt};
      // Between the largest Long and UINT32_MAX a number may be a colour or an oversized integer,
      // and the target decides. 3000000000 becomes a Colour without a target but a Double when the
      // target is Long; 5000000000 is a Double either way.
      bool integral =
          target &&
          (*target == host::TypeId::Integer || *target == host::TypeId::Long ||
           *target == host::TypeId::PaletteMode || *target == host::TypeId::TramvelStyles ||
           *target == host::TypeId::TramvelBackStyles);
      if (v <= UINT32_MAX && !integral)
        return {Variant::ofColour(static_cast<uint32_t>(v)), std::nullopt};
      return {Variant::ofDouble(static_cast<double>(v)), std::nullopt};
    }
    case Json::value_t::number_float: {
      double d = j.get<double>();
      if (!std::isfinite(d))
        return unusable(host::errc::Overflow, "A number beyond the range of a Double");
      return {Variant::ofDouble(d), std::nullopt};
    }
    case Json::value_t::object:
      // The size test means a picture or font with a sibling key is not taken as one; without a
      // "variant" key it ends as a mismatch.
      if (j.size() == 1 && j.contains("picture")) return picture(j["picture"], ctx);
      if (j.size() == 1 && j.contains("font")) return font(j["font"]);
      if (j.contains("variant")) return tagged(j);
      return mismatch("an object that is not a picture, a font or a tagged value");
    case Json::value_t::array:
      return mismatch("a list");
    case Json::value_t::binary:
    case Json::value_t::discarded:
      break;
  }
  return mismatch("unknown JSON value");
}

Json encodeValue(const Variant& v) {
  switch (v.kind()) {
    case host::VariantKind::Empty:
      return Json{{"variant", "Empty"}};
    case host::VariantKind::Nothing:
      return Json(nullptr);
    // True and False become plain JSON booleans. Another raw value, such as 1, is written with a
    // tag so that tagged can restore the exact number.
    case host::VariantKind::Boolean: {
      host::Boolean b = v.rawBoolean();
      if (b == host::True) return Json(true);
      if (b == host::False) return Json(false);
      return Json{{"variant", "Boolean"}, {"value", b}};
    }
    case host::VariantKind::Integer:
      // No tag records the width, so an Integer comes back from decodeValue as a Long.
      return Json(v.toInteger());
    case host::VariantKind::Long:
      return Json(v.toLong());
    case host::VariantKind::Colour:
      return Json(v.toColour());
    case host::VariantKind::Single: {
      float f = v.toSingle();
      // JSON has no notation for infinity or NaN, so such a value could not be read back.
      if (!std::isfinite(f)) throw UnsavableValue("a Single that is not a finite number");
      // Every float fits a double exactly, so the number survives the trip; without the tag it
      // would return as a Double.
      return Json{{"variant", "Single"}, {"value", static_cast<double>(f)}};
    }
    case host::VariantKind::Double: {
      double d = v.toDouble();
      if (!std::isfinite(d)) throw UnsavableValue("a Double that is not a finite number");
      return Json(d);
    }
    case host::VariantKind::String:
      return Json(v.toString());
    case host::VariantKind::Object: {
      auto obj = v.toObject();
      if (auto p = std::dynamic_pointer_cast<host::Picture>(obj)) {
        if (p->isEmpty()) return Json{{"picture", nullptr}};
        if (p->format() == host::PictureFormat::None)
          throw UnsavableValue("a picture without a format");
        // What the reader would refuse is not written.
        try {
          // The host error is turned into UnsavableValue, so callers meet one exception type for a
          // value that cannot be written.
          checkPicture(p->data(), p->format());
        } catch (const host::Error& e) {
          throw UnsavableValue(e.description());
        }
        // The format is always included because picture refuses embedded data without one.
        return Json{{"picture", Json{{"format", host::formatName(p->format())},
                                     {"data", encodeBase64(p->data())}}}};
      }
      if (auto f = std::dynamic_pointer_cast<host::Font>(obj)) {
        // Filled in place: an initializer list would copy every member once more, and a
        // form saves a font for each control.
        Json font = Json::object();
        // The cast reaches the object's underlying container, where appending skips the search for
        // an existing key. The keys must therefore be distinct, and they must stay among those
        // that font accepts.
        auto& members = static_cast<Json::object_t::Container&>(font.get_ref<Json::object_t&>());
        members.reserve(8);
        members.emplace_back("name", f->name);
        members.emplace_back("size", f->size);
        members.emplace_back("bold", f->bold);
        members.emplace_back("italic", f->italic);
        members.emplace_back("underline", f->underline);
        members.emplace_back("strikethrough", f->strikethrough);
        members.emplace_back("weight", f->weight);
        members.emplace_back("charset", f->charset);
        Json out = Json::object();
        static_cast<Json::object_t::Container&>(out.get_ref<Json::object_t&>())
            .emplace_back("font", std::move(font));
        return out;
      }
      // Pictures and fonts are the only objects with a JSON form here.
      throw UnsavableValue("an object of class " + std::string(obj->TypeName()));
    }
  }
  // Reached only by a kind that no case above handles, since each case returns or throws.
  throw UnsavableValue("an unknown kind of value");
}

}  // namespace tramvel::formfile
