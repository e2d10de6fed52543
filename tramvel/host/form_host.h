#pragma once
/// A host's form as a loader or a designer fills it: controls created by class in order, placed
/// without a resize notification, then sent their notifications. Both hosts implement it, so
/// that form files load into either.

#include <cstddef>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "tramvel/host/container.h"
#include "tramvel/host/control.h"
#include "tramvel/host/error.h"
#include "tramvel/host/variant.h"

namespace tramvel::host {

/// A saved setting that loading could not use and keeps, so that a save writes it back as it
/// was read: a reference to a picture file that is not there (or cannot be used).
struct KeptSetting {
  std::string control;
  std::string entry;
  /// The setting as the file holds it.
  std::string text;
  /// The picture file it names, as written in the file.
  std::string file;
  /// Why loading could not use it.
  std::optional<Error> error;
  /// What the control held after its load: while it still holds that, a save writes text.
  Variant loaded;
  /// The folder of the file it was read from, absolute: a save elsewhere embeds a picture that
  /// loaded, since the reference would lead nowhere there.
  std::string folder;
};

class FormHost : public Form {
 public:
  /// Design time (false) or run time (true): the ambient UserMode of every control on it.
  virtual bool UserMode() const = 0;
  /// Twips per container unit (1 when the container's coordinates are twips).
  virtual float TwipsPerUnit() const = 0;
  virtual std::string Caption() const = 0;
  virtual void SetCaption(const std::string& caption) = 0;
  /// The form's inner size in container units.
  virtual float FormWidth() const = 0;
  virtual float FormHeight() const = 0;
  virtual void SetFormSize(float width, float height) = 0;

  /// A hint that count controls are about to be added, as a load adds them: room for them
  /// may be made at once.
  virtual void ReserveControls(size_t count) { (void)count; }
  /// Creates a control of the class at the end of the form's order (its Initialize step).
  virtual std::shared_ptr<UserControl> AddControl(const ControlClass& cls,
                                                  const std::string& name) = 0;
  /// Places and sizes a control, in container units, without a resize notification.
  virtual void PlaceControl(std::string_view name, float left, float top, float width,
                            float height) = 0;
  /// Stands a control on a container (a pane, a frame) of the same form; its place is then in
  /// the container's coordinates and it moves, hides and shows with it. An empty container
  /// puts it back on the form. Error 5 for an unknown name, a control that cannot contain, or
  /// a container inside its own content.
  virtual void SetContainer(std::string_view name, std::string_view container) = 0;
  /// The host's notifications to one control.
  virtual void ResizeControl(std::string_view name) = 0;
  virtual void ShowControl(std::string_view name) = 0;
  /// Makes the form visible, then every control gets its first resize in order, then every
  /// control its Show notification.
  virtual void Open() = 0;

  /// Filled by the form-file loader and read by its saves; the host only holds them.
  std::vector<KeptSetting> keptSettings;
  /// The form's code file as its form file names it; empty for a form without code. Filled by
  /// the loader and written back by saves; the host never runs it.
  std::string codeFile;
};

}  // namespace tramvel::host
