#pragma once
/// A control's saved entries as a table: key, the value written, and the default passed when
/// writing. WriteProperties is a walk over the table, each entry a guarded step of its own.

#include <array>
#include <cstddef>
#include <optional>
#include <span>
#include <string_view>

#include "tramvel/host/container.h"
#include "tramvel/host/guard.h"
#include "tramvel/host/variant.h"

namespace tramvel::host {

/// How an entry's default is passed to the bag: none (always stored), a value, or a new empty
/// picture from the host.
enum class SavedDefault : uint8_t { None, Value, EmptyPicture };

template <class Control>
struct SavedEntry {
  std::string_view key;
  Variant (*value)(Control&);
  SavedDefault kind;
  Variant (*defaultValue)();
};

/// Writes every entry in order; a failing entry is left out and the rest are still written.
template <class Control>
void writeSavedEntries(Control& control, PropertyBag& bag,
                       std::span<const SavedEntry<Control>> entries) {
  Guard g("WriteProperties");
  for (const SavedEntry<Control>& e : entries) {
    g.step(e.key, [&] {
      std::optional<Variant> def;
      if (e.kind == SavedDefault::Value) def = e.defaultValue();
      if (e.kind == SavedDefault::EmptyPicture)
        def = Variant::ofObject(control.site().LoadPicture());
      bag.WriteProperty(e.key, e.value(control), def);
    });
  }
}

/// The keys of a table in its order: what a saved control's entries are named.
template <class Control, size_t N>
std::array<std::string_view, N> savedKeys(const SavedEntry<Control> (&entries)[N]) {
  std::array<std::string_view, N> keys;
  for (size_t i = 0; i < N; ++i) keys[i] = entries[i].key;
  return keys;
}

}  // namespace tramvel::host
