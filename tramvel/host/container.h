#pragma once
/// Container services: what a control asks of the host that holds it. Every operation may
/// fail with a host::Error; the calling procedure decides whether that skips a step.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "tramvel/host/events.h"
#include "tramvel/host/objects.h"
#include "tramvel/host/variant.h"
#include "tramvel/host/widgets.h"

namespace tramvel::host {

class UserControl;
class Form;
struct ClassInfo;

/// Coordinate modes of ScaleX and ScaleY.
enum class ScaleMode : int16_t { Twips = 1, ContainerPosition = 9 };

/// Converts between the modes for a container of twipsPerUnit twips a unit; any other mode is
/// an invalid procedure call (error 5).
float convertScale(float v, ScaleMode from, ScaleMode to, float twipsPerUnit);

/// Saved settings of one control.
class PropertyBag {
 public:
  virtual ~PropertyBag() = default;
  /// The saved value, or the default when there is none. Without a default a missing entry
  /// fails, so that the target keeps what it holds.
  virtual Variant ReadProperty(std::string_view name,
                               const std::optional<Variant>& defaultValue = std::nullopt) = 0;
  /// The saved value, or nullopt when the bag holds none, for a reader that keeps its own
  /// value for a missing entry without a failure to catch; an entry that is there but unusable
  /// fails as in ReadProperty. A bag that cannot tell the two apart fails for both.
  virtual std::optional<Variant> ReadSaved(std::string_view name);
  /// Stores the value. This host keeps every entry, also one equal to its default.
  virtual void WriteProperty(std::string_view name, const Variant& value,
                             const std::optional<Variant>& defaultValue = std::nullopt) = 0;

 protected:
  /// ReadProperty of a bag that answers ReadSaved: the saved value, else the default, else
  /// error 380 from source.
  static Variant savedOrDefault(std::optional<Variant> saved, std::string_view name,
                                const std::optional<Variant>& defaultValue,
                                std::string_view source);
};

/// The container-side object of a control on a form: its place in container units, its
/// visibility and stacking, its name and class, and late-bound access to its properties.
class Extender {
 public:
  virtual ~Extender() = default;
  virtual std::string_view Name() const = 0;
  /// The class name of the control, e.g. "WizardPane".
  virtual std::string_view TypeName() const = 0;
  virtual float Left() const = 0;
  virtual float Top() const = 0;
  virtual float Width() const = 0;
  virtual float Height() const = 0;
  virtual void SetLeft(float v) = 0;
  virtual void SetTop(float v) = 0;
  virtual Boolean Visible() const = 0;
  virtual void SetVisible(Boolean v) = 0;
  /// 0 brings the control in front of its siblings, 1 sends it to the back.
  virtual void ZOrder(int16_t position) = 0;
  virtual std::shared_ptr<Form> Parent() const = 0;
  /// The control it stands on (a pane, a frame), or null when it stands on the form.
  virtual std::shared_ptr<Extender> Container() const = 0;
  /// The control itself; null when the form no longer holds it.
  virtual std::shared_ptr<UserControl> Object() const = 0;
  /// Late-bound property read and write by name, running the control's own getter or setter.
  virtual Variant GetProperty(std::string_view name) = 0;
  virtual void PutProperty(std::string_view name, const Variant& value) = 0;
};

/// A control as the walks over its form read it, from an array the form keeps in its order.
struct WalkSlot {
  /// The control's class, when the form vouches that the control answers TypeName with the
  /// class's name without fail; null when a walk must ask the extender.
  const ClassInfo* cls = nullptr;
  /// The value of the property the control's class is found by (a pane's PaneIndex), as the
  /// control published it: a read of it by name gives this value without fail.
  int32_t key = 0;
  bool keyed = false;
};

/// A form: the container of controls.
class Form {
 public:
  virtual ~Form() = default;
  virtual std::string_view Name() const = 0;
  /// Every control of the form, in the form's stable order.
  virtual std::span<const std::shared_ptr<Extender>> Controls() = 0;
  /// One slot for each of Controls(), in the same order, so that a walk reads a control's class
  /// and key without a call through it; empty when the form cannot vouch for them, and then a
  /// walk asks each extender. Valid until the form's order changes.
  virtual std::span<const WalkSlot> WalkSlots() { return {}; }
  /// The controls that stand directly on the container (null: on the form itself), in no set
  /// order. This walks every control; a form that keeps them by container answers at once.
  virtual std::vector<std::shared_ptr<Extender>> Contents(const Extender* container);
};

/// A control's own drawing surface. Setting Width or Height may send Resize at once.
class Surface {
 public:
  virtual ~Surface() = default;
  virtual float Width() const = 0;
  virtual float Height() const = 0;
  virtual void SetWidth(float v) = 0;
  virtual void SetHeight(float v) = 0;
  /// The inner size, inside the border.
  virtual float ScaleWidth() const = 0;
  virtual float ScaleHeight() const = 0;
  /// 0 none, 1 fixed single.
  virtual int16_t BorderStyle() const = 0;
  virtual void SetBorderStyle(int16_t v) = 0;
  virtual uint32_t BackColor() const = 0;
  virtual void SetBackColor(uint32_t v) = 0;
  /// 0 transparent, 1 opaque.
  virtual int16_t BackStyle() const = 0;
  virtual void SetBackStyle(int16_t v) = 0;
  virtual std::shared_ptr<host::Picture> Picture() const = 0;
  virtual void SetPicture(std::shared_ptr<host::Picture> v) = 0;
  virtual std::shared_ptr<host::Picture> Palette() const = 0;
  virtual void SetPalette(std::shared_ptr<host::Picture> v) = 0;
  virtual int16_t PaletteMode() const = 0;
  virtual void SetPaletteMode(int16_t v) = 0;
  virtual std::shared_ptr<host::Font> Font() const = 0;
  virtual void SetFont(std::shared_ptr<host::Font> v) = 0;
  virtual void Refresh() = 0;
};

/// The application object: the library's own build information.
class Application {
 public:
  virtual ~Application() = default;
  virtual std::string Title() const = 0;
  virtual int32_t Major() const = 0;
  virtual int32_t Minor() const = 0;
  virtual int32_t Revision() const = 0;
  virtual std::string LegalCopyright() const = 0;
};

/// A form that the library creates itself and shows modally (the About box).
class ModalForm : public WidgetFactory {
 public:
  virtual std::string Caption() const = 0;
  virtual void SetCaption(const std::string& v) = 0;
  /// Fixed dialog border, no minimise or maximise button, not in the task bar.
  virtual void SetDialogFrame() = 0;
  virtual void SetClientSize(float width, float height) = 0;
  virtual float ClientWidth() const = 0;
  virtual float ClientHeight() const = 0;
  /// The Load notification, raised by ShowModal before the form is displayed.
  virtual void OnLoad(std::function<void()> handler) = 0;
  /// Displays the form and returns when it is unloaded.
  virtual void ShowModal() = 0;
  virtual void Unload() = 0;
};

/// The host's side of one control: ambient properties, the container, the surface, notices,
/// scaling, pictures, event raising, the application object and modal forms.
class Site : public WidgetFactory {
 public:
  virtual Boolean AmbientUserMode() = 0;
  virtual std::shared_ptr<host::Font> AmbientFont() = 0;
  virtual std::string AmbientDisplayName() = 0;

  virtual std::shared_ptr<host::Extender> Extender() = 0;
  virtual host::Surface& Surface() = 0;
  /// Marks the form changed; the name is the property's persisted name.
  virtual void PropertyChanged(std::string_view name) = 0;
  virtual float ScaleX(float v, ScaleMode from, ScaleMode to) = 0;
  virtual float ScaleY(float v, ScaleMode from, ScaleMode to) = 0;
  /// A new empty picture.
  virtual std::shared_ptr<host::Picture> LoadPicture() = 0;
  virtual host::Application& App() = 0;
  virtual std::shared_ptr<ModalForm> CreateForm(std::string_view name) = 0;
  /// Where the control's events go.
  virtual EventSource& Events() = 0;
  /// The control's key (a pane's PaneIndex) is now this value: the form keeps it in the
  /// control's walk slot. A control that publishes must do so on every change of the value.
  virtual void PublishWalkKey(int32_t /*key*/) noexcept {}
};

}  // namespace tramvel::host
