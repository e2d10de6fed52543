#pragma once
/// A form as a save sees it, kept in memory: each control's class, name, place, size and what
/// its WriteProperties wrote, in the form's order, with the stacking order. Restoring one puts
/// the form back so that a save writes what it would have written when the snapshot was taken.

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "tramvel/host/container.h"
#include "tramvel/host/control.h"
#include "tramvel/model/form.h"

namespace tramvel::edit {

/// A property bag in memory: entries in the order they were written.
class Bag final : public host::PropertyBag {
 public:
  host::Variant ReadProperty(std::string_view name,
                             const std::optional<host::Variant>& defaultValue) override;
  std::optional<host::Variant> ReadSaved(std::string_view name) override;
  void WriteProperty(std::string_view name, const host::Variant& value,
                     const std::optional<host::Variant>& defaultValue) override;
  const host::Variant* find(std::string_view name) const;
  void set(std::string_view name, host::Variant value);
  void erase(std::string_view name);
  bool operator==(const Bag& o) const { return entries == o.entries; }

  std::vector<std::pair<std::string, host::Variant>> entries;
};

/// One control as a save sees it. Places and sizes are container units.
struct ControlState {
  const host::ControlClass* cls = nullptr;
  std::string name;
  /// The container's name; empty for the form itself.
  std::string container;
  float left = 0, top = 0, width = 0, height = 0;
  /// Not saved, but shown: a frame hides the pane it leaves, at design time too.
  bool visible = true;
  Bag bag;
  bool operator==(const ControlState&) const = default;
};

struct Snapshot {
  std::string caption;
  float width = 0, height = 0;
  std::vector<ControlState> controls;
  /// Names from back to front.
  std::vector<std::string> stacking;
  bool operator==(const Snapshot&) const = default;
};

/// The class of a control by its type name among the classes; null when none.
const host::ControlClass* classOf(std::span<const host::ControlClass> classes,
                                  std::string_view typeName) noexcept;

/// The state of one control; classes say how to make it again. Fails as its WriteProperties
/// does. Controls of no known class (known to the form by name only) give nullopt.
std::optional<ControlState> captureControl(model::Form& form, std::string_view name,
                                           std::span<const host::ControlClass> classes);
Snapshot capture(model::Form& form, std::span<const host::ControlClass> classes);

/// Puts the form back as the snapshot holds it: controls it lacks are made again and read
/// their settings, controls it does not hold are removed, changed ones read their settings
/// again; then the order, places, sizes and stacking are restored. Controls that changed get
/// their resize notification, as a loaded form does.
void restore(model::Form& form, const Snapshot& snapshot);

}  // namespace tramvel::edit
