#pragma once
/// A type library as data, and its two listings: interface-definition text and JSON. Both
/// are generated from the classes' own member tables.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "tramvel/host/automation.h"

namespace tramvel::host {

struct EnumMember {
  std::string_view name;
  int32_t value;
  std::string_view description;
};

struct EnumInfo {
  std::string_view name;
  std::string_view guid;
  std::string_view description;
  std::span<const EnumMember> members;
};

/// A library whose types this one uses.
struct ImportInfo {
  std::string_view name;
  std::string_view description;
  std::span<const std::string_view> types;  ///< the types taken from it, as members name them
};

/// One interface of a library: either a dispatch interface or an event interface.
struct InterfaceEntry {
  const InterfaceInfo* dispatch;
  const EventInterfaceInfo* events;
  std::string_view name() const noexcept { return dispatch ? dispatch->name : events->name; }
  std::string_view guid() const noexcept { return dispatch ? dispatch->guid : events->guid; }
};

/// Every dispatch interface of a library is dual, hidden and non-extensible; every event
/// interface dispatch-only, hidden and non-extensible.
struct TypeLibraryInfo {
  std::string_view name;
  std::string_view guid;
  std::string_view description;
  std::string_view helpFile;
  uint32_t locale;
  uint16_t majorVersion;
  uint16_t minorVersion;
  std::span<const ImportInfo> imports;
  std::span<const EnumInfo* const> enums;
  /// Interfaces in their declared order.
  std::span<const InterfaceEntry> interfaces;
  /// Classes in their declared order.
  std::span<const ClassInfo* const> classes;
};

/// The library's enumeration of that name (case-insensitive), or null.
const EnumInfo* findEnum(const TypeLibraryInfo& lib, std::string_view name) noexcept;

/// A DISPID as listings write it: standard negative identifiers in decimal (-552), all
/// others as eight hexadecimal digits (0x60030017).
std::string dispidText(int32_t dispid);

/// The type's name in listings ("Boolean", "Long", "Picture", "TramvelStyles", ...).
std::string_view listingTypeName(TypeId t) noexcept;

/// The library as interface-definition text.
std::string typeLibraryText(const TypeLibraryInfo& lib);
/// The same content as one JSON document.
std::string typeLibraryJson(const TypeLibraryInfo& lib);

}  // namespace tramvel::host
