#pragma once
/// One control as a save sees it, kept in memory: its class, name, container, place, size,
/// what its WriteProperties wrote, and where it stands in the form's order and stacking. An
/// undo step keeps these for the controls it touched, before and after, and puts them back.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "tramvel/host/container.h"
#include "tramvel/host/control.h"
#include "tramvel/model/form.h"
#include "tramvel/model/memory_bag.h"

namespace tramvel::edit {

/// A control's settings in memory; a missing one is reported by the edit model.
class Bag final : public model::MemoryBag {
 public:
  Bag() : MemoryBag("edit") {}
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
  /// Its place in the form's order (kept only by steps that reorder) and its stacking number.
  size_t order = 0;
  int64_t zorder = 0;
  bool operator==(const ControlState&) const = default;
  /// About what the state takes in memory.
  size_t bytes() const;
};

/// The form's own settings.
struct FormState {
  std::string caption;
  float width = 0, height = 0;
  bool operator==(const FormState&) const = default;
};

/// The class of a control by its type name among the classes; null when none.
const host::ControlClass* classOf(std::span<const host::ControlClass> classes,
                                  std::string_view typeName) noexcept;

/// The state of one control; classes say how to make it again. Fails as its WriteProperties
/// does. Controls of no known class (known to the form by name only) give nullopt.
std::optional<ControlState> captureControl(model::Form& form, std::string_view name,
                                           std::span<const host::ControlClass> classes);

/// What one step did to one control: its state before and after (none: it did not exist).
struct Change {
  std::string name;
  std::optional<ControlState> before, after;
  /// The settings did not change: after's bag is left empty and before's stands for both.
  bool sameBag = false;
  const Bag& bag(bool afterStep) const { return afterStep && !sameBag ? after->bag : before->bag; }
};

/// Puts the controls back as the changes' states before (or after) hold them: controls that
/// were not there are removed, missing ones made again, then their order, containers,
/// settings, places, sizes, visibility and stacking are restored, each only where it differs.
/// Controls whose settings or container changed get their resize notification, as a loaded
/// form's do. reorder: whether the states' places in the order are to be put back.
void putBack(model::Form& form, std::span<const Change> changes, bool after, bool reorder);

}  // namespace tramvel::edit
