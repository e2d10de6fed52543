#pragma once
/// The host's loosely typed value and its conversions. Every narrowing rule lives here.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <variant>

#include "tramvel/host/objects.h"

namespace tramvel::host {

/// The host's 16-bit boolean: True is -1, False 0; any non-zero value tests true.
using Boolean = int16_t;
inline constexpr Boolean True = -1;
inline constexpr Boolean False = 0;
/// The canonical Boolean for a C++ bool.
constexpr Boolean toBool16(bool b) noexcept { return b ? True : False; }
/// Whether a Boolean tests true.
constexpr bool isTrue(Boolean b) noexcept { return b != 0; }

enum class VariantKind : uint8_t {
  Empty,
  Nothing,
  Boolean,
  Integer,
  Long,
  Single,
  Double,
  String,
  Colour,
  Object
};

std::string_view kindName(VariantKind k) noexcept;

/// A value as the host passes it: Empty, Nothing, Boolean (16-bit), Integer (16-bit),
/// Long (32-bit), Single, Double, String, Colour (unsigned 32-bit) or an Object reference.
/// Conversions fail with error 6 (overflow) or 13 (type mismatch).
class Variant {
 public:
  Variant() = default;  ///< Empty
  static Variant nothing();
  static Variant ofBoolean(Boolean b);
  static Variant ofBool(bool b) { return ofBoolean(toBool16(b)); }
  static Variant ofInteger(int16_t v);
  static Variant ofLong(int32_t v);
  static Variant ofSingle(float v);
  static Variant ofDouble(double v);
  static Variant ofString(std::string v);
  static Variant ofColour(uint32_t v);
  /// An object reference; a null pointer gives Nothing.
  static Variant ofObject(std::shared_ptr<Object> v);

  VariantKind kind() const noexcept { return static_cast<VariantKind>(v_.index()); }
  bool isEmpty() const noexcept { return kind() == VariantKind::Empty; }
  bool isNothing() const noexcept { return kind() == VariantKind::Nothing; }
  bool isObject() const noexcept { return kind() == VariantKind::Object; }
  bool isNumeric() const noexcept;

  /// Conversions. Numbers from strings are parsed; fractions round half to even.
  Boolean toBoolean() const;
  int16_t toInteger() const;
  int32_t toLong() const;
  float toSingle() const;
  double toDouble() const;
  uint32_t toColour() const;
  std::string toString() const;
  /// The object held; null for Nothing; error 13 for anything else.
  std::shared_ptr<Object> toObject() const;
  std::shared_ptr<Picture> toPicture() const;
  std::shared_ptr<Font> toFont() const;

  /// The raw stored value of a Boolean (non-canonical values are kept).
  Boolean rawBoolean() const;

  /// Same kind and same value (objects: the same object).
  bool operator==(const Variant& o) const;

 private:
  struct NothingTag {
    bool operator==(const NothingTag&) const = default;
  };
  struct BooleanTag {
    int16_t v;
    bool operator==(const BooleanTag&) const = default;
  };
  struct ColourTag {
    uint32_t v;
    bool operator==(const ColourTag&) const = default;
  };
  using Storage = std::variant<std::monostate, NothingTag, BooleanTag, int16_t, int32_t, float,
                               double, std::string, ColourTag, std::shared_ptr<Object>>;
  explicit Variant(Storage s) : v_(std::move(s)) {}
  double numeric() const;  // any numeric kind or a numeric string, else error 13

  Storage v_;
};

/// Narrows a Long to a signed 16-bit integer, failing with overflow (error 6).
int16_t narrowToInteger(int32_t v);

/// The shortest decimal text that reads back as the same value.
std::string formatNumber(double v);
std::string formatNumber(float v);

}  // namespace tramvel::host
