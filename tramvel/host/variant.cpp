/*
 * Builds the host's values and converts them between kinds. Conversions without a direct case read
 * the stored value as a double through numeric(), which hands strings to parseNumber, and then
 * round and range-check it for the target. Cases that would lose information that way, such as
 * colours read as Long, are handled before that fallback. Every failure leaves through raise, as a
 * type mismatch when there is no reading and as an overflow when the value does not fit.
 */
#include "tramvel/host/variant.h"

#include <charconv>
#include <cmath>
#include <limits>

#include "tramvel/host/error.h"

namespace tramvel::host {

// There is no default case, so a compiler can warn when a new kind lacks a name; "?" is left for
// values outside the enumeration.
std::string_view kindName(VariantKind k) noexcept {
  switch (k) {
    case VariantKind::Empty:
      return "Empty";
    case VariantKind::Nothing:
      return "Nothing";
    case VariantKind::Boolean:
      return "Boolean";
    case VariantKind::Integer:
      return "Integer";
    case VariantKind::Long:
      return "Long";
    case VariantKind::Single:
      return "Single";
    case VariantKind::Double:
      return "Double";
    case VariantKind::String:
      return "String";
    case VariantKind::Colour:
      return "Colour";
    case VariantKind::Object:
      return "Object";
  }
  return "?";
}

// kind() is the index of the alternative held, so the Storage list must stay in the order of
// VariantKind. The tag structs keep kinds apart that share a C++ type: without BooleanTag, a
// Boolean would be stored as an Integer.
Variant Variant::nothing() { return Variant(Storage(NothingTag{})); }
Variant Variant::ofBoolean(Boolean b) { return Variant(Storage(BooleanTag{b})); }
Variant Variant::ofInteger(int16_t v) { return Variant(Storage(std::in_place_type<int16_t>, v)); }
Variant Variant::ofLong(int32_t v) { return Variant(Storage(std::in_place_type<int32_t>, v)); }
Variant Variant::ofSingle(float v) { return Variant(Storage(std::in_place_type<float>, v)); }
Variant Variant::ofDouble(double v) { return Variant(Storage(std::in_place_type<double>, v)); }
Variant Variant::ofString(std::string v) { return Variant(Storage(std::move(v))); }
Variant Variant::ofColour(uint32_t v) { return Variant(Storage(ColourTag{v})); }
Variant Variant::ofObject(std::shared_ptr<Object> v) {
  // A null pointer never becomes kind Object, so code that sees isObject() may rely on a real
  // object.
  if (!v) return nothing();
  return Variant(Storage(std::move(v)));
}

// Judges by kind alone: Empty and a string such as "12" give false, although numeric() converts
// both.
bool Variant::isNumeric() const noexcept {
  switch (kind()) {
    case VariantKind::Boolean:
    case VariantKind::Integer:
    case VariantKind::Long:
    case VariantKind::Single:
    case VariantKind::Double:
    case VariantKind::Colour:
      return true;
    default:
      return false;
  }
}

namespace {

// Folds ASCII letters only and ignores the locale, which is enough for the two words toBoolean
// looks for.
bool equalsIgnoreCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    char x = a[i], y = b[i];
    if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
    if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
    if (x != y) return false;
  }
  return true;
}

std::string_view trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

// A number written as text: blanks around it, an optional sign, decimal with an optional
// fraction and exponent, or &H hexadecimal. Anything else is a type mismatch.
double parseNumber(std::string_view text) {
  std::string_view s = trim(text);
  bool negative = false;
  if (!s.empty() && (s.front() == '-' || s.front() == '+')) {
    negative = s.front() == '-';
    s.remove_prefix(1);
  }
  // The size test demands at least one digit after the prefix; a bare "&H" goes on to the decimal
  // parser and fails there.
  if (s.size() > 2 && s[0] == '&' && (s[1] == 'H' || s[1] == 'h')) {
    uint64_t v = 0;
    auto [p, ec] = std::from_chars(s.data() + 2, s.data() + s.size(), v, 16);
    if (ec != std::errc() || p != s.data() + s.size() || v > 0xFFFFFFFFu) raise(errc::TypeMismatch);
    // Hexadecimal takes the sign of the narrowest width that holds it: &HFFFF is -1 and &H8000 is
    // -32768, but &H10000 is 65536 and &HFFFFFFFF is -1 again.
    double d = v <= 0xFFFF ? static_cast<double>(static_cast<int16_t>(v))
                           : static_cast<double>(static_cast<int32_t>(static_cast<uint32_t>(v)));
    return negative ? -d : d;
  }
  // One sign is already gone. from_chars accepts a minus itself, so without this test "--5" would
  // pass as 5.
  if (s.empty() || s.front() == '-' || s.front() == '+') raise(errc::TypeMismatch);
  double d = 0;
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), d, std::chars_format::general);
  // Leftover text is tested before the range, so "1e999x" is a type mismatch while "1e999" is an
  // overflow.
  if (p != s.data() + s.size()) raise(errc::TypeMismatch);
  if (ec == std::errc::result_out_of_range) raise(errc::Overflow);
  // from_chars also reads "inf" and "nan"; the finiteness test turns them away.
  if (ec != std::errc() || !std::isfinite(d)) raise(errc::TypeMismatch);
  return negative ? -d : d;
}

// Round half to even, as the host's integer conversions do, then check the range.
template <class T>
T roundToIntegral(double d) {
  // NaN would slip through both comparisons below, and casting it to an integer is undefined.
  if (!std::isfinite(d)) raise(errc::Overflow);
  // Rounding comes before the range check: for an Integer, 32767.4 becomes 32767 and fits, while
  // 32767.5 becomes 32768 and overflows. Ties go to even (2.5 gives 2, 3.5 gives 4) under the
  // default floating-point rounding mode.
  double r = std::nearbyint(d);
  if (r < static_cast<double>(std::numeric_limits<T>::min()) ||
      r > static_cast<double>(std::numeric_limits<T>::max()))
    raise(errc::Overflow);
  return static_cast<T>(r);
}

}  // namespace

// True counts as -1 here, and a colour as its unsigned value, never negative.
double Variant::numeric() const {
  switch (kind()) {
    case VariantKind::Empty:
      return 0;
    case VariantKind::Boolean:
      return std::get<BooleanTag>(v_).v;
    case VariantKind::Integer:
      return std::get<int16_t>(v_);
    case VariantKind::Long:
      return std::get<int32_t>(v_);
    case VariantKind::Single:
      return std::get<float>(v_);
    case VariantKind::Double:
      return std::get<double>(v_);
    case VariantKind::Colour:
      return std::get<ColourTag>(v_).v;
    case VariantKind::String:
      return parseNumber(std::get<std::string>(v_));
    case VariantKind::Nothing:
    case VariantKind::Object:
      break;
  }
  raise(errc::TypeMismatch);
}

Boolean Variant::toBoolean() const {
  switch (kind()) {
    case VariantKind::Boolean:
      // Returned as stored, so a Boolean holding 1 stays 1; the other paths yield only -1 or 0.
      return std::get<BooleanTag>(v_).v;
    case VariantKind::String: {
      std::string_view s = trim(std::get<std::string>(v_));
      // The words are tried before the number parser, which would reject them. "2" then gives True
      // and "0" False, while "yes" is a type mismatch.
      if (equalsIgnoreCase(s, "True")) return True;
      if (equalsIgnoreCase(s, "False")) return False;
      return toBool16(parseNumber(s) != 0);
    }
    default:
      return toBool16(numeric() != 0);
  }
}

Boolean Variant::rawBoolean() const {
  if (kind() != VariantKind::Boolean) raise(errc::TypeMismatch);
  return std::get<BooleanTag>(v_).v;
}

int16_t Variant::toInteger() const {
  switch (kind()) {
    case VariantKind::Integer:
      return std::get<int16_t>(v_);
    case VariantKind::Boolean:
      return std::get<BooleanTag>(v_).v;
    case VariantKind::Long:
      return narrowToInteger(std::get<int32_t>(v_));
    default:
      // Reached by Empty, fractions, colours and strings: "2.5" gives 2 and Empty gives 0.
      return roundToIntegral<int16_t>(numeric());
  }
}

int32_t Variant::toLong() const {
  switch (kind()) {
    case VariantKind::Integer:
      return std::get<int16_t>(v_);
    case VariantKind::Boolean:
      return std::get<BooleanTag>(v_).v;
    case VariantKind::Long:
      return std::get<int32_t>(v_);
    // A colour is a Long to the host: the same 32 bits.
    case VariantKind::Colour:
      // Keeps the bits: 0x80000005 becomes -2147483643. Through numeric() it would be 2147483653
      // and overflow.
      return static_cast<int32_t>(std::get<ColourTag>(v_).v);
    default:
      return roundToIntegral<int32_t>(numeric());
  }
}

uint32_t Variant::toColour() const {
  switch (kind()) {
    case VariantKind::Colour:
      return std::get<ColourTag>(v_).v;
    case VariantKind::Integer:
    case VariantKind::Boolean:
    case VariantKind::Long:
      return static_cast<uint32_t>(toLong());
    default: {
      double d = numeric();
      if (!std::isfinite(d)) raise(errc::Overflow);
      double r = std::nearbyint(d);
      // Takes the signed and the unsigned 32-bit range together, so a colour may arrive as either.
      if (r < -2147483648.0 || r > 4294967295.0) raise(errc::Overflow);
      // Casting a negative double straight to unsigned is undefined, so it passes through int32_t:
      // -1 gives 0xFFFFFFFF.
      return r < 0 ? static_cast<uint32_t>(static_cast<int32_t>(r)) : static_cast<uint32_t>(r);
    }
  }
}

float Variant::toSingle() const {
  if (kind() == VariantKind::Single) return std::get<float>(v_);
  double d = numeric();
  // Only finite values can overflow, such as 1e39; infinities and NaN carry over into the Single.
  if (std::isfinite(d) && std::fabs(d) > std::numeric_limits<float>::max()) raise(errc::Overflow);
  return static_cast<float>(d);
}

double Variant::toDouble() const { return numeric(); }

std::string Variant::toString() const {
  switch (kind()) {
    case VariantKind::Empty:
      return {};
    case VariantKind::String:
      return std::get<std::string>(v_);
    case VariantKind::Boolean:
      return std::get<BooleanTag>(v_).v != 0 ? "True" : "False";
    case VariantKind::Integer:
      return std::to_string(std::get<int16_t>(v_));
    case VariantKind::Long:
      return std::to_string(std::get<int32_t>(v_));
    case VariantKind::Colour:
      return std::to_string(std::get<ColourTag>(v_).v);
    case VariantKind::Single:
      // Picks the float overload, so 0.1f prints as "0.1"; widened to double first, it would show
      // the digits of its rounding error.
      return formatNumber(std::get<float>(v_));
    case VariantKind::Double:
      return formatNumber(std::get<double>(v_));
    case VariantKind::Nothing:
    case VariantKind::Object:
      break;
  }
  raise(errc::TypeMismatch);
}

std::shared_ptr<Object> Variant::toObject() const {
  if (kind() == VariantKind::Nothing) return nullptr;
  if (kind() == VariantKind::Object) return std::get<std::shared_ptr<Object>>(v_);
  raise(errc::TypeMismatch);
}

std::shared_ptr<Picture> Variant::toPicture() const {
  auto o = toObject();
  if (!o) return nullptr;
  // Nothing has already returned null, so a null cast here means an object of another class.
  // toFont works the same way.
  auto p = std::dynamic_pointer_cast<Picture>(o);
  if (!p) raise(errc::TypeMismatch);
  return p;
}

std::shared_ptr<Font> Variant::toFont() const {
  auto o = toObject();
  if (!o) return nullptr;
  auto f = std::dynamic_pointer_cast<Font>(o);
  if (!f) raise(errc::TypeMismatch);
  return f;
}

// No conversion takes place: Integer 1 differs from Long 1, and Boolean 1 from Boolean -1.
bool Variant::operator==(const Variant& o) const { return v_ == o.v_; }

int16_t narrowToInteger(int32_t v) {
  // Refuses instead of wrapping: 40000 would otherwise turn into -25536.
  if (v < -32768 || v > 32767) raise(errc::Overflow);
  return static_cast<int16_t>(v);
}

std::string formatNumber(double v) {
  char buf[64];
  // Without a precision, to_chars writes the shortest round-trip form and ignores the locale, so
  // the decimal mark is a point. The buffer has ample room for that.
  auto [p, ec] = std::to_chars(buf, buf + sizeof buf, v);
  return std::string(buf, ec == std::errc() ? p : buf);
}

std::string formatNumber(float v) {
  char buf[64];
  auto [p, ec] = std::to_chars(buf, buf + sizeof buf, v);
  return std::string(buf, ec == std::errc() ? p : buf);
}

}  // namespace tramvel::host
