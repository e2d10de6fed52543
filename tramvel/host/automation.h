#pragma once
/// Member tables: each class's automation members, declared once. The same table drives
/// late-bound access by name, dispatch by DISPID and the type library.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "tramvel/host/error.h"
#include "tramvel/host/objects.h"
#include "tramvel/host/variant.h"

namespace tramvel::host {

class UserControl;
enum class InvokeKind : uint8_t;

/// Declared types of members and parameters.
enum class TypeId : uint8_t {
  Void,
  Boolean,
  Integer,
  Long,
  Single,
  Double,
  String,
  Colour,
  Picture,
  Font,
  PaletteMode,
  TramvelStyles,
  TramvelBackStyles,
};

std::string_view typeName(TypeId t) noexcept;

enum class MemberKind : uint8_t { Method, Property };

/// How a property may be used: read, assigned by value (let), assigned by reference (set).
enum Access : uint8_t { kGet = 1, kLet = 2, kSet = 4 };

struct ParamInfo {
  std::string_view name;
  TypeId type;
  bool byRef;
};

/// One member of a dispatch interface, with the functions that carry it out.
struct Member {
  std::string_view name;
  MemberKind kind;
  uint8_t access;
  TypeId type;
  int32_t dispid;
  int32_t helpContext;  // 0: none
  std::string_view description;
  bool hidden;
  Variant (*get)(UserControl&);
  void (*put)(UserControl&, const Variant&);
  void (*call)(UserControl&);
  /// Arguments of a method that takes them, or the index of a property that has one.
  std::span<const ParamInfo> params = {};
  /// Carries out every kind of invocation itself, with its arguments (a method with
  /// arguments, an indexed property); it refuses what it does not take as invokeMember does.
  Variant (*invoke)(UserControl&, InvokeKind, std::span<Variant>) = nullptr;
};

/// One event of an event interface.
struct EventInfo {
  std::string_view name;
  int32_t dispid;
  int32_t helpContext;
  std::string_view description;
  std::span<const ParamInfo> params;
  bool isDefault;
};

struct InterfaceInfo {
  std::string_view name;
  std::string_view guid;
  std::string_view description;
  std::span<const Member> members;
};

struct EventInterfaceInfo {
  std::string_view name;
  std::string_view guid;
  std::span<const EventInfo> events;
};

enum class ClassKind : uint8_t { Control, PropertyPage };

struct ClassInfo {
  std::string_view name;    ///< "WizardPane": the TypeName of its instances
  std::string_view progId;  ///< "Tramvel.WizardPane"
  std::string_view guid;
  ClassKind kind;
  std::string_view description;
  int32_t helpContext;
  const InterfaceInfo* dispatch;
  const EventInterfaceInfo* events;  ///< null for a class without events
  float designWidth;                 ///< twips: the surface's size when the host creates it
  float designHeight;
  /// Whether other controls may stand on it (a pane, a frame).
  bool container = false;
  /// The saved entries with their types, when the class declares them: a form file may then
  /// hold no other entry, and each of the declared type.
  std::span<const ParamInfo> settings = {};
};

/// Case-insensitive name comparison, as automation clients expect.
bool sameName(std::string_view a, std::string_view b) noexcept;

/// The member of that name (case-insensitive) or DISPID, or null.
const Member* findMember(const InterfaceInfo& iface, std::string_view name) noexcept;
const Member* findMember(const InterfaceInfo& iface, int32_t dispid) noexcept;
const EventInfo* findEvent(const EventInterfaceInfo& iface, int32_t dispid) noexcept;

/// Late-bound access by name, through the dispatch layer (host/dispatch.h has its refusals).
/// putProperty assigns by reference to object properties and by value to the others.
Variant getProperty(UserControl& control, std::string_view name);
void putProperty(UserControl& control, std::string_view name, const Variant& value);
Variant callMethod(UserControl& control, std::string_view name, std::span<Variant> args = {});

/// Conversions between a member's declared type and a Variant. Enumerations travel as Long.
template <TypeId T>
struct TypeOf;
template <>
struct TypeOf<TypeId::Boolean> {
  using type = Boolean;
  static Variant box(Boolean v) { return Variant::ofBoolean(v); }
  static Boolean unbox(const Variant& v) { return v.toBoolean(); }
};
template <>
struct TypeOf<TypeId::Integer> {
  using type = int16_t;
  static Variant box(int16_t v) { return Variant::ofInteger(v); }
  static int16_t unbox(const Variant& v) { return v.toInteger(); }
};
template <>
struct TypeOf<TypeId::Long> {
  using type = int32_t;
  static Variant box(int32_t v) { return Variant::ofLong(v); }
  static int32_t unbox(const Variant& v) { return v.toLong(); }
};
template <>
struct TypeOf<TypeId::PaletteMode> : TypeOf<TypeId::Long> {};
template <>
struct TypeOf<TypeId::TramvelStyles> : TypeOf<TypeId::Long> {};
template <>
struct TypeOf<TypeId::TramvelBackStyles> : TypeOf<TypeId::Long> {};
template <>
struct TypeOf<TypeId::Single> {
  using type = float;
  static Variant box(float v) { return Variant::ofSingle(v); }
  static float unbox(const Variant& v) { return v.toSingle(); }
};
template <>
struct TypeOf<TypeId::String> {
  using type = std::string;
  static Variant box(std::string v) { return Variant::ofString(std::move(v)); }
  static std::string unbox(const Variant& v) { return v.toString(); }
};
template <>
struct TypeOf<TypeId::Colour> {
  using type = uint32_t;
  static Variant box(uint32_t v) { return Variant::ofColour(v); }
  static uint32_t unbox(const Variant& v) { return v.toColour(); }
};
template <>
struct TypeOf<TypeId::Picture> {
  using type = std::shared_ptr<Picture>;
  static Variant box(std::shared_ptr<Picture> v) { return Variant::ofObject(std::move(v)); }
  static std::shared_ptr<Picture> unbox(const Variant& v) { return v.toPicture(); }
};
template <>
struct TypeOf<TypeId::Font> {
  using type = std::shared_ptr<Font>;
  static Variant box(std::shared_ptr<Font> v) { return Variant::ofObject(std::move(v)); }
  static std::shared_ptr<Font> unbox(const Variant& v) { return v.toFont(); }
};

namespace detail {
template <class C, TypeId T, auto Getter>
Variant getThunk(UserControl& u) {
  return TypeOf<T>::box((static_cast<C&>(u).*Getter)());
}
template <class C, TypeId T, auto Setter>
void putThunk(UserControl& u, const Variant& v) {
  (static_cast<C&>(u).*Setter)(TypeOf<T>::unbox(v));
}
template <class C, auto Method>
void callThunk(UserControl& u) {
  (static_cast<C&>(u).*Method)();
}
constexpr uint8_t accessFor(TypeId t, bool writable) {
  if (!writable) return kGet;
  return (t == TypeId::Picture || t == TypeId::Font) ? (kGet | kSet) : (kGet | kLet);
}
}  // namespace detail

/// A read-write property: get/set for object types, get/let for the others.
template <class C, TypeId T, auto Getter, auto Setter>
constexpr Member property(std::string_view name, int32_t dispid, int32_t help,
                          std::string_view description, bool hidden = false) {
  return Member{name,
                MemberKind::Property,
                detail::accessFor(T, true),
                T,
                dispid,
                help,
                description,
                hidden,
                &detail::getThunk<C, T, Getter>,
                &detail::putThunk<C, T, Setter>,
                nullptr};
}

/// A read-only property.
template <class C, TypeId T, auto Getter>
constexpr Member readOnly(std::string_view name, int32_t dispid, int32_t help,
                          std::string_view description, bool hidden = false) {
  return Member{name,
                MemberKind::Property,
                kGet,
                T,
                dispid,
                help,
                description,
                hidden,
                &detail::getThunk<C, T, Getter>,
                nullptr,
                nullptr};
}

/// A method without arguments or result.
template <class C, auto Method>
constexpr Member method(std::string_view name, int32_t dispid, int32_t help,
                        std::string_view description, bool hidden = false) {
  return Member{name,
                MemberKind::Method,
                0,
                TypeId::Void,
                dispid,
                help,
                description,
                hidden,
                nullptr,
                nullptr,
                &detail::callThunk<C, Method>};
}

}  // namespace tramvel::host
