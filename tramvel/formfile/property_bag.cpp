/*
 * Stores a control's settings as a list searched by name, with a cursor that makes reading them in
 * written order cheap.
 */
#include "tramvel/formfile/property_bag.h"

#include <cstring>

namespace tramvel::formfile {

namespace {

// Most names a control asks for are not in its bag, and differ from each entry's at once.
bool sameName(const std::string& a, std::string_view b) {
  // The empty case is decided first because b[0] needs at least one character.
  return a.size() == b.size() &&
         (b.empty() || (a[0] == b[0] && !std::memcmp(a.data(), b.data(), b.size())));
}

}  // namespace

// Neither marks the entry read nor moves the cursor. The pointer lasts until entries next grows.
const PropertyBag::Entry* PropertyBag::find(std::string_view name) const {
  for (const Entry& e : entries)
    if (e.name == name) return &e;
  return nullptr;
}

void PropertyBag::add(std::string name, SavedValue value) {
  for (Entry& e : entries)
    if (e.name == name) {
      // A replaced entry keeps its position and its read mark.
      e.value = std::move(value);
      return;
    }
  entries.push_back(Entry{std::move(name), std::move(value), false});
}

std::optional<host::Variant> PropertyBag::ReadSaved(std::string_view name) {
  const size_t n = entries.size();
  // Circular search: with four entries and next_ at 2, the order is 2, 3, 0, 1.
  for (size_t k = 0, i = next_ < n ? next_ : 0; k < n; ++k, i = i + 1 < n ? i + 1 : 0) {
    Entry& e = entries[i];
    if (!sameName(e.name, name)) continue;
    next_ = i + 1;
    // Marked before the throw, so an unusable entry also counts as read.
    e.read = true;
    if (e.value.unusable) throw *e.value.unusable;
    return e.value.value;
  }
  return std::nullopt;
}

host::Variant PropertyBag::ReadProperty(std::string_view name,
                                        const std::optional<host::Variant>& defaultValue) {
  // ReadSaved throws for an unusable entry, so the default never hides one.
  return savedOrDefault(ReadSaved(name), name, defaultValue, "PropertyBag");
}

void PropertyBag::WriteProperty(std::string_view name, const host::Variant& value,
                                const std::optional<host::Variant>&) {
  add(std::string(name), SavedValue{value, std::nullopt});
}

}  // namespace tramvel::formfile
