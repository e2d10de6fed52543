/*
 * Searches the member and event tables and gives access to a control's members by name. A name is
 * looked up in the table of the control's class, and the Member found goes to invokeMember with
 * the kind of invocation, which carries it out. Searches run in table order and return the first
 * match, as a pointer into the table, or null.
 */
#include "tramvel/host/automation.h"

#include "tramvel/host/control.h"
#include "tramvel/host/dispatch.h"

namespace tramvel::host {

std::string_view typeName(TypeId t) noexcept {
  switch (t) {
    case TypeId::Void:
      return "void";
    case TypeId::Boolean:
      return "VARIANT_BOOL";
    case TypeId::Integer:
      return "short";
    case TypeId::Long:
      return "long";
    case TypeId::Single:
      return "single";
    case TypeId::Double:
      return "double";
    case TypeId::String:
      return "BSTR";
    case TypeId::Colour:
      return "OLE_COLOR";
    case TypeId::Picture:
      return "Picture*";
    case TypeId::Font:
      return "Font*";
    case TypeId::PaletteMode:
      return "PaletteModeConstants";
    case TypeId::TramvelStyles:
      return "TramvelStyles";
    case TypeId::TramvelBackStyles:
      return "TramvelBackStyles";
  }
  // Reached only by a value outside the enumeration.
  return "?";
}

bool sameName(std::string_view a, std::string_view b) noexcept {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    char x = a[i], y = b[i];
    // Only ASCII letters are folded, whatever the locale; other bytes must match exactly.
    if (x >= 'A' && x <= 'Z') x = static_cast<char>(x + ('a' - 'A'));
    if (y >= 'A' && y <= 'Z') y = static_cast<char>(y + ('a' - 'A'));
    if (x != y) return false;
  }
  return true;
}

const Member* findMember(const InterfaceInfo& iface, std::string_view name) noexcept {
  for (const Member& m : iface.members)
    if (sameName(m.name, name)) return &m;
  return nullptr;
}

const Member* findMember(const InterfaceInfo& iface, int32_t dispid) noexcept {
  for (const Member& m : iface.members)
    if (m.dispid == dispid) return &m;
  return nullptr;
}

const EventInfo* findEvent(const EventInterfaceInfo& iface, int32_t dispid) noexcept {
  for (const EventInfo& e : iface.events)
    if (e.dispid == dispid) return &e;
  return nullptr;
}

namespace {
const Member& memberOf(UserControl& control, std::string_view name) {
  const Member* m = findMember(*control.Class().dispatch, name);
  // Turns a failed search into an error, so the callers below can use the member without a test.
  if (!m) raise(errc::NoSuchMember);
  return *m;
}
}  // namespace

// The by-name paths are the dispatch layer's, looked up once by name.
Variant getProperty(UserControl& control, std::string_view name) {
  return invokeMember(control, memberOf(control, name), InvokeKind::PropertyGet, {});
}

void putProperty(UserControl& control, std::string_view name, const Variant& value) {
  const Member& m = memberOf(control, name);
  Variant arg[1] = {value};
  // The set bit decides: property() gives it to pictures and fonts, which go by reference. Members
  // without it are passed on as PropertyLet, read-only ones included.
  invokeMember(control, m, (m.access & kSet) ? InvokeKind::PropertySet : InvokeKind::PropertyLet,
               arg);
}

Variant callMethod(UserControl& control, std::string_view name, std::span<Variant> args) {
  return invokeMember(control, memberOf(control, name), InvokeKind::Method, args);
}

}  // namespace tramvel::host
