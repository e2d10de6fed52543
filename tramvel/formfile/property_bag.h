#pragma once
/// The property bag of a form file's control: every entry kept in the order written, and a
/// record of which entries the control read.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tramvel/formfile/values.h"
#include "tramvel/host/container.h"

namespace tramvel::formfile {

class PropertyBag final : public host::PropertyBag {
 public:
  struct Entry {
    std::string name;
    SavedValue value;
    bool read = false;
  };

  /// The saved value, the default when there is none, or a failure (error 380) without a
  /// default. An unusable entry fails with the error that says why.
  host::Variant ReadProperty(
      std::string_view name,
      const std::optional<host::Variant>& defaultValue = std::nullopt) override;
  std::optional<host::Variant> ReadSaved(std::string_view name) override;
  /// Keeps every entry, also one equal to its default; writing a name again replaces it.
  void WriteProperty(std::string_view name, const host::Variant& value,
                     const std::optional<host::Variant>& defaultValue = std::nullopt) override;

  const Entry* find(std::string_view name) const;
  void add(std::string name, SavedValue value);
  /// Each name at most once, as the readers and add keep them.
  std::vector<Entry> entries;

 private:
  // A control reads its entries in about the order it wrote them: the next search starts
  // after the entry found last.
  size_t next_ = 0;
};

}  // namespace tramvel::formfile
