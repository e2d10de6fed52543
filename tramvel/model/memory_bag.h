#pragma once
/// Saved settings held in memory, in the order they were written: what a save writes for an
/// undo step to put back, for a copy to paste, or for a test to read.

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "tramvel/host/container.h"
#include "tramvel/host/variant.h"

namespace tramvel::model {

class MemoryBag : public host::PropertyBag {
 public:
  /// source: who reports a missing entry read without a default (error 380).
  explicit MemoryBag(std::string_view source = "PropertyBag") : source_(source) {}

  host::Variant ReadProperty(std::string_view name,
                             const std::optional<host::Variant>& defaultValue) override;
  std::optional<host::Variant> ReadSaved(std::string_view name) override;
  /// Writing a name again replaces its value where it stands.
  void WriteProperty(std::string_view name, const host::Variant& value,
                     const std::optional<host::Variant>& defaultValue) override;

  /// The entry of that name (names compare exactly), or null.
  const host::Variant* find(std::string_view name) const;
  /// Replaces the value where the name stands, or adds it at the end.
  void set(std::string_view name, host::Variant value);
  void erase(std::string_view name);
  /// The same entries in the same order; who reports a missing one does not count.
  bool operator==(const MemoryBag& o) const { return entries == o.entries; }

  std::vector<std::pair<std::string, host::Variant>> entries;

 private:
  std::string_view source_;
};

}  // namespace tramvel::model
